// The whole-office operations from the main form's menus while another screen runs one: each
// says what holds the office and changes nothing; once the other screen is done it runs.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/form_links.h"
#include "app/menu_wiring.h"
#include "billing/file_selection.h"
#include "core/app_state.h"
#include "core/office_lock.h"
#include "dos/keys.h"
#include "jobs/main_form.h"
#include "tests/support/harness.h"
#include "tests/support/program_state.h"
#include "tests/support/records.h"

namespace {

// Two core::Office objects on one temporary directory stand for two screens: mine_ is installed as
// the program's office, while other_ only holds things against it. The kOperations table drives
// each operation through the real main form with menu keys and, where a window must be filled in,
// direct calls on its controls. The first test holds the office through other_ for the whole loop
// and compares the directory afterwards. The second goes by the client list being open instead,
// and shows compression working once it is closed.
constexpr const char* kDayFile = "05-01-95.KRV";
constexpr const char* kBusy =
    "The billing run is printing invoices on another screen.\rTry again when it is done.";

class OfficeOperationsTest : public ::testing::Test {
  public:
    OfficeOperationsTest() : mine_(h.dir().path()), other_(h.dir().path()) {
        core::setOffice(&mine_);
        app::connectForms();
        Korv2::WireMenus = WireKorv2Menus;
        // One real record and one vacant one, so that a compression that runs has something to
        // drop and shows in the file's size.
        h.dir().write("CLIENT.DAT", korvtest::bytesOf(std::vector{korvtest::client("ACME"),
                                                                  core::ClientRecord::vacant()}));
        h.dir().write(kDayFile, korvtest::bytesOf(std::vector{korvtest::job("ONE")}));
        h.dir().write("korv.cfg", "\"Acme\",\"LPT1\"\r\n");
        h.show<Korv2>();
    }
    ~OfficeOperationsTest() override {
        // This body runs before the members are destroyed, so the global hooks and the office
        // pointer are cleared while mine_ still exists.
        Korv2::WireMenus = nullptr;
        app::disconnectForms();
        core::setOffice(nullptr);
    }

    void choose(char title, char item) {
        h.press(dos::key::alt(title));
        h.press(item);
    }
    // Answers each open box with Enter until one says text (left open); false when none does.
    bool untilMessage(const std::string& text) {
        // The limit of six boxes keeps a box that comes back after Enter from looping forever. The
        // caller has to close the box that matched.
        for (int i = 0; i < 6 && h.openMessage(); ++i) {
            if (h.openMessage()->text == text) {
                return true;
            }
            h.press(dos::key::Enter);
        }
        return false;
    }

    // The harness comes first because mine_ and other_ are built from its directory, and members
    // are constructed in the order they are declared.
    korvtest::Harness h;
    korvtest::ProgramState state_;
    core::Office mine_;
    core::Office other_;
};

struct Operation {
    const char* name;
    std::function<void(OfficeOperationsTest&)> start;
};

const Operation kOperations[] = {
    {"compression", [](OfficeOperationsTest& t) { t.choose('U', 'C'); }},
    {"initialize file",
     [](OfficeOperationsTest& t) {
         t.choose('F', 'I');
         t.h.press(dos::key::Enter);  // OK to the warning
         t.h.type("05-02-95");
         t.h.press(dos::key::Enter);
     }},
    {"setup save",
     [](OfficeOperationsTest& t) {
         t.choose('U', 'S');
         t.h.press(dos::key::alt('S'));
     }},
    {"billing report", [](OfficeOperationsTest& t) { t.choose('R', 'B'); }},
    {"courier report", [](OfficeOperationsTest& t) { t.choose('R', 'C'); }},
    {"envelopes", [](OfficeOperationsTest& t) { t.choose('I', 'P'); }},
    {"billing run",
     [](OfficeOperationsTest& t) {
         t.choose('I', 'S');
         t.h.run([] {
             tk::form<Filesel>().List1.AddItem(kDayFile);
             tk::form<Filesel>().Beginbutton_Click();
         });
     }},
    {"backup move",
     [](OfficeOperationsTest& t) {
         t.choose('K', 'S');
         // Choosing Move opens a box, so it gets a run of its own and Enter before the list is
         // filled and Begin called.
         t.h.run([] { tk::form<Filesel>().Moveopt.SetValue(true); });
         t.h.press(dos::key::Enter);  // the note that moving deletes the originals
         t.h.run([] {
             tk::form<Filesel>().List1.AddItem(kDayFile);
             tk::form<Filesel>().Beginbutton_Click();
         });
     }},
};

TEST_F(OfficeOperationsTest, EachOperationWhileAnotherScreenRunsOneSaysWhatHoldsTheOffice) {
    std::optional<core::OfficeWork> busy;
    // Nothing in the test releases this, so the office stays held through every entry of the
    // table.
    ASSERT_EQ(other_.take(core::OfficeWork::BillingRun, busy), core::Office::Outcome::Held);
    const std::string clients = h.dir().read("CLIENT.DAT");
    const std::string cfg = h.dir().read("korv.cfg");
    for (const Operation& op : kOperations) {
        SCOPED_TRACE(op.name);
        h.clearMessages();
        op.start(*this);
        EXPECT_TRUE(untilMessage(kBusy));
        // Leftover boxes and windows are closed so that the next operation's menu keys reach the
        // main form.
        while (h.openMessage()) {
            h.press(dos::key::Enter);
        }
        for (const char* form : {"Filesel", "Setup"}) {
            if (tk::Form* f = tk::findForm(form)) {
                h.run([f] { f->Unload(); });
            }
        }
    }
    EXPECT_EQ(h.dir().read("CLIENT.DAT"), clients);
    EXPECT_EQ(h.dir().read("korv.cfg"), cfg);
    // The date typed by the initialize entry, 05-02-95, would have given this file.
    EXPECT_FALSE(h.dir().exists("05-02-95.KRV"));
    EXPECT_FALSE(h.dir().exists("CLIENT.OLD"));
    EXPECT_FALSE(h.dir().exists("BILLING.TMP"));
}

TEST_F(OfficeOperationsTest, CompressionIsRefusedWhileAnotherScreenHasTheClientListOpen) {
    // The office itself is not taken here: an open client list alone is enough to refuse
    // compression.
    other_.clientFormsOpened();
    choose('U', 'C');
    EXPECT_TRUE(untilMessage(
        "The client list is open on another screen.\rClose it there, then compress again."));
    h.press(dos::key::Enter);
    EXPECT_FALSE(h.dir().exists("CLIENT.OLD"));

    other_.clientFormsClosed();
    h.clearMessages();
    choose('U', 'C');
    h.press(dos::key::Enter);  // OK to the warning
    EXPECT_TRUE(h.dir().exists("CLIENT.OLD"));
    // Two records went in and the vacant one is gone, leaving exactly one record's length.
    EXPECT_EQ(h.dir().read("CLIENT.DAT").size(), core::ClientRecord::kSize);
}

}  // namespace
