// What the tests of the client list and the client editor share: the main form shown with
// the client list connected, small client files written into the data directory, and the
// operator's ways through the two windows.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/form_links.h"
#include "app/menu_wiring.h"
#include "boxes/please_wait.h"
#include "clients/client_editor.h"
#include "clients/client_list.h"
#include "core/app_state.h"
#include "core/client_file.h"
#include "core/client_record.h"
#include "core/job_data_file.h"
#include "dos/faults.h"
#include "dos/keys.h"
#include "jobs/main_form.h"
#include "tests/support/harness.h"
#include "tests/support/program_state.h"
#include "tests/support/records.h"

namespace korvtest {

class ClientsTest : public ::testing::Test {
  protected:
    static constexpr const char* kDayFile = "05-01-95.KRV";  // the harness's 1 May 1995

    ClientsTest() { app::connectForms(); }
    ~ClientsTest() override { app::disconnectForms(); }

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
    korvtest::ProgramState state_;
};

}  // namespace korvtest
