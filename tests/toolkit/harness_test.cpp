// The harness itself: failures of the program thread surface in the test, a program left
// waiting deep in modal loops is unwound, and every test starts with no form loaded.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/support/harness.h"
#include "toolkit/toolkit.h"

namespace {

// Checks the harness with a form whose one button throws when pressed. Failures on the program's
// side have to reach the test as ordinary gtest failures, and destroying a harness has to end
// whatever the program was waiting in. Several tests put the harness in an inner block for this
// reason: its destructor must have run before the checks that follow.
class Plain : public tk::Form {
  public:
    Plain() : Form("Plain", "Plain", {5, 5, 10, 30}) {
        Gobutton.Click = [] { throw std::runtime_error("handler broke"); };
    }
    tk::CommandButton Gobutton{
        *this, "Gobutton", {.top = 1, .left = 1, .height = 1, .width = 8, .caption = "&Go"}};
};

TEST(HarnessTest, AnExceptionOnTheProgramThreadFailsTheTestWithItsMessage) {
    // The macro wants exactly one non-fatal failure containing the given text, and it only sees
    // failures raised on the calling thread, so the harness must carry the exception over from the
    // program thread.
    EXPECT_NONFATAL_FAILURE(
        {
            korvtest::Harness h;
            h.show<Plain>();
            h.press(dos::key::Enter);
        },
        "handler broke");
}

TEST(HarnessTest, InputAfterTheProgramEndedIsReported) {
    EXPECT_NONFATAL_FAILURE(
        {
            korvtest::Harness h;
            h.start([] {});
            h.press(dos::key::Enter);
        },
        "not running");
}

TEST(HarnessTest, ProgramWaitingInNestedDialogsIsUnwoundAtTheEnd) {
    {
        korvtest::Harness h;
        h.show<Plain>();
        // The first box keeps waiting while the next run() is carried out inside its loop, so the
        // input box opens on top of it. Unwinding must leave this lambda without going on after
        // MsgBox, or ADD_FAILURE fails the test.
        h.run([] {
            tk::MsgBox("outer", tk::MbOkCancel);
            ADD_FAILURE() << "the outer box returned";
        });
        h.run([] { tk::InputBox("inner"); });
        ASSERT_TRUE(h.openMessage());
        EXPECT_EQ(h.openMessage()->text, "inner");
        EXPECT_TRUE(h.running());
    }
    EXPECT_FALSE(tk::isLoaded<Plain>());
    EXPECT_FALSE(tk::openDialog());
}

TEST(HarnessTest, EachHarnessStartsWithoutForms) {
    {
        korvtest::Harness h;
        h.show<Plain>();
        EXPECT_TRUE(tk::isLoaded<Plain>());
    }
    korvtest::Harness h;
    EXPECT_FALSE(tk::isLoaded<Plain>());
    EXPECT_TRUE(tk::zOrder().empty());
    EXPECT_EQ(tk::screen().desktopFillChar, tk::Scheme{}.desktopFillChar);
}

TEST(HarnessTest, DataDirectoryIsTheWorkingDirectoryAndTheDateIsFixed) {
    korvtest::Harness h(dos::DateTime{1995, 5, 1, 0, 0, 0});
    // Written in upper case and looked up in lower case: the lookup has to find the harness
    // directory and ignore case.
    h.dir().write("CLIENT.DAT", "x");
    EXPECT_TRUE(dos::files().exists("client.dat"));
    EXPECT_EQ(dos::now().year, 1995);
    EXPECT_EQ(dos::now().month, 5);
}

}  // namespace
