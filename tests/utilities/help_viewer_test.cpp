// The help viewer: sections of KORV.HLP shown from the Help menus, printed, closed.
#include <string>
#include <vector>

#include "boxes/help_topic.h"
#include "dos/devices.h"
#include "tests/utilities/utilities_fixture.h"
#include "utilities/help_viewer.h"

namespace {

// Seven sections; the last has no end line.
const std::string kSevenSections =
    "Korvane help text\r\n"
    "<1 General\r\n"
    "Welcome to Korvane.\r\n"
    "   Indented three blanks.\r\n"
    ">\r\n"
    "lines between sections are not shown\r\n"
    "<\r\n"
    "Job input: type the client number and press Enter.\r\n"
    "  > an end line with blanks before it\r\n"
    "   <3 client list: this text after the start mark is not shown\r\n"
    "Client list: choose a client.\r\n"
    ">\r\n"
    "<4\r\n"
    "Billing selection.\r\n"
    ">\r\n"
    "<5\r\n"
    "Section five.\r\n"
    ">\r\n"
    "<6\r\n"
    "Reports: billing and courier.\r\n"
    ">\r\n"
    "<7\r\n"
    "File help without its end line.\r\n";

// Bare start marks without numbers, and one section fewer than the topic 4 asked of it.
const std::string kThreeSections = "<\r\none\r\n>\r\n<\r\ntwo\r\n>\r\n<\r\nthree\r\n>\r\n";

constexpr int kTitleRow = 5;  // Docs: title bar, menu bar, then the text from row 7, column 5
constexpr int kTextRow = 7;
constexpr int kTextCol = 5;

// Works the help viewer as the operator does, through the menus, and compares the text box's
// contents with what the screen shows. Most tests first write a KORV.HLP into the test directory,
// since the viewer reads its section from there when it is loaded.
class DocsTest : public korvtest::UtilitiesTest {
  protected:
    // Loaded and visible is not enough: a viewer behind the main form is both. The title on its
    // row tells whether it is in front.
    bool docsShown() const {
        return tk::isLoaded<Docs>() && tk::form<Docs>().Visible() &&
               h.row(kTitleRow).find("Information") != std::string::npos;
    }
    // The whole text, with each line closed by a lone carriage return, although the file ends its
    // lines with CR and LF.
    std::string docsText() const { return tk::form<Docs>().Text1.Text(); }
    std::string textLine(int i) const { return h.row(kTextRow + i).substr(kTextCol - 1, 69); }
    void exitDocs() { choose('F', 'X'); }
    // Brings the main form to the front, as a click on its title does.
    void backToMain() { h.click(1, 2); }
};

// The letters G, J, R and F of the Help menu lead to sections 1, 2, 6 and 7. Section 2 starts with
// a bare "<", so a number after the mark is not needed to find it.
TEST_F(DocsTest, EachHelpEntryOfTheMainFormShowsItsSection) {
    struct Case {
        char item;
        std::string text;
        std::vector<std::string> lines;  // the first lines of the text box on the screen
    };
    // The text stops before the end line, which may have blanks before it and words after it. A
    // section that runs to the end of the file without one gives no text at all, not the lines
    // read so far.
    const Case cases[] = {
        {'G',
         "Welcome to Korvane.\r   Indented three blanks.\r",
         {"Welcome to Korvane.", "   Indented three blanks.", ""}},
        {'J',
         "Job input: type the client number and press Enter.\r",
         {"Job input: type the client number and press Enter.", ""}},
        {'R', "Reports: billing and courier.\r", {"Reports: billing and courier.", ""}},
        {'F', "", {""}},  // section 7 has no end line
    };
    h.dir().write("KORV.HLP", kSevenSections);
    showMain();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        choose('H', c.item);
        ASSERT_TRUE(docsShown()) << h.screenText();
        EXPECT_EQ(docsText(), c.text);
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            // The screen row is padded with blanks to 69 columns, so an expected line must not be
            // longer than that. The empty last entry checks that the row after the text is blank.
            EXPECT_EQ(textLine(static_cast<int>(i)),
                      c.lines[i] + std::string(69 - c.lines[i].size(), ' '));
        }
        // The name is held padded to twelve characters, yet it finds the file written above
        // without the blanks.
        EXPECT_EQ(app().HelpFileName.str(), "KORV.HLP    ");
        exitDocs();
        EXPECT_FALSE(tk::isLoaded<Docs>());
        EXPECT_TRUE(h.messages().empty());
    }
}

TEST_F(DocsTest, TheClientListAndBillingSectionsFollowTheirStartLines) {
    struct Case {
        int topic;
        const char* text;
    };
    h.dir().write("KORV.HLP", kSevenSections);
    showMain();
    for (const Case& c : {Case{3, "Client list: choose a client.\r"},
                          Case{4, "Billing selection.\r"}, Case{5, "Section five.\r"}}) {
        SCOPED_TRACE(c.topic);
        // Calls the help box directly with the topic number. The title matters only when the file
        // is missing, so any will do here.
        h.run([&c] { boxes::ShowHelp(c.topic, "Error"); });
        ASSERT_TRUE(docsShown()) << h.screenText();
        EXPECT_EQ(docsText(), c.text);
        exitDocs();
    }
}

TEST_F(DocsTest, ASectionTheFileDoesNotHoldGivesAnEmptyViewer) {
    h.dir().write("korv.hlp", kThreeSections);  // found whatever the case of its name
    showMain();
    // Topic 4 of a file with three sections: the file exists, so the viewer opens empty and no
    // message comes up.
    h.run([] { boxes::ShowHelp(4, "File Error"); });
    ASSERT_TRUE(docsShown()) << h.screenText();
    EXPECT_EQ(docsText(), "");
    EXPECT_EQ(textLine(0), std::string(69, ' '));
    EXPECT_TRUE(h.messages().empty());
}

TEST_F(DocsTest, AMissingHelpFileIsToldWithTheCallersTitle) {
    showMain();
    struct Case {
        int topic;
        const char* title;
    };
    for (const Case& c : {Case{3, "Error"}, Case{4, "File Error"}}) {
        SCOPED_TRACE(c.title);
        h.run([&c] { boxes::ShowHelp(c.topic, c.title); });
        const tk::Dialog d = answer();
        // The message shows the name with its padding, the four blanks before the bracket.
        EXPECT_EQ(d.text, "Help file [KORV.HLP    ] missing");
        EXPECT_EQ(d.title, c.title);
        EXPECT_FALSE(tk::isLoaded<Docs>());
    }
    // From the main form's Help menu the same message carries the title "Error!".
    choose('H', 'G');
    const tk::Dialog d = answer();
    EXPECT_EQ(d.text, "Help file [KORV.HLP    ] missing");
    EXPECT_EQ(d.title, "Error!");
    EXPECT_FALSE(tk::isLoaded<Docs>());
}

TEST_F(DocsTest, AViewerStillOpenIsOnlyShownAgain) {
    h.dir().write("KORV.HLP", kSevenSections);
    showMain();
    choose('H', 'G');
    ASSERT_TRUE(docsShown());
    backToMain();
    // Still loaded, but the main form now covers its title row.
    EXPECT_FALSE(docsShown());
    choose('H', 'J');
    ASSERT_TRUE(docsShown()) << h.screenText();
    // Section 2 was asked for, but the open viewer keeps section 1: the file is read on loading,
    // not on showing.
    EXPECT_EQ(docsText(), "Welcome to Korvane.\r   Indented three blanks.\r");

    // Closed and asked for again, it reads the new section.
    exitDocs();
    choose('H', 'J');
    ASSERT_TRUE(docsShown());
    EXPECT_EQ(docsText(), "Job input: type the client number and press Enter.\r");
}

TEST_F(DocsTest, PrintSendsEachLineOfTheSectionToThePortOfPrinterPort) {
    h.dir().write("KORV.HLP", kSevenSections);
    app().PrinterPort = "LPT2";
    showMain();
    choose('H', 'G');
    choose('F', 'P');
    EXPECT_TRUE(h.messages().empty());
    EXPECT_TRUE(h.tones().empty());
    // The lone carriage returns of the text box go out as CR and LF, and no form feed follows on
    // this printer.
    EXPECT_EQ(h.printed("LPT2"), "Welcome to Korvane.\r\n   Indented three blanks.\r\n");
    EXPECT_EQ(h.printed("LPT1"), "");
    EXPECT_TRUE(docsShown());
}

TEST_F(DocsTest, PrintOnAPrinterThatFeedsItselfEndsItsSheet) {
    // The configuration is copied, changed in its first port and handed back, so the other ports
    // stay as they were.
    dos::DeviceConfig config = h.machine().config();
    config.lpt[0] = "file:LPT1.PRN feed=tray";
    h.machine().configure(config);
    h.dir().write("KORV.HLP", kSevenSections);
    showMain();
    choose('H', 'G');
    choose('F', 'P');
    choose('F', 'P');
    const std::string once = "Welcome to Korvane.\r\n   Indented three blanks.\r\n\f";
    // Each printing closes with its own form feed, so the second copy starts on a new sheet.
    EXPECT_EQ(h.printed("LPT1"), once + once);
}

struct PrinterCase {
    const char* port;  // PrinterPort
    bool lpt1Ready;
    bool lpt2Ready;
};

class DocsPrinterTest : public DocsTest, public ::testing::WithParamInterface<PrinterCase> {};

// The readiness looked at is that of the port PrinterPort names.
TEST_P(DocsPrinterTest, PrintTestsTheReadinessOfThePortOfPrinterPort) {
    const PrinterCase& c = GetParam();
    dos::DeviceConfig config = dos::DeviceConfig::defaults("");
    // A port whose output file lies in a directory that does not exist cannot be opened, and so
    // counts as not ready.
    const std::string nowhere = "file:" + (h.dir().path() / "no-such-dir" / "x.prn").string();
    if (!c.lpt1Ready) {
        config.lpt[0] = nowhere;
    }
    if (!c.lpt2Ready) {
        config.lpt[1] = nowhere;
    }
    h.machine().configure(config);
    h.dir().write("KORV.HLP", kSevenSections);
    app().PrinterPort = c.port;
    showMain();
    choose('H', 'G');
    choose('F', 'P');
    // The cases name LPT1 or LPT2 only; a third port would need its own flag here.
    const bool ready = std::string(c.port) == "LPT1" ? c.lpt1Ready : c.lpt2Ready;
    if (ready) {
        EXPECT_FALSE(h.openMessage().has_value());
        EXPECT_EQ(h.printed(c.port), "Welcome to Korvane.\r\n   Indented three blanks.\r\n");
        return;
    }
    const tk::Dialog d = answer();
    EXPECT_EQ(d.text, " Printer is not Ready - Check and try again.  ");
    EXPECT_EQ(d.title, "Message");
    EXPECT_EQ(h.tones(), (std::vector<dos::VirtualConsole::Tone>{{175, dos::kTickMs}}));
    // A refused printing must leave nothing on the port and keep the viewer open for another try.
    EXPECT_EQ(h.printed(c.port), "");
    EXPECT_TRUE(docsShown());
}

// In each case one port is ready and the other is not, so looking at the wrong port would turn the
// result round. The first two expect the message, the last expects the text on LPT2.
INSTANTIATE_TEST_SUITE_P(Ports, DocsPrinterTest,
                         ::testing::Values(PrinterCase{"LPT2", true, false},
                                           PrinterCase{"LPT1", false, true},
                                           PrinterCase{"LPT2", false, true}));

}  // namespace
