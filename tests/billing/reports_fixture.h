// What the tests of the printed reports of billing share: a harness on the virtual console, work
// files written to the layouts the billing run leaves, day files of jobs, and the operator's
// answers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/job_data_file.h"
#include "core/job_record.h"
#include "dos/basic.h"
#include "dos/console.h"
#include "dos/devices.h"
#include "dos/faults.h"
#include "tests/support/harness.h"
#include "tests/support/program_state.h"

namespace reportstest {

inline const dos::VirtualConsole::Tone kPrinterTone{175, dos::kTickMs};
inline const dos::VirtualConsole::Tone kBeep{100, dos::kTickMs};
inline const std::string kNotReady = " Printer is not Ready - Check and try again.  ";

inline std::string padded(const std::string& s, std::size_t n) {
    return dos::basic::fixedField(s, n);
}

// A line of BILLING.RPT as the billing run writes it.
inline std::string summaryLine(const std::string& client, const std::string& total,
                               const std::string& air, const std::string& courier,
                               const std::string& agent, int invoice,
                               const std::string& date = "05-01-1995") {
    return "\"" + padded(client, 30) + "\"," + total + "," + air + "," + courier + "," + agent +
           ",\"" + date + "\"," + std::to_string(invoice) + "\r\n";
}

// A line of BILLING.TMP as the billing run writes it.
inline std::string entryLine(const std::string& client, const std::string& address,
                             const std::string& city, int job = 1,
                             const std::string& total = "10.00") {
    auto q = [](const std::string& s, std::size_t n) { return "\"" + padded(s, n) + "\","; };
    return q(client, 30) + q(address, 30) + q(city, 30) + q("DEST CO", 30) + q("REF", 13) +
           q("1", 8) + q("2", 8) + q("3", 8) + q(total, 8) + q("05-01-95", 8) +
           std::to_string(job) + "\r\n";
}

inline std::string lines(const std::vector<std::string>& ls) {
    std::string out;
    for (const std::string& l : ls) {
        out += l + "\r\n";
    }
    return out;
}

inline std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

// A job of a day file with its courier and courier charge.
inline core::JobRecord courierJob(const std::string& courier, const std::string& charge) {
    core::JobRecord rec;
    rec.ClientName = "ACME";
    rec.Courier = courier;
    rec.CourierCharge = charge;
    rec.TotalCharge = charge;
    return rec;
}

class BillingTest : public ::testing::Test {
  protected:
    // LPT1 leads nowhere: a printer that is not ready.
    void printerNotReady() {
        dos::DeviceConfig config = dos::DeviceConfig::defaults("");
        config.lpt[0] = "file:" + (h.dir().path() / "no-such-dir" / "LPT1.PRN").string();
        h.machine().configure(config);
    }

    // LPT1 is a printer that feeds its own sheets: each sheet ends with a form feed and no
    // question asks for a new one.
    void trayPrinter() {
        dos::DeviceConfig config = dos::DeviceConfig::defaults("");
        config.lpt[0] = "file:LPT1.PRN feed=tray";
        h.machine().configure(config);
    }

    // The open message box: checks its text and title, then answers it with key.
    void answer(const std::string& text, const std::string& title, int key) {
        const auto open = h.openMessage();
        ASSERT_TRUE(open.has_value()) << "expected: " << text;
        EXPECT_EQ(open->text, text);
        EXPECT_EQ(open->title, title);
        h.press(key);
    }

    // The day file in use on the main form, holding jobs.
    void dayFileInUse(const std::vector<core::JobRecord>& jobs,
                      const std::string& name = "05-01-95.KRV") {
        {
            core::JobDataFile f;
            f.open(name);
            for (std::size_t i = 0; i < jobs.size(); ++i) {
                f.write(static_cast<int>(i + 1), jobs[i]);
            }
        }
        core::mainJobFile().open(name);
        core::appState().JobFileName = name;
        core::appState().JobCount = static_cast<std::int16_t>(jobs.size());
    }

    korvtest::Harness h;
    korvtest::ProgramState state_;
};

}  // namespace reportstest
