// The help text shipped beside the program (data/KORV.HLP), read through the main form's Help
// entries into the help viewer.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/jobs/main_menu_fixture.h"
#include "utilities/help_viewer.h"

namespace {

using korvtest::MenuTest;

// Reads the help text from the source tree, so the tests check the file that is shipped and not a
// copy. The directory comes from KORV_SOURCE_DIR if that is set. A file that cannot be opened
// gives an empty text, which the first test reports.
std::string shippedHelpText() {
    std::filesystem::path source;
    if (const char* dir = std::getenv("KORV_SOURCE_DIR")) {
        source = dir;
    } else {
        // Three steps up: from the file to tests/jobs, to tests, and to the root that holds data.
        source = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
    }
    // Opened as binary so that the CR LF pairs arrive unchanged on every platform.
    std::ifstream in(source / "data" / "KORV.HLP", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ShippedHelpText, IsPlainTextInCrLfLinesThatFitTheViewer) {
    const std::string text = shippedHelpText();
    ASSERT_FALSE(text.empty()) << "data/KORV.HLP not found";
    // With a line end at the very end, the search in the loop finds one for each line, the last
    // included.
    ASSERT_EQ(text.substr(text.size() - 2), "\r\n");
    int starts = 0;
    std::size_t pos = 0;
    int lineNo = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find("\r\n", pos);
        ASSERT_NE(end, std::string::npos);
        const std::string line = text.substr(pos, end - pos);
        ++lineNo;
        for (char ch : line) {
            // This also refuses tabs and a CR or LF standing alone, which would otherwise be taken
            // as part of a line.
            ASSERT_TRUE(ch >= 32 && ch < 127) << "line " << lineNo << ": " << line;
        }
        EXPECT_LE(line.size(), 69u) << "line " << lineNo << " is wider than the viewer";
        // A section starts at a line whose first character after any blanks is <. The seven are
        // the four that the Help menu opens and the three that other forms ask for by topic
        // number.
        const std::size_t first = line.find_first_not_of(' ');
        if (first != std::string::npos && line[first] == '<') {
            ++starts;
        }
        pos = end + 2;
    }
    EXPECT_EQ(starts, 7);
}

// Puts the shipped text where the program looks for it and connects the Help entries to the viewer
// form.
class HelpTextTest : public MenuTest {
  protected:
    HelpTextTest() {
        h.dir().write("KORV.HLP", shippedHelpText());
        boxes::links().showHelpViewer = [] { tk::form<Docs>().Show(); };
    }
    std::string viewerText() { return tk::form<Docs>().Text1.Text(); }
    void closeViewer() {
        // The viewer is unloaded, not just hidden, so that finding it loaded in the next round
        // shows that the entry opened it again.
        h.run([] { tk::unload<Docs>(); });
    }
};

TEST_F(HelpTextTest, EachHelpEntryShowsItsOwnSection) {
    struct Case {
        char item;
        const char* heading;
        const char* nextHeading;  // of the section after it, not shown
    };
    const Case cases[] = {
        {'G', " GENERAL USE\r", " JOB INPUT\r"},
        {'J', " JOB INPUT\r", " THE CLIENT LIST\r"},
        {'R', " REPORTS\r", " JOB FILES"},
        {'F', " JOB FILES, COMPRESSION AND BACKUPS\r", "Korvane help text"},
    };
    show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        choose('H', c.item);
        ASSERT_TRUE(tk::isLoaded<Docs>());
        const std::string text = viewerText();
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // section begins with its heading. The viewer ends lines with CR alone, although the file
        // has CR LF.
        EXPECT_EQ(text.rfind(c.heading, 0), 0u) << text.substr(0, 80);
        EXPECT_EQ(text.find(c.nextHeading), std::string::npos);
        EXPECT_EQ(text.find("\r>"), std::string::npos);  // ends before the end line
        closeViewer();
    }
    EXPECT_TRUE(h.messages().empty());
}

TEST_F(HelpTextTest, TheSectionsOfTheOtherFormsAreThereToo) {
    struct Case {
        int topic;
        const char* heading;
    };
    const Case cases[] = {
        {3, " THE CLIENT LIST\r"},
        {4, " SELECTING JOB FILES\r"},
        {5, " BILLING RUNS AND INVOICES\r"},
    };
    show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.topic);
        h.run([&c] {
            // The viewer takes file and topic from the shared state, so both are set before
            // Show(). Setting them by hand stands for the forms that have no entry in this menu.
            core::appState().HelpFileName = "KORV.HLP";
            core::appState().HelpTopic = static_cast<std::int16_t>(c.topic);
            tk::form<Docs>().Show();
        });
        EXPECT_EQ(viewerText().rfind(c.heading, 0), 0u) << viewerText().substr(0, 80);
        closeViewer();
    }
}

TEST_F(HelpTextTest, TheFilesSectionExplainsWhatCompressionDoesToClientNumbers) {
    show();
    choose('H', 'F');
    const std::string text = viewerText();
    // Each phrase has to stand within one line of the text; wrapping the lines differently puts a
    // CR into it and the search fails.
    EXPECT_NE(text.find("Compress Datafile"), std::string::npos);
    EXPECT_NE(text.find("new, smaller client number"), std::string::npos);
    EXPECT_NE(text.find("keep the old numbers"), std::string::npos);
}

TEST_F(HelpTextTest, TheUnratedLimitIsTheOneTheBillingRunUses) {
    // A total is unrated when it rounds (halves to even) to less than 1: 0.50 counts, 0.75
    // does not, so "below one dollar" would mislead the operator.
    struct Case {
        int topic;
        const char* words;
    };
    // The second phrase contains a line break and the blank that begins the next line, so it
    // depends on how that section is wrapped.
    const Case cases[] = {{2, "empty, 0.50 or less"}, {5, "empty,\r 0.50 or less"}};
    show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.topic);
        h.run([&c] {
            core::appState().HelpFileName = "KORV.HLP";
            core::appState().HelpTopic = static_cast<std::int16_t>(c.topic);
            tk::form<Docs>().Show();
        });
        const std::string text = viewerText();
        EXPECT_NE(text.find(c.words), std::string::npos) << text;
        EXPECT_EQ(text.find("below one"), std::string::npos);
        closeViewer();
    }
}

}  // namespace
