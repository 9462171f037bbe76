// The destination entry: its keys, its tone and what it leaves on the screen.
#include <gtest/gtest.h>

#include "installer/enter_directory.h"
#include "installer/state.h"
#include "tests/installer/placo_fixture.h"

namespace placo::test {
namespace {

// EnterDirectory() is called directly here, without Run(), so both pages are set to 0, the page
// whose cells the tests read. The base SetUp() comes first because it installs con_ as the
// program's console.
class EnterDirectoryTest : public PlacoTest {
  protected:
    void SetUp() override {
        PlacoTest::SetUp();
        con_.setActivePage(0);
        con_.setVisualPage(0);
    }
};

// All rows share one console. Tones are cleared before each row, and the check for no pending keys
// proves that one row's input cannot leak into the next.
TEST_F(EnterDirectoryTest, KeyTable) {
    using namespace dos::key;
    struct Case {
        const char* what;
        std::vector<int> keys;
        std::string entry;
        int tones500;
    };
    // The index wraps after 26 letters, so i = 29 gives 'a' + 3 = 'd' and the expected entry ends
    // in ABCD.
    std::vector<int> thirty;
    for (int i = 0; i < 30; ++i) {
        thirty.push_back('a' + i % 26);
    }
    std::vector<int> thirtyOne = thirty;
    thirtyOne.push_back('q');
    std::vector<int> full = thirty;
    full.push_back(Enter);
    // The 'q' is character 31: it clears the field and is itself dropped. The 'z' then starts a
    // fresh entry, so the result is "Z" and not "QZ".
    std::vector<int> over = thirtyOne;
    over.insert(over.end(), {'z', Enter});

    const std::vector<Case> cases = {
        {"letters upper-cased", {'c', ':', '\\', 'p', 'r', 'o', 'g', Enter}, "C:\\PROG", 0},
        {"Enter alone", {Enter}, "", 0},
        {"Backspace takes back", {'a', 'b', Backspace, Enter}, "A", 0},
        {"Backspace on empty: tone, fresh entry", {Backspace, 'x', Enter}, "X", 1},
        {"Backspace past the start", {'a', Backspace, Backspace, 'b', Enter}, "B", 1},
        {"Tab clears", {'a', 'b', Tab, 'c', 'd', Enter}, "CD", 0},
        {"thirty characters fit", full, std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZABCD"), 0},
        {"the 31st clears with the tone", over, "Z", 1},
        {"keys without a character are ignored",
         {'a', Left, F1, Home, Delete, alt('X'), 1, 'b', Enter},
         "AB",
         0},
        {"CP437 bytes are kept", {'a', 0x84, Enter}, "A\x84", 0},
    };
    for (const Case& c : cases) {
        con_.clearTones();
        for (int k : c.keys) {
            con_.pushKey(k);
        }
        EXPECT_EQ(EnterDirectory(), c.entry) << c.what;
        int tones = 0;
        for (const auto& t : con_.tones()) {
            EXPECT_EQ(t, (dos::VirtualConsole::Tone{500, dos::kTickMs})) << c.what;
            ++tones;
        }
        EXPECT_EQ(tones, c.tones500) << c.what;
        EXPECT_EQ(con_.pending(), 0u) << c.what;
    }
}

// Each look runs once the typed keys are used up. Four characters from column 39 leave the cursor
// at 43, and Backspace blanks the last cell and moves it to 42. Tab blanks the whole field,
// returns its colour from 14 to 15 and puts the cursor back at 39.
TEST_F(EnterDirectoryTest, EchoAndCursor) {
    keys("d:\\x");
    stage(
        [&] {
            EXPECT_TRUE(shows(0, 10, 39, "D:\\X", 14, 5));
            EXPECT_EQ(con_.cursorRow(), 10);
            EXPECT_EQ(con_.cursorCol(), 43);
            EXPECT_EQ(con_.cursorShape(), dos::CursorShape::Block);
            EXPECT_TRUE(con_.cursorVisible());
        },
        {dos::key::Backspace});
    stage(
        [&] {
            EXPECT_TRUE(shows(0, 10, 39, "D:\\ ", 14, 5));
            EXPECT_EQ(con_.cursorCol(), 42);
        },
        {dos::key::Tab});
    stage(
        [&] {
            EXPECT_TRUE(shows(0, 10, 39, std::string(31, ' '), 15, 5));
            EXPECT_EQ(con_.cursorCol(), 39);
        },
        {dos::key::Enter});
    EXPECT_EQ(EnterDirectory(), "");
    // The normal cursor again after Enter: a visible underline.
    EXPECT_EQ(con_.cursorShape(), dos::CursorShape::Underline);
    EXPECT_TRUE(con_.cursorVisible());
}

TEST_F(EnterDirectoryTest, TheThirtyFirstCharacterWipesTheField) {
    keys(std::string(31, 'w'));
    stage(
        [&] {
            EXPECT_TRUE(shows(0, 10, 39, std::string(31, ' '), 15, 5));
            EXPECT_EQ(con_.cursorCol(), 39);
        },
        "\r");
    EXPECT_EQ(EnterDirectory(), "");
}

// Esc leaves EnterDirectory() by an EndProgram exception even with text already typed.
// ADD_FAILURE() is needed because a normal return would otherwise let the test pass.
TEST_F(EnterDirectoryTest, EscEndsTheRun) {
    keys("ab");
    key(dos::key::Esc);
    try {
        EnterDirectory();
        ADD_FAILURE() << "Esc did not end the run";
    } catch (const EndProgram& e) {
        EXPECT_EQ(e.status(), 0);
    }
}

}  // namespace
}  // namespace placo::test
