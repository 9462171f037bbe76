// The main form's ways into the file selection: Invoicing > Select Files and Backup > Select
// Files with the forms connected as at start, and File > Exit closing the window.
#include "app/form_links.h"
#include "billing_fixture.h"
#include "boxes/form_links.h"
#include "jobs/main_form.h"

namespace {

using billingtest::dayFile;
using billingtest::FileselTest;

class MainMenuEntriesTest : public FileselTest {
  protected:
    MainMenuEntriesTest() {
        app::connectForms();
        boxes::links().loadCalendarHidden = nullptr;
    }
    ~MainMenuEntriesTest() override { app::disconnectForms(); }

    void showMain() { h.show<Korv2>(); }
};

TEST_F(MainMenuEntriesTest, InvoicingAndBackupOpenTheSelectionInTheirModes) {
    days({dayFile(5, 1)});
    showMain();
    h.press(dos::key::alt('I'));
    h.press('S');
    ASSERT_TRUE(tk::isLoaded<Filesel>());
    EXPECT_EQ(app().FileSelMode, 2);
    EXPECT_TRUE(h.shows("Billing file Selection"));
    pick(dayFile(5, 1));

    // Alt+K on the file selection, which has no K of its own, reaches the main menu bar.
    h.run([] { tk::form<Korv2>().SetFocus(); });
    h.press(dos::key::alt('K'));
    h.press('S');
    EXPECT_EQ(app().FileSelMode, 3);
    EXPECT_TRUE(h.shows("Backup file Selection"));
    EXPECT_EQ(listed(), std::vector<std::string>{dayFile(5, 1)});
}

TEST_F(MainMenuEntriesTest, FileExitClosesTheSelection) {
    showMain();
    h.press(dos::key::alt('K'));
    h.press('S');
    ASSERT_TRUE(tk::isLoaded<Filesel>());
    h.run([] { tk::form<Korv2>().SetFocus(); });
    h.press(dos::key::alt('F'));
    h.press('X');
    EXPECT_FALSE(tk::isLoaded<Filesel>());
    EXPECT_FALSE(h.running());
}

}  // namespace
