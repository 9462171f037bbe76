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
#include "dos/console.h"
#include "dos/faults.h"
#include "tests/support/harness.h"
#include "tests/support/program_state.h"
#include "toolkit/toolkit.h"

namespace billingtest {

inline const dos::VirtualConsole::Tone kBeep{100, dos::kTickMs};
inline const dos::VirtualConsole::Tone kPrinterTone{175, dos::kTickMs};

inline std::string padded(std::string_view s, std::size_t n) {
    std::string out(s.substr(0, std::min(s.size(), n)));
    out.resize(n, ' ');
    return out;
}

// A job of a client: its name's address and city, a destination and reference made from the
// job's place in the fixture.
inline core::JobRecord job(const std::string& client, const std::string& total,
                           std::int16_t billing = 1, const std::string& dest = "DOCKS") {
    core::JobRecord rec;
    rec.ClientName = client;
    rec.ClientAddress = client + " STREET";
    rec.ClientCity = client + " CITY";
    rec.DestName = dest;
    rec.DestAddress = "1 QUAY";
    rec.DestCity = "PORTSIDE";
    rec.Caller = "MS JONES";
    rec.RefJob = "R-" + client.substr(0, 3);
    rec.AirlineCharge = "1.25";
    rec.CourierCharge = "2";
    rec.AgentCharge = "";
    rec.TotalCharge = total;
    rec.ClientNumber = 1;
    rec.BillingFrequency = billing;
    return rec;
}

inline std::string bytesOf(const std::vector<core::JobRecord>& jobs) {
    std::string out;
    for (const core::JobRecord& r : jobs) {
        const auto b = r.toBytes();
        out.append(b.begin(), b.end());
    }
    return out;
}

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
