// Form life: load on first touch, unload and reload, modal show with nested loops and focus.
#include <gtest/gtest.h>

#include "tests/support/harness.h"
#include "toolkit/toolkit.h"

namespace {

using dos::key::Enter;
using dos::key::Tab;

// Tests how long a tk form lives and who holds control while it is shown. The harness hands code
// to the running program with start() and run(), feeds it keys and clicks, and the test then looks
// at the forms. MainForm counts its loads in mainLoads and opens Dialog modally from its button;
// Dialog can ask a nested message box, unload itself or hide. MainForm's log and Dialog's answers
// record what came back, which tells a caller still blocked in ShowModal from one that went on.
// tk::form<T>() loads a form that is not loaded, so the checks ask isLoaded first.
int mainLoads = 0;

class MainForm : public tk::Form {
  public:
    MainForm() : Form("MainForm", "Main", {0, 0, 25, 80}) {
        Openbutton.Click = [this] { Openbutton_Click(); };
    }
    tk::Label Footer{
        *this,
        "Footer",
        {.top = 21, .left = 0, .height = 1, .width = 77, .caption = "Footer", .visible = false}};
    tk::TextBox Namebox{
        *this, "Namebox", {.top = 0, .left = 10, .height = 1, .width = 20, .tabIndex = 0}};
    tk::CommandButton Openbutton{
        *this,
        "Openbutton",
        {.top = 2, .left = 10, .height = 3, .width = 12, .caption = "&Open", .tabIndex = 1}};
    // Runs once per load, not once per show. It replaces the caption "Main" from the constructor,
    // so the title on screen proves that the load ran.
    void Form_Load() override {
        ++mainLoads;
        SetCaption("Main loaded");
    }
    void Openbutton_Click();
    std::string log;
};

class Dialog : public tk::Form {
  public:
    Dialog() : Form("Dialog", "Dialog", {5, 20, 10, 40}) {
        // The answer is stored before Unload, while the dialog is certainly still loaded. No and
        // Cancel leave the dialog open; only Yes unloads it.
        Askbutton.Click = [this] {
            int answer = tk::MsgBox("Sure?", tk::MbYesNoCancel, "Question");
            answers.push_back(answer);
            if (answer == tk::IdYes) {
                Unload();
            }
        };
        Closebutton.Click = [this] { Hide(); };
    }
    tk::TextBox Field{
        *this, "Field", {.top = 0, .left = 1, .height = 1, .width = 20, .tabIndex = 0}};
    tk::CommandButton Askbutton{
        *this,
        "Askbutton",
        {.top = 2, .left = 1, .height = 1, .width = 8, .caption = "&Ask", .tabIndex = 1}};
    tk::CommandButton Closebutton{
        *this,
        "Closebutton",
        {.top = 2, .left = 12, .height = 1, .width = 9, .caption = "&Close", .tabIndex = 2}};
    std::vector<int> answers;
};

// Defined down here because it needs the complete Dialog type. ShowModal returns only when the
// dialog is hidden or unloaded or the program ends, so a log of "open;" alone means this handler
// is still waiting.
void MainForm::Openbutton_Click() {
    log += "open;";
    tk::form<Dialog>().ShowModal();
    log += "back;";
}

TEST(FormLoadTest, FirstTouchOfAControlLoadsTheForm) {
    korvtest::Harness h;
    // The counter outlives a single test, so each test that reads it starts it from zero.
    mainLoads = 0;
    EXPECT_FALSE(tk::isLoaded<MainForm>());
    h.start([] {
        tk::form<MainForm>().Footer.SetCaption("Acme");  // loads MainForm, runs its Form_Load
        tk::form<MainForm>().Footer.SetVisible(true);
        tk::form<MainForm>().Show();
        tk::run();
    });
    EXPECT_TRUE(tk::isLoaded<MainForm>());
    EXPECT_EQ(mainLoads, 1);
    EXPECT_EQ(tk::form<MainForm>().Caption(), "Main loaded");
    EXPECT_TRUE(h.row(1).find("Main loaded") != std::string::npos);
    EXPECT_EQ(h.row(23).substr(1, 4), "Acme");  // client row 21 under the title bar
}

TEST(FormLoadTest, UnloadAndReloadRestoresDesignValues) {
    korvtest::Harness h;
    mainLoads = 0;
    h.show<MainForm>();
    h.type("typed");
    h.run([] {
        tk::form<MainForm>().Footer.SetVisible(true);
        tk::form<MainForm>().Unload();
    });
    EXPECT_FALSE(tk::isLoaded<MainForm>());
    EXPECT_FALSE(h.running());  // no form left: the main loop ended
    // Asking for the form loads it a second time but does not show it: the count goes from 1 to 2,
    // the typed text is gone and Footer is hidden again, as its initialiser says.
    MainForm& again = tk::form<MainForm>();
    EXPECT_EQ(mainLoads, 2);
    EXPECT_EQ(again.Namebox.Text(), "");
    EXPECT_FALSE(again.Footer.Visible());
    EXPECT_FALSE(again.Visible());
}

TEST(FormLoadTest, UnloadFromItsOwnHandlerIsSafe) {
    korvtest::Harness h;
    h.start([] {
        auto& f = tk::form<MainForm>();
        // Replaces the handler set in the constructor, so this click unloads the form instead of
        // opening Dialog modally.
        f.Openbutton.Click = [&f] {
            f.Unload();
            f.log += "after unload;";  // the form lives until its handler returns
        };
        f.Show();
        tk::form<Dialog>().Show();  // keeps the program running
        tk::run();
    });
    // Openbutton has client rows 2-4 and columns 10-21, which are screen rows 4-6 and columns
    // 12-23, so (5, 15) lies inside it.
    h.click(5, 15);  // on Openbutton: client rows start at screen row 2
    EXPECT_FALSE(tk::isLoaded<MainForm>());
    EXPECT_TRUE(h.running());
    EXPECT_TRUE(tk::form<Dialog>().Visible());
}

class ModalTest : public ::testing::Test {
  protected:
    // Namebox has tab index 0 and holds the focus first; Tab moves to Openbutton and Enter presses
    // it. Each test of this fixture therefore begins with the main form's handler blocked inside
    // ShowModal.
    void SetUp() override {
        h.show<MainForm>();
        h.press(Tab);  // focus on Openbutton
        h.press(Enter);
    }
    korvtest::Harness h;
};

TEST_F(ModalTest, ModalFormBlocksTheCallerUntilHidden) {
    MainForm& main = tk::form<MainForm>();
    EXPECT_EQ(main.log, "open;");
    EXPECT_TRUE(tk::form<Dialog>().Field.HasFocus());
    h.type("x");
    EXPECT_EQ(tk::form<Dialog>().Field.Text(), "x");
    EXPECT_EQ(main.Namebox.Text(), "");
    // A click on the main form is refused with a beep while the dialog is modal.
    h.clearTones();
    // Screen row 2 is client row 0 of the main form, where Namebox lies; the dialog only starts at
    // screen row 6. The single tone is the refusal, since the earlier ones were cleared.
    h.click(2, 15);
    EXPECT_EQ(h.tones().size(), 1u);
    EXPECT_TRUE(tk::form<Dialog>().Field.HasFocus());
    // The access key of Closebutton hides the dialog, which lets ShowModal return and the waiting
    // handler add "back;".
    h.press(dos::key::alt('C'));
    EXPECT_EQ(main.log, "open;back;");
    EXPECT_TRUE(tk::isLoaded<Dialog>());  // hidden, still loaded
    EXPECT_TRUE(main.Openbutton.HasFocus());
}

TEST_F(ModalTest, MessageBoxInsideAModalFormReturnsToTheRightFocus) {
    Dialog& dialog = tk::form<Dialog>();
    h.press(Tab);  // Askbutton
    h.press(Enter);
    ASSERT_TRUE(h.openMessage());  // three loops deep: main, dialog, message box
    EXPECT_EQ(h.openMessage()->text, "Sure?");
    EXPECT_EQ(h.openMessage()->buttons, tk::MbYesNoCancel);
    EXPECT_TRUE(h.shows("Question"));
    h.press('n');
    EXPECT_FALSE(h.openMessage());
    EXPECT_EQ(dialog.answers, std::vector<int>{tk::IdNo});
    EXPECT_TRUE(dialog.Askbutton.HasFocus());  // back on the button that asked
    EXPECT_EQ(tk::form<MainForm>().log, "open;");
    // The focus is still on Askbutton, so Enter asks a second time without another Tab.
    h.press(Enter);
    h.press('y');  // Yes unloads the dialog: its modal show ends
    EXPECT_FALSE(tk::isLoaded<Dialog>());
    EXPECT_EQ(tk::form<MainForm>().log, "open;back;");
    EXPECT_TRUE(tk::form<MainForm>().Openbutton.HasFocus());
    ASSERT_EQ(h.messages().size(), 2u);
    EXPECT_EQ(h.messages()[0].result, tk::IdNo);
    EXPECT_EQ(h.messages()[1].result, tk::IdYes);
}

TEST_F(ModalTest, EndingTheProgramUnwindsEveryLoop) {
    // Ending the program makes ShowModal return to Openbutton_Click, which still runs its last
    // line; that is why "back;" is in the log although nobody closed the dialog.
    h.run([] { tk::end(3); });
    EXPECT_FALSE(h.running());
    EXPECT_EQ(tk::form<MainForm>().log, "open;back;");
}

}  // namespace
