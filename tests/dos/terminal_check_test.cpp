// The terminal types a program refuses before it starts, and the one-line form of a report.
#include <gtest/gtest.h>

#include <string>

#include "dos/terminal_check.h"

namespace dos {
namespace {

// The says column both picks the branch and gives the expected text: an empty string expects no
// problem at all, anything else must stand at the very start of the message, with the advice to
// set TERM somewhere after it.
TEST(TerminalTypeProblem, RefusedTypesAreNamedWithWhatToDo) {
    struct Case {
        const char* term;  // nullptr: TERM unset
        const char* says;  // empty: the type can be used
    };
    const Case cases[] = {
        {nullptr, "the terminal type is not set"},
        {"", "the terminal type is not set"},
        {"dumb", "cannot use the terminal type 'dumb': it cannot place the cursor"},
        {"foo", "cannot use the terminal type 'foo': this machine does not know it"},
        {"xterm-256color", ""},
        {"vt100", ""},
        {"linux", ""},
    };
    for (const Case& c : cases) {
        // A null term is replaced by a label here because a C string pointer must not be null when
        // it is turned into text.
        SCOPED_TRACE(c.term == nullptr ? "(unset)" : c.term);
        const auto problem = terminalTypeProblem(c.term);
        if (*c.says == '\0') {
            EXPECT_FALSE(problem) << *problem;
            continue;
        }
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->find(c.says), 0u) << *problem;
        EXPECT_NE(problem->find("set TERM to"), std::string::npos) << *problem;
        EXPECT_NE(problem->find("xterm-256color"), std::string::npos) << *problem;
    }
}

TEST(TerminalTypeProblem, AHostileTypeIsShownWithoutControlsAndCut) {
    // The x run is longer than the message may show, so "end" can appear only if the cut fails.
    // Escape and newline each turn into one blank, which gives 'foo [2J x in the message.
    const std::string term = "foo\x1b[2J\n" + std::string(200, 'x') + "end";
    const auto problem = terminalTypeProblem(term.c_str());
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->find_first_of("\x1b\n"), std::string::npos) << *problem;
    EXPECT_NE(problem->find("'foo [2J x"), std::string::npos) << *problem;
    EXPECT_EQ(problem->find("end"), std::string::npos) << *problem;
    EXPECT_EQ(problem->find(std::string(100, 'x')), std::string::npos) << *problem;
    EXPECT_NE(problem->find("xxx...'"), std::string::npos) << *problem;
}

TEST(OneLine, ControlCharactersBecomeBlanks) {
    // One blank replaces one control character, so CR and Tab together leave two. Bytes from 0x80
    // up are text and stay.
    EXPECT_EQ(oneLine("a\nb\r\tc\x1b[m\x7f"), "a b  c [m ");
    EXPECT_EQ(oneLine("Disk full: \xe9t\xe9"), "Disk full: \xe9t\xe9");
}

}  // namespace
}  // namespace dos
