// The menu bar: Alt+letter, F10 and arrows, letters in a drop-down, the mouse, separators,
// disabled and hidden entries, titles that act on their own.
#include <gtest/gtest.h>

#include "tests/support/harness.h"
#include "toolkit/toolkit.h"

namespace {

using dos::key::Down;
using dos::key::Enter;
using dos::key::Esc;
using dos::key::F10;
using dos::key::Right;
using dos::key::Up;

class MenuForm : public tk::Form {
  public:
    MenuForm() : Form("MenuForm", "Menus", {0, 0, 25, 80}) {
        SetWindowState(tk::Maximized);
        for (tk::Menu* m : {&filemnu, &acctchoice, &printjobmnu, &exitmnu, &utilmnu, &setupmnu,
                            &hiddenmnu, &calcmnu}) {
            m->Click = [this, m] { log += m->Name() + ";"; };
        }
        hiddenmnu.SetVisible(false);
        printjobmnu.SetEnabled(false);
    }
    tk::TextBox Field{*this, "Field", {.top = 0, .left = 0, .height = 1, .width = 20}};
    tk::Menu filemnu{*this, "filemnu", "&File"};
    tk::Menu acctchoice{filemnu, "acctchoice", "Accounts"};
    tk::Menu printjobmnu{filemnu, "printjobmnu", "Print This Job"};
    tk::Menu sep{filemnu, "sep", "-"};
    tk::Menu exitmnu{filemnu, "exitmnu", "E&Xit"};
    tk::Menu utilmnu{*this, "utilmnu", "&Utility"};
    tk::Menu setupmnu{utilmnu, "setupmnu", "Setup"};
    tk::Menu hiddenmnu{utilmnu, "hiddenmnu", "Hidden"};
    tk::Menu calcmnu{*this, "calcmnu", "&Calculator"};
    std::string log;
};

class MenuTest : public ::testing::Test {
  protected:
    void SetUp() override { h.show<MenuForm>(); }
    MenuForm& form() { return tk::form<MenuForm>(); }
    korvtest::Harness h;
};

TEST_F(MenuTest, BarShowsTitlesUnderTheTitleBar) {
    EXPECT_EQ(h.row(2).substr(2, 32), " File  Utility  Calculator      ");
    EXPECT_EQ(h.cell(2, 4).fg, tk::screen().menuAccessForeColor);  // the F
}

TEST_F(MenuTest, KeyboardRoutesToTheRightEntry) {
    struct Case {
        std::vector<int> keys;
        const char* log;
    };
    const Case cases[] = {
        {{dos::key::alt('F'), Enter}, "filemnu;acctchoice;"},     // opening a title clicks it
        {{dos::key::alt('F'), 'x'}, "filemnu;exitmnu;"},          // & letter of an item
        {{dos::key::alt('F'), 'a'}, "filemnu;acctchoice;"},       // first letter without &
        {{dos::key::alt('F'), Down, Enter}, "filemnu;exitmnu;"},  // disabled and "-" skipped
        {{dos::key::alt('F'), Up, Enter}, "filemnu;exitmnu;"},
        {{dos::key::alt('F'), 'p'}, "filemnu;"},  // disabled: nothing
        {{dos::key::alt('F'), Esc}, "filemnu;"},
        {{dos::key::alt('C')}, "calcmnu;"},  // acts on its own
        {{F10, Enter}, "filemnu;"},          // F10 highlights only
        {{F10, Right, Right, Enter}, "calcmnu;"},
        {{F10, Right, Down, Enter}, "utilmnu;setupmnu;"},
        {{F10, Right, Down, Down, Enter}, "utilmnu;setupmnu;"},  // hidden entry not there
        {{F10, 'u', 's'}, "utilmnu;setupmnu;"},
        {{dos::key::alt('F'), Right, Enter}, "filemnu;utilmnu;setupmnu;"},
        {{F10, Esc, 'q'}, ""},  // closed: q goes to the text box
    };
    for (const Case& c : cases) {
        form().log.clear();
        for (int k : c.keys) {
            h.press(k);
        }
        EXPECT_EQ(form().log, c.log);
        h.press(Esc);  // leave any menu still open
    }
    EXPECT_EQ(form().Field.Text(), "q");
}

TEST_F(MenuTest, DropDownShowsItemsSeparatorAndDisabledEntries) {
    h.press(dos::key::alt('F'));
    EXPECT_TRUE(h.row(4).find("Accounts") != std::string::npos);
    EXPECT_TRUE(h.row(5).find("Print This Job") != std::string::npos);
    EXPECT_EQ(h.cell(5, 5).fg, tk::screen().menuDisabledForeColor);
    EXPECT_EQ(static_cast<unsigned char>(h.row(6)[2]), 195);  // separator line
    EXPECT_TRUE(h.row(7).find("EXit") != std::string::npos);
    EXPECT_EQ(h.cell(4, 5).bg, tk::screen().menuSelectedBackColor);  // first entry highlighted
}

TEST_F(MenuTest, MouseOnTitlesAndItems) {
    h.click(2, 5);  // File
    EXPECT_EQ(form().log, "filemnu;");
    h.click(7, 6);  // Exit in the drop-down
    EXPECT_EQ(form().log, "filemnu;exitmnu;");
    h.click(2, 22);  // Calculator acts on its own
    EXPECT_EQ(form().log, "filemnu;exitmnu;calcmnu;");
    h.click(2, 12);   // Utility
    h.click(15, 40);  // elsewhere: closes without choosing
    h.type("z");
    EXPECT_EQ(form().log, "filemnu;exitmnu;calcmnu;utilmnu;");
    EXPECT_EQ(form().Field.Text(), "z");
}

TEST_F(MenuTest, SchemeColoursApplyWhenSet) {
    h.run([] {
        tk::screen().menuBackColor = 7;
        tk::screen().menuForeColor = 1;
        tk::screen().titleBarBackColor = 5;
        tk::screen().titleBarForeColor = 15;
    });
    EXPECT_EQ(h.cell(2, 10).bg, 7);
    EXPECT_EQ(h.cell(2, 5).fg, 1);
    EXPECT_EQ(h.cell(1, 40).bg, 5);
}

// A window without menus beside the main form, shown modeless or modal.
class SideForm : public tk::Form {
  public:
    SideForm() : Form("SideForm", "Side", {8, 20, 8, 40}) {
        Gobutton.Click = [this] { log += "go;"; };
    }
    tk::TextBox Findbox{*this, "Findbox", {.top = 0, .left = 1, .height = 1, .width = 20}};
    tk::CommandButton Gobutton{
        *this, "Gobutton", {.top = 2, .left = 1, .height = 3, .width = 8, .caption = "&Go"}};
    std::string log;
};

TEST_F(MenuTest, MainMenuBarReachableFromAModelessWindowNotFromAModalOne) {
    struct Case {
        std::vector<int> keys;
        const char* menuLog;
        const char* sideLog;
        const char* typed;  // what reached the side window's text box
    };
    const Case cases[] = {
        {{dos::key::alt('F'), 'x'}, "filemnu;exitmnu;", "", ""},
        {{F10, Right, Down, Enter}, "utilmnu;setupmnu;", "", ""},
        {{dos::key::alt('C')}, "calcmnu;", "", ""},
        {{dos::key::alt('G')}, "", "go;", ""},                  // the window's own access key first
        {{dos::key::alt('F'), Esc, 'k'}, "filemnu;", "", "k"},  // back to the window
    };
    h.run([] { tk::form<SideForm>().Show(); });
    SideForm& side = tk::form<SideForm>();
    for (const Case& c : cases) {
        form().log.clear();
        side.log.clear();
        h.run([&side] {
            side.Findbox.SetText("");
            side.Findbox.SetFocus();
        });
        for (int k : c.keys) {
            h.press(k);
        }
        EXPECT_EQ(form().log, c.menuLog);
        EXPECT_EQ(side.log, c.sideLog);
        EXPECT_EQ(side.Findbox.Text(), c.typed);
        EXPECT_EQ(tk::activeForm(), &side);  // the window stays in front
        h.press(Esc);
    }

    // Shown modal, the window keeps the menu bar of the form behind it out of reach.
    h.run([&side] { side.Hide(); });
    h.run([] {
        tk::form<SideForm>().Findbox.SetText("");
        tk::form<SideForm>().Findbox.SetFocus();
        tk::form<SideForm>().ShowModal();
    });
    form().log.clear();
    h.press({F10, Enter, dos::key::alt('F'), 'x', dos::key::alt('C')});
    EXPECT_EQ(form().log, "");
    EXPECT_EQ(side.Findbox.Text(), "x");
}

}  // namespace

namespace {

// A modeless window with a menu bar of its own, like the client list beside the main form.
class MenuSideForm : public tk::Form {
  public:
    MenuSideForm() : Form("MenuSideForm", "Side with menus", {8, 20, 8, 40}) {
        helpmnu.Click = [this] { log += "helpmnu;"; };
    }
    tk::TextBox Findbox{*this, "Findbox", {.top = 0, .left = 1, .height = 1, .width = 20}};
    tk::Menu helpmnu{*this, "helpmnu", "&Help"};
    std::string log;
};

TEST_F(MenuTest, AltLetterNotOnAWindowsOwnMenuBarReachesTheMainMenuBar) {
    struct Case {
        std::vector<int> keys;
        const char* menuLog;
        const char* sideLog;
    };
    const Case cases[] = {
        {{dos::key::alt('F'), 'x'}, "filemnu;exitmnu;", ""},
        {{dos::key::alt('C')}, "calcmnu;", ""},
        {{dos::key::alt('H')}, "", "helpmnu;"},  // the window's own title first
    };
    h.run([] { tk::form<MenuSideForm>().Show(); });
    MenuSideForm& side = tk::form<MenuSideForm>();
    for (const Case& c : cases) {
        form().log.clear();
        side.log.clear();
        for (int k : c.keys) {
            h.press(k);
        }
        EXPECT_EQ(form().log, c.menuLog);
        EXPECT_EQ(side.log, c.sideLog);
        EXPECT_EQ(tk::activeForm(), &side);
        h.press(Esc);
    }
}

}  // namespace
