// List boxes: sorted insertion, selection by program, keys and mouse, the scroll indicator.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "tests/support/harness.h"
#include "toolkit/toolkit.h"

namespace {

using dos::key::Down;
using dos::key::End;
using dos::key::Home;
using dos::key::PgDn;
using dos::key::PgUp;
using dos::key::Up;

// Maximised: client row 0 is screen row 2, client column 0 is screen column 2.
class ListForm : public tk::Form {
  public:
    ListForm() : Form("ListForm", "Lists", {0, 0, 25, 80}) {
        SetWindowState(tk::Maximized);
        // Both handlers read the list when the event arrives, so they record the selection after
        // it has moved, not the one before.
        Names.Click = [this] { clicks.push_back(Names.ListIndex()); };
        Names.DblClick = [this] { doubles.push_back(Names.Text()); };
    }
    // Four lines fit at a time. They lie on screen rows 3-6 and columns 4-23, which are text
    // indexes 3-22; the last of these holds the scroll indicator.
    tk::ListBox Names{
        *this, "Names", {.top = 1, .left = 2, .height = 4, .width = 20, .tabIndex = 0}};
    std::vector<int> clicks;
    std::vector<std::string> doubles;
};

std::vector<std::string> lines(const tk::ListBox& l) {
    std::vector<std::string> out;
    for (int i = 0; i < l.ListCount(); ++i) {
        out.push_back(l.List(i));
    }
    return out;
}

TEST(ListBoxSortTest, NewLineGoesBeforeTheFirstGreaterOrEqualLineIgnoringCase) {
    struct Case {
        std::vector<std::string> added;
        std::vector<std::string> expected;
    };
    // Traced for b, A, c, B: A goes before b, c passes both and lands at the end, and B stops at
    // b, which is equal without case, giving A, B, b, c.
    const Case cases[] = {
        {{"pear", "apple", "fig"}, {"apple", "fig", "pear"}},
        {{"apple", "Apple"}, {"Apple", "apple"}},  // equal: before the one there
        {{"Apple", "apple"}, {"apple", "Apple"}},
        {{"b", "A", "c", "B"}, {"A", "B", "b", "c"}},  // mixed case sorts as one alphabet
        {{"  Zed", "  adams", "  Baker"}, {"  adams", "  Baker", "  Zed"}},
        {{"ab", "a", "abc"}, {"a", "ab", "abc"}},  // a prefix is smaller
    };
    korvtest::Harness h;
    for (const Case& c : cases) {
        // A fresh form for each case, built directly rather than through tk::form, so no lines
        // carry over from the case before.
        ListForm f;
        f.Names.SetSorted(true);
        for (const auto& s : c.added) {
            f.Names.AddItem(s);
        }
        EXPECT_EQ(lines(f.Names), c.expected);
    }
}

// The rule a sorted insert follows, walked line by line: before the first line that is not
// smaller, letters compared without regard to case.
void insertByRule(std::vector<std::string>& lines, const std::string& text) {
    const auto upper = [](std::string s) {
        for (char& c : s) {
            // std::toupper is only defined for unsigned char values and EOF, so a negative char
            // has to be converted first.
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        return s;
    };
    std::size_t at = 0;
    // Stops at the first line that is equal or greater, even if smaller lines follow. With a, C, b
    // in the list, a new B goes to index 1, before C. In a list that is out of order, a search
    // that assumes sorted lines could pick another place.
    while (at < lines.size() && upper(lines[at]) < upper(text)) {
        ++at;
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), text);
}

TEST(ListBoxSortTest, ManyLinesAndLinesPutOutOfOrderFollowTheSameRule) {
    korvtest::Harness h;
    // Client list lines sharing a long prefix, in a shuffled order; then lines put by index
    // or replaced out of order, after which sorted additions still follow the rule.
    std::vector<std::string> added;
    // 7919 and 400 share no factor, so the numbers 0-399 each come up once, in the order 0, 319,
    // 238 and so on. They are compared as text, so 17 sorts before 2.
    for (int i = 0; i < 400; ++i) {
        added.push_back("  HARBOUR " + std::string(i % 2 ? "Trading " : "TRADING ") +
                        std::to_string((i * 7919) % 400));
    }
    struct Step {
        int index;    // -1 sorted; otherwise AddItem at this index
        int replace;  // >= 0: SetList of this line instead
        std::string text;
    };
    // "ZZZ first" at index 0 breaks the order and decides what follows. "  HARBOUR TRADING 17"
    // stops at it and takes index 0. "  HARBOUR TRADING 399" passes that line and takes index 1.
    // "ZZZ" passes both and takes index 2, because it is a prefix of "ZZZ first" and so smaller.
    const Step disorder[] = {
        {0, -1, "ZZZ first"}, {-1, 5, "AAA in the middle"},      {-1, -1, "  HARBOUR TRADING 17"},
        {3, -1, "  harbour"}, {-1, -1, "  HARBOUR TRADING 399"}, {-1, -1, "ZZZ"}};
    ListForm f;
    f.Names.SetSorted(true);
    std::vector<std::string> want;
    for (const std::string& line : added) {
        f.Names.AddItem(line);
        insertByRule(want, line);
    }
    ASSERT_EQ(lines(f.Names), want);
    for (const Step& s : disorder) {
        // The same change is made to the list box and to the plain vector, so the two must agree
        // after every step. The assertion stops at the first difference, since later steps would
        // start from different lists.
        if (s.replace >= 0) {
            f.Names.SetList(s.replace, s.text);
            want[static_cast<std::size_t>(s.replace)] = s.text;
        } else if (s.index >= 0) {
            f.Names.AddItem(s.text, s.index);
            want.insert(want.begin() + s.index, s.text);
        } else {
            f.Names.AddItem(s.text);
            insertByRule(want, s.text);
        }
        ASSERT_EQ(lines(f.Names), want) << s.text;
    }
    // Clear drops the lines but leaves sorting on, and the earlier disorder leaves no trace in
    // where new lines go.
    f.Names.Clear();
    f.Names.AddItem("b");
    f.Names.AddItem("a");
    EXPECT_EQ(lines(f.Names), (std::vector<std::string>{"a", "b"}));
}

TEST(ListBoxSortTest, UnsortedKeepsOrderOfAdditionAndExplicitIndex) {
    korvtest::Harness h;
    ListForm f;
    f.Names.AddItem("pear");
    f.Names.AddItem("apple");
    f.Names.AddItem("fig", 1);
    EXPECT_EQ(lines(f.Names), (std::vector<std::string>{"pear", "fig", "apple"}));
}

class ListBoxTest : public ::testing::Test {
  protected:
    // The list is filled before the form is shown, and no line is selected by that. Seven lines in
    // four rows make scrolling necessary.
    void SetUp() override {
        h.start([] {
            auto& f = tk::form<ListForm>();
            for (const char* s : {"one", "two", "three", "four", "five", "six", "seven"}) {
                f.Names.AddItem(s);
            }
            f.Show();
            tk::run();
        });
    }
    ListForm& form() { return tk::form<ListForm>(); }
    korvtest::Harness h;
};

TEST_F(ListBoxTest, StartsWithNothingSelected) {
    EXPECT_EQ(form().Names.ListIndex(), -1);
    EXPECT_EQ(form().Names.Text(), "");
    EXPECT_EQ(form().Names.ListCount(), 7);
}

TEST_F(ListBoxTest, SettingListIndexRaisesClick) {
    h.run([this] { form().Names.SetListIndex(2); });
    EXPECT_EQ(form().clicks, std::vector<int>{2});
    EXPECT_EQ(form().Names.Text(), "three");
    h.run([this] { form().Names.SetListIndex(-1); });  // clearing raises nothing
    EXPECT_EQ(form().clicks, std::vector<int>{2});
    EXPECT_EQ(form().Names.Text(), "");
}

TEST_F(ListBoxTest, KeysMoveTheSelectionAndEachMoveClicks) {
    struct Case {
        std::vector<int> keys;
        int index;
    };
    // A page is the four visible lines: PgDn goes from -1 to 3 and from 0 to 4, PgUp from 6 to 2.
    const Case cases[] = {
        {{Down}, 0}, {{Down, Down}, 1}, {{Down, Up}, 0},  {{End}, 6},       {{End, Home}, 0},
        {{PgDn}, 3}, {{Down, PgDn}, 4}, {{End, PgUp}, 2}, {{End, Down}, 6},  // stays on the last
                                                                             // line
    };
    for (const Case& c : cases) {
        // Every case starts with no selection and an empty record, so the click checked below can
        // only come from the keys of that case.
        h.run([this] {
            form().Names.SetListIndex(-1);
            form().clicks.clear();
        });
        for (int k : c.keys) {
            h.press(k);
        }
        EXPECT_EQ(form().Names.ListIndex(), c.index);
        EXPECT_FALSE(form().clicks.empty());
    }
}

TEST_F(ListBoxTest, TypedLetterJumpsToTheNextLineStartingWithIt) {
    // The search starts after the selected line: from none to "two", then on to "three", and 's'
    // finds "six" further down.
    h.press('t');
    EXPECT_EQ(form().Names.Text(), "two");
    h.press('t');
    EXPECT_EQ(form().Names.Text(), "three");
    h.press('s');
    EXPECT_EQ(form().Names.Text(), "six");
}

TEST_F(ListBoxTest, ClickSelectsDoubleClickRaisesDblClick) {
    h.click(4, 5);  // client row 1 + second line, screen row 2 + 2
    EXPECT_EQ(form().Names.Text(), "two");
    EXPECT_EQ(form().clicks, std::vector<int>{1});
    h.doubleClick(5, 5);
    EXPECT_EQ(form().Names.Text(), "three");
    EXPECT_EQ(form().doubles, std::vector<std::string>{"three"});
}

TEST_F(ListBoxTest, ScrollsToKeepTheSelectionShownWithAScrollIndicator) {
    EXPECT_EQ(h.row(3).substr(3, 5), "one  ");
    EXPECT_EQ(static_cast<unsigned char>(h.row(3)[22]), 30);  // up arrow of the indicator
    EXPECT_EQ(static_cast<unsigned char>(h.row(6)[22]), 31);
    h.press(End);
    EXPECT_EQ(form().Names.TopIndex(), 3);
    EXPECT_EQ(h.row(3).substr(3, 5), "four ");
    EXPECT_EQ(h.row(6).substr(3, 5), "seven");
}

TEST_F(ListBoxTest, RemoveItemKeepsTheSelectionOnItsLine) {
    h.run([this] { form().Names.SetListIndex(3); });  // "four"
    // Removing a line above the selection moves its index from 3 to 2 while the text stays "four".
    // Removing the selected line itself leaves nothing selected.
    h.run([this] { form().Names.RemoveItem(0); });
    EXPECT_EQ(form().Names.Text(), "four");
    h.run([this] { form().Names.RemoveItem(form().Names.ListIndex()); });
    EXPECT_EQ(form().Names.ListIndex(), -1);
    h.run([this] {
        while (form().Names.ListCount() > 0) {
            form().Names.RemoveItem(0);
        }
    });
    EXPECT_EQ(form().Names.ListCount(), 0);
    EXPECT_EQ(h.row(3).substr(3, 5), "     ");
}

}  // namespace
