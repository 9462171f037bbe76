// Moving between the shown windows from the keyboard: F6 and Shift+F6 step through them, each
// window keeps the box it had the focus in, and a modal form or a message box holds them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/harness.h"
#include "toolkit/toolkit.h"

namespace {

using dos::key::F6;
using dos::key::ShiftF6;

// A window with two boxes; N tells the windows apart.
template <int N>
class Window : public tk::Form {
  public:
    Window() : Form("Window" + std::to_string(N), "Window " + std::to_string(N), place()) {
        First.KeyPress = [this](int& key) { keys.push_back(key); };
        Second.KeyPress = [this](int& key) { keys.push_back(key); };
    }
    static tk::Rect place() {
        // The first one fills the screen; the others lie over it, apart from each other.
        if (N == 1) {
            return {0, 0, 25, 80};
        }
        return {N == 2 ? 14 : 3, N == 2 ? 0 : 40, 9, 32};
    }
    tk::TextBox First{
        *this, "First", {.top = 0, .left = 1, .height = 1, .width = 20, .tabIndex = 0}};
    tk::TextBox Second{
        *this, "Second", {.top = 2, .left = 1, .height = 1, .width = 20, .tabIndex = 1}};
    std::vector<int> keys;  // what the boxes' KeyPress saw
};

using A = Window<1>;
using B = Window<2>;
using C = Window<3>;

class Modal : public tk::Form {
  public:
    Modal() : Form("Modal", "Modal", {8, 20, 8, 40}) {}
    tk::TextBox Field{
        *this, "Field", {.top = 0, .left = 1, .height = 1, .width = 20, .tabIndex = 0}};
};

class WindowSwitchTest : public ::testing::Test {
  protected:
    // A, B and C shown in that order (C in front); B's focus was left in its second box.
    void SetUp() override {
        h.start([] {
            tk::form<A>().Show();
            tk::form<B>().Show();
            tk::form<B>().Second.SetFocus();
            tk::form<C>().Show();
            tk::run();
        });
    }
    std::vector<tk::TextBox*> boxes() {
        return {&tk::form<A>().First,  &tk::form<A>().Second, &tk::form<B>().First,
                &tk::form<B>().Second, &tk::form<C>().First,  &tk::form<C>().Second};
    }
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (tk::TextBox* b : boxes()) {
            out.push_back(b->Text());
        }
        return out;
    }
    korvtest::Harness h;
};

struct SwitchCase {
    const char* name;
    std::vector<int> keys;
    const char* front;               // the caption of the window in front afterwards
    std::size_t box;                 // index into boxes(): where typing goes afterwards
    std::vector<std::string> order;  // captions, back to front
};

TEST_F(WindowSwitchTest, F6AndShiftF6StepThroughTheWindowsAndTypingFollows) {
    const SwitchCase cases[] = {
        {"F6 brings the window at the back",
         {F6},
         "Window 1",
         0,
         {"Window 2", "Window 3", "Window 1"}},
        {"a second F6 the next, with its second box",
         {F6, F6},
         "Window 2",
         3,
         {"Window 3", "Window 1", "Window 2"}},
        {"three F6 come round to the first front",
         {F6, F6, F6},
         "Window 3",
         4,
         {"Window 1", "Window 2", "Window 3"}},
        {"Shift+F6 sends the front one to the back",
         {ShiftF6},
         "Window 2",
         3,
         {"Window 3", "Window 1", "Window 2"}},
        {"Shift+F6 twice", {ShiftF6, ShiftF6}, "Window 1", 0, {"Window 2", "Window 3", "Window 1"}},
        {"Shift+F6 undoes F6", {F6, ShiftF6}, "Window 3", 4, {"Window 1", "Window 2", "Window 3"}},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Back to A, B, C with every box empty.
        h.run([] {
            tk::form<A>().Show();
            tk::form<B>().Show();
            tk::form<C>().Show();
            for (auto* f : std::vector<tk::Form*>{&tk::form<A>(), &tk::form<B>(), &tk::form<C>()}) {
                for (tk::Control* ctl : f->controls()) {
                    if (auto* box = dynamic_cast<tk::TextBox*>(ctl)) {
                        box->SetText("");
                    }
                }
            }
        });
        for (int k : c.keys) {
            h.press(k);
        }
        std::vector<std::string> order;
        for (tk::Form* f : tk::zOrder()) {
            order.push_back(f->Caption());
        }
        EXPECT_EQ(order, c.order);
        ASSERT_NE(tk::activeForm(), nullptr);
        EXPECT_EQ(tk::activeForm()->Caption(), c.front);
        h.type("xy");
        std::vector<std::string> want(6, "");
        want[c.box] = "xy";
        EXPECT_EQ(texts(), want);
        EXPECT_TRUE(h.shows(std::string(c.front))) << h.screenText();
        EXPECT_TRUE(h.shows("xy")) << h.screenText();  // typed into the window in front
    }
    // The boxes' handlers saw the typing and none of the window keys.
    for (const auto* keys : {&tk::form<A>().keys, &tk::form<B>().keys, &tk::form<C>().keys}) {
        for (int k : *keys) {
            EXPECT_TRUE(k == 'x' || k == 'y') << k;
        }
    }
}

TEST_F(WindowSwitchTest, TheFullScreenWindowCoversTheOthersWhenBroughtToTheFront) {
    EXPECT_TRUE(h.shows("Window 2"));
    EXPECT_TRUE(h.shows("Window 3"));
    h.press(F6);
    EXPECT_TRUE(h.shows("Window 1"));
    EXPECT_FALSE(h.shows("Window 2")) << h.screenText();
    EXPECT_FALSE(h.shows("Window 3")) << h.screenText();
    h.press(ShiftF6);
    EXPECT_TRUE(h.shows("Window 3"));
}

TEST_F(WindowSwitchTest, AModalFormOrAMessageBoxHoldsTheWindowsWhereTheyAre) {
    const std::vector<tk::Form*> before = tk::zOrder();
    h.run([] { tk::form<Modal>().ShowModal(); });
    h.press({F6, ShiftF6, F6});
    EXPECT_EQ(tk::activeForm(), &tk::form<Modal>());
    h.type("m");
    EXPECT_EQ(tk::form<Modal>().Field.Text(), "m");
    h.run([] { tk::form<Modal>().Hide(); });
    EXPECT_EQ(tk::zOrder(), before);
    EXPECT_EQ(texts(), std::vector<std::string>(6, ""));

    h.run([] { tk::MsgBox("Saved", tk::MbOk, "Note"); });
    ASSERT_TRUE(h.openMessage());
    h.press({F6, ShiftF6});
    ASSERT_TRUE(h.openMessage());
    EXPECT_TRUE(h.shows("Saved"));
    h.press(dos::key::Enter);
    EXPECT_FALSE(h.openMessage());
    EXPECT_EQ(tk::zOrder(), before);

    // Closed again, F6 moves on as before.
    h.press(F6);
    EXPECT_EQ(tk::activeForm(), &tk::form<A>());
}

TEST(WindowSwitchAlone, OneWindowStaysWithItsFocus) {
    korvtest::Harness h;
    h.show<A>();
    h.press(dos::key::Tab);
    h.press({F6, ShiftF6});
    h.type("z");
    EXPECT_EQ(tk::form<A>().Second.Text(), "z");
    EXPECT_EQ(tk::form<A>().First.Text(), "");
}

}  // namespace
