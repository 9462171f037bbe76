// The command tail: which tails start the configuration editor.
#include <gtest/gtest.h>

#include "installer/command_tail.h"

namespace placo::test {
namespace {

// Checks that the arguments, joined with blanks, select the editor only when the whole tail is the
// word setup, whatever its case and with leading blanks allowed. SET and UP as two arguments
// become "SET UP", so they do not match.
TEST(CommandTail, SelectsTheEditorOnlyForTheWordSetup) {
    struct Case {
        std::vector<std::string> args;
        bool setup;
    };
    const std::vector<Case> cases = {
        {{"SETUP"}, true},         {{"setup"}, true},   {{"SetUp"}, true},
        {{"   setup"}, true},      {{""}, false},       {{}, false},
        {{"SETUP", "NOW"}, false}, {{"SETUPX"}, false}, {{"SET", "UP"}, false},
        {{"INSTALL"}, false},
    };
    for (const Case& c : cases) {
        std::string tail = CommandTail(c.args);
        EXPECT_EQ(IsSetupTail(tail), c.setup) << "tail \"" << tail << "\"";
    }
}

TEST(CommandTail, JoinsArgumentsWithBlanks) {
    EXPECT_EQ(CommandTail({"SETUP", "NOW"}), "SETUP NOW");
    EXPECT_EQ(CommandTail({}), "");
}

}  // namespace
}  // namespace placo::test
