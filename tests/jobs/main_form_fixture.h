// What the tests of the main job screen share: a harness with the screen shown, and small
// job and client files written into its data directory.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boxes/form_links.h"
#include "core/app_state.h"
#include "core/client_record.h"
#include "core/job_data_file.h"
#include "core/job_record.h"
#include "dos/faults.h"
#include "dos/keys.h"
#include "jobs/main_form.h"
#include "tests/support/harness.h"
#include "tests/support/program_state.h"
#include "tests/support/records.h"

namespace korvtest {

class Korv2Test : public ::testing::Test {
  protected:
    static constexpr const char* kDayFile = "05-01-95.KRV";  // the harness's 1 May 1995

    Korv2& form() { return tk::form<Korv2>(); }
    core::AppState& app() { return core::appState(); }

    void clients(const std::vector<core::ClientRecord>& recs) {
        h.dir().write("CLIENT.DAT", bytesOf(recs));
    }
    void jobs(const std::vector<core::JobRecord>& recs) { h.dir().write(kDayFile, bytesOf(recs)); }
    std::string dayFile() { return h.dir().read(kDayFile); }

    void show() { h.show<Korv2>(); }
    // Types a client number and Enter, as the operator takes a client for a new job.
    void takeClient(const std::string& number) {
        h.type(number);
        h.press(dos::key::Enter);
    }
    // Puts the focus on a box (as a click on it would).
    void focus(tk::TextBox& box) {
        h.run([&box] { box.SetFocus(); });
    }
    bool hasFocus(const tk::Control& c) { return c.HasFocus(); }
    // Answers the open message box with Enter (OK) and returns what it said.
    tk::Dialog answer(int key = dos::key::Enter) {
        EXPECT_TRUE(h.openMessage().has_value());
        tk::Dialog d = h.openMessage().value_or(tk::Dialog{});
        h.press(key);
        return d;
    }

    korvtest::Harness h;
    korvtest::ProgramState state_;
};

}  // namespace korvtest
