// What the tests of the client list and the client editor share: the main form shown with
// the client list connected, small client files written into the data directory, and the
// operator's ways through the two windows.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clients/korv1.h"
#include "clients/krvinp.h"
#include "core/please_wait.h"
#include "clients/wiring.h"
#include "core/app_state.h"
#include "core/client_file.h"
#include "core/client_record.h"
#include "core/job_data_file.h"
#include "dos/console.h"
#include "dos/faults.h"
#include "jobs/korv2.h"
#include "jobs/korv2_menu.h"
#include "tests/support/harness.h"

namespace clientstest {

inline const dos::VirtualConsole::Tone kBeep{100, dos::kTickMs};

inline std::string padded(const std::string& s, std::size_t n) {
    return s + std::string(n - s.size(), ' ');
}

inline core::ClientRecord client(const std::string& name, const std::string& phone = "555-0100",
                                 std::int16_t billing = 1) {
    core::ClientRecord rec;
    rec.Name = name;
    rec.Address = name + " ADDRESS";
    rec.City = name + " CITY";
    rec.Phone = phone;
    rec.Contact = "CONTACT";
    rec.BillingFrequency = billing;
    return rec;
}

inline std::string bytesOf(const std::vector<core::ClientRecord>& recs) {
    std::string out;
    for (const core::ClientRecord& r : recs) {
        const auto b = r.toBytes();
        out.append(b.begin(), b.end());
    }
    return out;
}

// Client n (from 1) of a CLIENT.DAT's bytes.
inline core::ClientRecord clientAt(const std::string& fileBytes, int n) {
    core::ClientRecord::Bytes b{};
    const std::size_t start = static_cast<std::size_t>(n - 1) * core::ClientRecord::kSize;
    for (std::size_t i = 0; i < b.size(); ++i) {
        b[i] = static_cast<std::uint8_t>(fileBytes.at(start + i));
    }
    return core::ClientRecord::fromBytes(b);
}

class ClientsTest : public ::testing::Test {
  protected:
    static constexpr const char* kDayFile = "05-01-95.KRV";  // the harness's 1 May 1995

    ClientsTest() { reset(); }
    ~ClientsTest() override { reset(); }

    static void reset() {
        dos::clearFaults();
        core::mainJobFile().close();
        core::resetAppState();
        Korv2::ShowClientList = clients::showClientList;
        Korv2::WireMenus = WireKorv2Menus;
    }

    Korv2& main() { return tk::form<Korv2>(); }
    Korv1& list() { return tk::form<Korv1>(); }
    Krvinp& editor() { return tk::form<Krvinp>(); }
    core::AppState& app() { return core::appState(); }

    void clients(const std::vector<core::ClientRecord>& recs) {
        h.dir().write("CLIENT.DAT", bytesOf(recs));
    }
    std::string clientFile() { return h.dir().read("CLIENT.DAT"); }
    core::ClientRecord stored(int n) { return clientAt(clientFile(), n); }
    std::size_t storedCount() { return clientFile().size() / core::ClientRecord::kSize; }

    // The main form, then Enter on its empty client number: the client list opens.
    void openList() {
        h.show<Korv2>();
        h.press(dos::key::Enter);
    }
    // Search with the given string, answered in the input box.
    void search(const std::string& text) {
        h.press(dos::key::alt('S'));
        ASSERT_TRUE(h.openMessage().has_value());
        ASSERT_EQ(h.openMessage()->kind, tk::Dialog::Kind::Input);
        if (!text.empty()) {
            h.type(text);
        }
        h.press(dos::key::Enter);
    }
    // Answers the open message box with a key (Enter: its first button) and returns it.
    tk::Dialog answer(int key = dos::key::Enter) {
        EXPECT_TRUE(h.openMessage().has_value());
        tk::Dialog d = h.openMessage().value_or(tk::Dialog{});
        h.press(key);
        return d;
    }
    std::vector<std::string> listed() {
        std::vector<std::string> out;
        for (int i = 0; i < list().Clientlist.ListCount(); ++i) {
            out.push_back(list().Clientlist.List(i));
        }
        return out;
    }
    // Add on the client list: the editor opens on the next free number.
    void add() { h.press(dos::key::alt('A')); }
    // Types the five fields into the editor, Enter after each but the contact.
    void typeClient(const std::string& name, const std::string& addr, const std::string& city,
                    const std::string& phone, const std::string& contact) {
        for (const std::string& field : {name, addr, city, phone}) {
            if (!field.empty()) {
                h.type(field);
            }
            h.press(dos::key::Enter);
        }
        if (!contact.empty()) {
            h.type(contact);
        }
    }

    korvtest::Harness h;
};

}  // namespace clientstest
