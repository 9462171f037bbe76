// What the tests of the file selection and the backup share: a data directory of day files,
// the window opened the way the main form's menus open it, and the operator's ways of picking
// files into its list.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "billing/billing_menu.h"
#include "billing/billing_run.h"
#include "billing/file_selection.h"
#include "core/app_state.h"
#include "core/job_data_file.h"
#include "dos/faults.h"
#include "dos/keys.h"
#include "tests/support/harness.h"
#include "tests/support/program_state.h"

namespace billingtest {

// The day file of 1995 for month m and day d: "05-01-95.KRV".
inline std::string dayFile(int month, int day) {
    char name[16];
    std::snprintf(name, sizeof name, "%02d-%02d-95.KRV", month, day);
    return name;
}

class FileselTest : public ::testing::Test {
  protected:
    // The window's client area on the screen (1-based): row r is r + 3, column c is c + 24.
    static constexpr int kRow0 = 3;
    static constexpr int kCol0 = 24;

    struct BillingCall {
        std::vector<std::string> selection;
        billing::BillingType type;
    };

    FileselTest() {
        Filesel::RunBillingHook = [this](const std::vector<std::string>& selection,
                                         billing::BillingType type, const billing::FileStarted&) {
            runs.push_back({selection, type});
            if (onRun) {
                onRun();
            }
        };
    }
    ~FileselTest() override { Filesel::RunBillingHook = billing::RunBilling; }

    Filesel& sel() { return tk::form<Filesel>(); }
    core::AppState& app() { return core::appState(); }

    // Day files whose bytes tell them apart.
    void days(const std::vector<std::string>& names) {
        for (const std::string& n : names) {
            h.dir().write(n, std::string(416, 'J') + n);
        }
    }

    void openBilling() {
        h.start([] {
            billing::ShowBillingSelection();
            tk::run();
        });
    }
    void openBackup() {
        h.start([] {
            billing::ShowBackupSelection();
            tk::run();
        });
    }

    // Enter on the file's line of the file list, as the operator picks it.
    void pick(const std::string& name) {
        h.run([this, name] {
            Filesel& f = sel();
            f.File1.SetFocus();
            for (int i = 0; i < f.File1.ListCount(); ++i) {
                if (f.File1.List(i) == name) {
                    f.File1.SetListIndex(i);
                }
            }
        });
        h.press(dos::key::Enter);
    }

    // The screen row where the file list shows name (0 when it does not).
    int fileListRow(const std::string& name) {
        for (int r = kRow0 + 5; r < kRow0 + 22; ++r) {
            if (h.row(r).substr(kCol0, 18).find(name) != std::string::npos) {
                return r;
            }
        }
        return 0;
    }

    std::vector<std::string> listed() { return sel().Selection(); }

    tk::Dialog answer(int key = dos::key::Enter) {
        EXPECT_TRUE(h.openMessage().has_value());
        tk::Dialog d = h.openMessage().value_or(tk::Dialog{});
        h.press(key);
        return d;
    }

    korvtest::ProgramState state;
    std::vector<BillingCall> runs;
    std::function<void()> onRun;  // what the billing run does besides being recorded
    korvtest::Harness h;
};

}  // namespace billingtest
