// What the tests of the main job screen share: a harness with the screen shown, and small
// job and client files written into its data directory.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/client_record.h"
#include "core/job_data_file.h"
#include "core/job_record.h"
#include "dos/console.h"
#include "dos/faults.h"
#include "jobs/korv2.h"
#include "tests/support/harness.h"

namespace korv2test {

inline const dos::VirtualConsole::Tone kBeep{100, dos::kTickMs};

inline core::ClientRecord client(const std::string& name, std::int16_t billing = 1) {
    core::ClientRecord rec;
    rec.Name = name;
    rec.Address = name + " ADDRESS";
    rec.City = name + " CITY";
    rec.Phone = "555-0100";
    rec.Contact = "CONTACT";
    rec.BillingFrequency = billing;
    return rec;
}

inline core::JobRecord job(const std::string& dest, std::int16_t clientNo = 1) {
    core::JobRecord rec;
    rec.ClientName = "CLIENT OF " + dest;
    rec.ClientAddress = "1 MAIN ST";
    rec.ClientCity = "PORTSIDE";
    rec.DestName = dest;
    rec.DestCity = "DOVER";
    rec.Caller = "SMITH";
    rec.TotalCharge = "12.50";
    rec.ClientNumber = clientNo;
    rec.BillingFrequency = 1;
    return rec;
}

template <class Rec>
std::string bytesOf(const std::vector<Rec>& recs) {
    std::string out;
    for (const Rec& r : recs) {
        const auto b = r.toBytes();
        out.append(b.begin(), b.end());
    }
    return out;
}

inline core::JobRecord jobAt(const std::string& fileBytes, int n) {
    core::JobRecord::Bytes b{};
    const std::size_t start = static_cast<std::size_t>(n - 1) * core::JobRecord::kSize;
    for (std::size_t i = 0; i < b.size(); ++i) {
        b[i] = static_cast<std::uint8_t>(fileBytes.at(start + i));
    }
    return core::JobRecord::fromBytes(b);
}

class Korv2Test : public ::testing::Test {
  protected:
    static constexpr const char* kDayFile = "05-01-95.KRV";  // the harness's 1 May 1995

    Korv2Test() {
        core::resetAppState();
        core::mainJobFile().close();
        Korv2::ShowClientList = nullptr;
        dos::clearFaults();
    }
    ~Korv2Test() override {
        dos::clearFaults();
        core::mainJobFile().close();
        core::resetAppState();
        Korv2::ShowClientList = nullptr;
    }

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
};

}  // namespace korv2test
