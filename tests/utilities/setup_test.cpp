// Setup: the printer port and the company name, saved into korv.cfg and shown on the main
// form's foot line at once.
#include <string>

#include "core/settings_file.h"
#include "dos/error.h"
#include "dos/faults.h"
#include "jobs/main_form.h"
#include "tests/utilities/utilities_fixture.h"
#include "utilities/setup.h"

namespace {

using korvtest::kBeep;

// The index is the LPT number less one.
constexpr int kPortRows[3] = {6, 9, 12};  // the option buttons LPT1 to LPT3 on the screen
constexpr int kNameRow = 18;              // the company name box
constexpr int kNameCol = 19;
constexpr int kFootRow = 24;  // Label20 on the main screen

// The foot line sets the company name between two of these, with a blank on either side.
const std::string kSquare(1, static_cast<char>(254));

// Works the form through the main form's menu, the option buttons and the name box. A save shows
// in three places, which the tests compare: the bytes of korv.cfg, PrinterPort in the running
// program and Label20 on the main form.
class SetupTest : public korvtest::UtilitiesTest {
  protected:
    void openSetup() {
        choose('U', 'S');
        // The leading :: is needed. googletest's Test class has a member called Setup, which would
        // hide the form's type inside fixtures and tests.
        ASSERT_TRUE(tk::isLoaded<::Setup>());
        ASSERT_NE(h.row(4).find("Setup"), std::string::npos) << h.screenText();
    }
    // The port whose option button shows as selected, "" for none.
    std::string selectedPort() const {
        // Names are strung together rather than returned at the first hit, so two buttons selected
        // at once would give "LPT1LPT2" and fail the comparison.
        std::string port;
        for (int i = 0; i < 3; ++i) {
            const std::string row = h.row(kPortRows[i]);
            if (row.find("(\x07) LPT" + std::to_string(i + 1)) != std::string::npos) {
                port += "LPT" + std::to_string(i + 1);
            }
        }
        return port;
    }
    void typeName(const std::string& name) {
        // The click gives the name box the focus; without it the keys would go to whatever control
        // has it.
        h.click(kNameRow, kNameCol);
        if (!name.empty()) {
            h.type(name);
        }
    }
    // The box is 35 columns wide, four more than the longest name it takes.
    std::string nameOnScreen() const { return h.row(kNameRow).substr(kNameCol - 1, 35); }
};

// The port is matched exactly: "lpt2" selects no button, as does an empty port. Leaving with Alt+X
// then keeps even such a value unchanged.
TEST_F(SetupTest, OpensWithTheOptionOfPrinterPortAndAnEmptyName) {
    struct Case {
        const char* port;
        const char* selected;
    };
    showMain();
    for (const Case& c : {Case{"LPT1", "LPT1"}, Case{"LPT2", "LPT2"}, Case{"LPT3", "LPT3"},
                          Case{"lpt2", ""}, Case{"", ""}}) {
        SCOPED_TRACE(c.port);
        app().PrinterPort = c.port;
        openSetup();
        EXPECT_EQ(selectedPort(), c.selected);
        EXPECT_EQ(nameOnScreen(), std::string(35, ' '));
        h.press(dos::key::alt('X'));
        EXPECT_FALSE(tk::isLoaded<::Setup>());
        EXPECT_EQ(app().PrinterPort, c.port);
    }
}

TEST_F(SetupTest, SaveWritesKorvCfgAndPutsTheNameOnTheFootLine) {
    struct Case {
        const char* name;
        int option;  // 0: left as it opened; else the LPT number clicked
        // The file is one line of two quoted fields, name then port, closed by CR and LF. The
        // quotes let a comma or blanks at the edges of the name survive the reading back.
        const char* bytes;
        const char* port;
        bool footLine;  // the foot line shows the new name
    };
    const Case cases[] = {
        {"Acme", 2, "\"Acme\",\"LPT2\"\r\n", "LPT2", true},
        {"", 3, "\"\",\"LPT3\"\r\n", "LPT3", false},
        {"Smith, Jones and Co", 0, "\"Smith, Jones and Co\",\"LPT1\"\r\n", "LPT1", true},
        {"  Blank Edges  ", 1, "\"  Blank Edges  \",\"LPT1\"\r\n", "LPT1", true},
    };
    showMain();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Port, file and foot line are put back for each case, since the save before has changed
        // them. The old caption also has to be there to show that an empty name leaves it alone.
        app().PrinterPort = "LPT1";
        h.dir().write("korv.cfg", "\"Old Name\",\"LPT1\"\r\n");
        h.run([] {
            tk::form<Korv2>().Label20.SetCaption("old foot line");
            tk::form<Korv2>().Label20.SetVisible(true);
        });
        openSetup();
        if (c.option != 0) {
            h.click(kPortRows[c.option - 1], 21);
            EXPECT_EQ(selectedPort(), c.port);
        }
        typeName(c.name);
        h.press(dos::key::alt('S'));

        EXPECT_FALSE(tk::isLoaded<::Setup>());
        EXPECT_TRUE(h.messages().empty());
        EXPECT_EQ(h.dir().read("korv.cfg"), c.bytes);
        EXPECT_EQ(app().PrinterPort, c.port);
        const std::string foot = h.row(kFootRow);
        // An empty name is written to the file as "" but does not replace the caption.
        if (c.footLine) {
            EXPECT_NE(foot.find(kSquare + " " + c.name + " " + kSquare), std::string::npos) << foot;
        } else {
            EXPECT_NE(foot.find("old foot line"), std::string::npos) << foot;
        }
        // What the next start reads back.
        const core::SettingsFile::Result read = core::SettingsFile::read();
        EXPECT_EQ(read.status, core::SettingsFile::Status::Ok);
        EXPECT_EQ(read.values.CompanyName, c.name);
        EXPECT_EQ(read.values.PrinterPort, c.port);
    }
}

TEST_F(SetupTest, SaveMakesAHiddenFootLineVisible) {
    app().PrinterPort = "LPT1";
    showMain();
    // Makes sure that the foot line starts hidden; otherwise its being visible after the save
    // would prove nothing.
    ASSERT_FALSE(tk::form<Korv2>().Label20.Visible());
    openSetup();
    typeName("Acme");
    h.press(dos::key::alt('S'));
    EXPECT_TRUE(tk::form<Korv2>().Label20.Visible());
    EXPECT_NE(h.row(kFootRow).find(kSquare + " Acme " + kSquare), std::string::npos);
}

TEST_F(SetupTest, ExitWritesNothingAndKeepsThePort) {
    const std::string before = "\"Old Name\",\"LPT2\"\r\n";
    h.dir().write("korv.cfg", before);
    app().PrinterPort = "LPT2";
    showMain();
    openSetup();
    // Both the port and the name are changed before leaving, so a value that slipped through would
    // show in the file, in PrinterPort or on the foot line.
    h.click(kPortRows[2], 21);
    EXPECT_EQ(selectedPort(), "LPT3");
    typeName("New Name");
    h.press(dos::key::alt('X'));

    EXPECT_FALSE(tk::isLoaded<::Setup>());
    EXPECT_EQ(h.dir().read("korv.cfg"), before);
    EXPECT_EQ(app().PrinterPort, "LPT2");
    EXPECT_EQ(h.row(kFootRow).find("New Name"), std::string::npos);

    // The next opening starts afresh: the port of PrinterPort, no name.
    openSetup();
    EXPECT_EQ(selectedPort(), "LPT2");
    EXPECT_EQ(nameOnScreen(), std::string(35, ' '));
}

TEST_F(SetupTest, TheNameTakesThirtyOneCharactersAndRefusesTheThirtySecond) {
    app().PrinterPort = "LPT1";
    showMain();
    openSetup();
    // 26 letters and 5 digits, exactly the longest name allowed.
    const std::string name31 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ12345";
    typeName(name31);
    EXPECT_TRUE(h.tones().empty());
    EXPECT_EQ(tk::form<::Setup>().Text1.Text(), name31);

    // The 32nd character is dropped with one beep, and the 31 before it stay.
    h.type("6");
    EXPECT_EQ(h.tones(), (std::vector<dos::VirtualConsole::Tone>{kBeep}));
    EXPECT_EQ(tk::form<::Setup>().Text1.Text(), name31);

    h.clearTones();
    // Backspace has to get past the length limit, or a full box could not be corrected. It leaves
    // 30 characters, so the "!" fits again as the 31st.
    h.press(dos::key::Backspace);
    EXPECT_TRUE(h.tones().empty());
    EXPECT_EQ(tk::form<::Setup>().Text1.Text(), name31.substr(0, 30));
    h.type("!");
    EXPECT_TRUE(h.tones().empty());
    h.press(dos::key::alt('S'));
    EXPECT_EQ(h.dir().read("korv.cfg"), "\"" + name31.substr(0, 30) + "!\",\"LPT1\"\r\n");
}

// The quote is what encloses the name in korv.cfg, so the box does not accept it. Two are typed,
// giving two beeps, and the characters around them are kept.
TEST_F(SetupTest, ADoubleQuoteIsRefusedWithTheBeep) {
    app().PrinterPort = "LPT1";
    showMain();
    openSetup();
    typeName("Joe \"Fast\" Co");
    EXPECT_EQ(h.tones(), (std::vector<dos::VirtualConsole::Tone>{kBeep, kBeep}));
    EXPECT_EQ(tk::form<::Setup>().Text1.Text(), "Joe Fast Co");
    h.press(dos::key::alt('S'));
    EXPECT_EQ(h.dir().read("korv.cfg"), "\"Joe Fast Co\",\"LPT1\"\r\n");
}

TEST_F(SetupTest, AFailedWriteSaysSoAndLeavesTheOldFileAndTheFormOpen) {
    showMain();
    struct Case {
        dos::ErrorKind kind;
        const char* message;
    };
    // A full disk has a message of its own; the other two errors share one.
    for (const Case& c : {Case{dos::ErrorKind::DiskFull, "Not enough space on Drive C:"},
                          Case{dos::ErrorKind::PermissionDenied, "Error accessing Drive C:"},
                          Case{dos::ErrorKind::DiskNotReady, "Error accessing Drive C:"}}) {
        SCOPED_TRACE(c.message);
        const std::string before = "\"Old Name\",\"LPT1\"\r\n";
        h.dir().write("korv.cfg", before);
        app().PrinterPort = "LPT1";
        // The retry at the end of a round puts Acme on the foot line. Emptying the caption keeps
        // that from upsetting the next round's check that the name is absent.
        h.run([] { tk::form<Korv2>().Label20.SetCaption(""); });
        openSetup();
        h.click(kPortRows[1], 21);
        typeName("Acme");
        // Makes one write fail with the given error, so the second Save below succeeds without
        // further setting up.
        dos::failNext(dos::FileOp::Write, c.kind);
        h.press(dos::key::alt('S'));

        const tk::Dialog d = answer();
        EXPECT_EQ(d.text, c.message);
        EXPECT_EQ(d.title, "Error!");
        EXPECT_TRUE(tk::isLoaded<::Setup>());
        // The failed save must not have cut the old file short, and PrinterPort may change only
        // once the file is written. Otherwise the running program and the next start would use
        // different ports.
        EXPECT_EQ(h.dir().read("korv.cfg"), before);
        EXPECT_EQ(app().PrinterPort, "LPT1");
        EXPECT_EQ(h.row(kFootRow).find("Acme"), std::string::npos);

        // Once the disk takes it, the same Save goes through.
        h.press(dos::key::alt('S'));
        EXPECT_FALSE(tk::isLoaded<::Setup>());
        // The name and the LPT2 choice were not entered again, so the open form must have kept
        // both through the failure.
        EXPECT_EQ(h.dir().read("korv.cfg"), "\"Acme\",\"LPT2\"\r\n");
        EXPECT_EQ(app().PrinterPort, "LPT2");
        h.clearMessages();
    }
}

}  // namespace
