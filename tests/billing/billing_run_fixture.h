// What the tests of the billing run share: a small office of day files written into the data
// directory, the run started as Begin starts it, and the printed invoices cut into lines.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "billing/billing_run.h"
#include "core/app_state.h"
#include "core/job_record.h"
#include "dos/faults.h"
#include "dos/virtual_console.h"
#include "tests/ledger/ledger_fixture.h"
#include "tests/support/harness.h"
#include "tests/support/program_state.h"
#include "toolkit/toolkit.h"

namespace billingtest {

inline const dos::VirtualConsole::Tone kBeep{100, dos::kTickMs};
inline const dos::VirtualConsole::Tone kPrinterTone{175, dos::kTickMs};

// The record makers of the billing core's tests: a field padded to its width, a job of a
// client, the bytes of a day file.
using ledgertest::bytesOf;
using ledgertest::job;
using ledgertest::padded;

// Lines of printed (or file) bytes ended by CR LF; the bytes after the last CR LF, if any,
// make a last line.
inline std::vector<std::string> linesOf(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", pos);
        if (end == std::string::npos) {
            lines.push_back(bytes.substr(pos));
            break;
        }
        lines.push_back(bytes.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

class BillingTest : public ::testing::Test {
  protected:
    void day(const std::string& name, const std::vector<core::JobRecord>& jobs) {
        h.dir().write(name, bytesOf(jobs));
    }
    // Begin in billing mode over the selection.
    void begin(std::vector<std::string> selection,
               billing::BillingType type = billing::BillingType::Monthly) {
        core::appState().FileSelMode = 2;
        h.start([selection, type] { billing::RunBilling(selection, type); });
    }
    std::string openText() const {
        const auto m = h.openMessage();
        return m ? m->text : std::string("(no message open)");
    }
    std::string openTitle() const {
        const auto m = h.openMessage();
        return m ? m->title : std::string("(no message open)");
    }
    // The question before a sheet of the client's invoice is open; answers it.
    void answerInvoiceFor(const std::string& client, int key) {
        ASSERT_TRUE(h.openMessage()) << "no question for " << client;
        EXPECT_EQ(openTitle(), "Continue?");
        EXPECT_EQ(openText(),
                  "   After current page is printed \r    Insert new page in printer.\r"
                  "    ---------------------------\rPrint invoice for: \r" +
                      padded(client, 30) + " ?");
        h.press(key);
    }
    void answerPageDone() {
        ASSERT_TRUE(h.openMessage());
        EXPECT_EQ(openText(), "When page done, Insert New Page");
        EXPECT_EQ(openTitle(), "Continue?");
        h.press(dos::key::Enter);
    }
    // The closing message of a run; answered.
    void expectTotals(const std::string& count, const std::string& amount) {
        ASSERT_TRUE(h.openMessage());
        EXPECT_EQ(openTitle(), "Billing Data");
        EXPECT_EQ(openText(), "Total of:" + count + " Invoices printed\rTotal amount: $" + amount);
        h.press(dos::key::Enter);
        EXPECT_FALSE(h.running());
    }
    std::vector<std::string> printedLines() const { return linesOf(h.printed("LPT1")); }

    korvtest::ProgramState state;
    korvtest::Harness h;
};

}  // namespace billingtest
