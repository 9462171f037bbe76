// The main form's menu bar: every entry by Alt+letter and by mouse, Print This Job, the help
// entries, Accounts and Exit.
#include <string>
#include <vector>

#include "dos/basic.h"
#include "jobs/file_picker.h"
#include "jobs/job_search.h"
#include "tests/jobs/main_menu_fixture.h"

namespace {

using korvtest::client;
using korvtest::job;
using korvtest::jobAt;
using korvtest::MenuTest;

// Picks the branch of the switch in TheEntryDoesItsWork, so entries with the same effect share one
// set of checks: the four help entries all run the Help case.
enum class Effect { Accounts, Print, Load, Initialize, Exit, Help, Utility, Report, Compress };

// One row of the table. A Utility row must fill formName and a Report row firstTitle, because
// their branches compare against them; the other branches never read them, so null is enough
// there.
struct Entry {
    const char* name;
    // Pressed together with Alt. It need not be the first letter of the title: 'K' opens "BacKup"
    // and 'D' acts on "CalenDar", the capital inside the shown text.
    char titleKey;
    // Must match the bar exactly, case included, since reach() looks it up with a plain find.
    const char* titleShown;  // on the menu bar
    char itemKey;            // 0: a title that acts on its own
    // Null goes together with itemKey 0: by keyboard choose() then stops after Alt+letter, by
    // mouse reach() stops after clicking the title.
    const char* itemShown;   // in the drop-down
    Effect effect;
    const char* formName = nullptr;    // utilities: the form the entry opens
    const char* firstTitle = nullptr;  // reports: the title of the first box the run shows
};

// The name column becomes part of the test's name, so it has to be unique and hold only letters,
// digits or underscores. That is why the two "Select Files" items have different names.
const Entry kEntries[] = {
    {"Accounts", 'F', "File", 'A', "Accounts", Effect::Accounts},
    {"PrintThisJob", 'F', "File", 'P', "Print This Job", Effect::Print},
    {"LoadFile", 'F', "File", 'L', "Load File", Effect::Load},
    {"InitializeFile", 'F', "File", 'I', "Initialize File", Effect::Initialize},
    {"Exit", 'F', "File", 'X', "EXit", Effect::Exit},
    {"SelectFilesForBilling", 'I', "Invoicing", 'S', "Select Files", Effect::Utility, "Filesel"},
    {"PrintEnvelopes", 'I', "Invoicing", 'P', "Print Envelopes", Effect::Report, nullptr, "Error!"},
    {"SelectFilesForBackup", 'K', "BacKup", 'S', "Select Files", Effect::Utility, "Filesel"},
    {"BillingReport", 'R', "Reports", 'B', "Billing", Effect::Report, nullptr, "Ready Printer"},
    {"CourierReport", 'R', "Reports", 'C', "Courier", Effect::Report, nullptr, "No Rate"},
    {"GeneralHelp", 'H', "Help", 'G', "General", Effect::Help},
    {"JobInputHelp", 'H', "Help", 'J', "Job Input", Effect::Help},
    {"ReportHelp", 'H', "Help", 'R', "Report Help", Effect::Help},
    {"FileHelp", 'H', "Help", 'F', "File Help", Effect::Help},
    {"CompressDatafile", 'U', "Utility", 'C', "Compress Datafile", Effect::Compress},
    {"Setup", 'U', "Utility", 'S', "Setup", Effect::Utility, "Setup"},
    {"Calculator", 'C', "Calculator", 0, nullptr, Effect::Utility, "frmCalc"},
    {"Calendar", 'D', "CalenDar", 0, nullptr, Effect::Utility, "Calendar"},
};

// The test parameter: one entry and the way it is chosen. The entry is copied, but its strings are
// literals, so the pointers stay valid.
struct Reach {
    Entry entry;
    bool mouse;
};

class MenuEntryTest : public MenuTest, public ::testing::WithParamInterface<Reach> {
  protected:
    // Chooses the entry by one of the two ways, leaving whatever it opened on the screen for the
    // caller to check.
    void reach(const Entry& e, bool mouse) {
        if (!mouse) {
            choose(e.titleKey, e.itemKey);
            return;
        }
        // The menu bar is on screen row 2. find() counts from 0 and click() from 1, so a title
        // found at index 3 is clicked at column 4.
        const std::size_t col = h.row(2).find(e.titleShown);
        ASSERT_NE(col, std::string::npos) << e.titleShown << " not on the menu bar: " << h.row(2);
        h.click(2, static_cast<int>(col) + 1);
        if (e.itemShown != nullptr) {
            // The search starts at row 3, below the bar, so that the click lands in the drop-down
            // and not on a title with the same words.
            clickText(e.itemShown, 3);
        }
    }
};

// Runs once for each entry and way of choosing it. Links to the client list and help viewer are
// replaced by counters, stored job 2 is brought up, the entry is chosen, and the switch checks its
// effect. Cases that break must leave the program running with no message open; those that return
// skip these closing checks.
TEST_P(MenuEntryTest, TheEntryDoesItsWork) {
    const Entry& e = GetParam().entry;
    clients({client("ACME FREIGHT")});
    jobs({job("FIRST"), job("SECOND")});
    int listShown = 0;
    bool unlockedWhenShown = false;
    boxes::links().showClientList = [&] {
        ++listShown;
        // Read inside the callback because what counts is the state at the moment the list
        // appears, not after the entry has finished.
        unlockedWhenShown = tk::form<Korv2>().Clientnobox.Enabled();
    };
    // This test writes no help file, so the count has to stay 0 even for the help entries.
    int viewerShown = 0;
    boxes::links().showHelpViewer = [&] { ++viewerShown; };
    // Starts at -1 so that the 0 expected after Exit can only come from tk::run() returning.
    int status = -1;
    h.start([&status] {
        tk::form<Korv2>().Show();
        status = tk::run();
    });
    // A stored job on the screen gives Print This Job the text "SECOND" to be found in the output,
    // and gives Accounts something to clear.
    h.press(dos::key::alt('B'));  // stored job 2 on the screen
    ASSERT_EQ(trimmed(form().destnamebox), "SECOND");

    reach(e, GetParam().mouse);

    switch (e.effect) {
        // Accounts leaves the stored job for an empty new one before the list shows. With two jobs
        // in the file the next number is 3, shown with a leading blank.
        case Effect::Accounts:
            EXPECT_EQ(listShown, 1);
            EXPECT_TRUE(unlockedWhenShown);
            EXPECT_EQ(trimmed(form().destnamebox), "");
            EXPECT_TRUE(form().Clientnobox.HasFocus());
            EXPECT_EQ(app().NewJobFlag, 1);
            EXPECT_EQ(form().Korvnum.Caption(), " 3");
            break;
        case Effect::Print:
            EXPECT_NE(h.printed("LPT1").find("SECOND"), std::string::npos);
            break;
        case Effect::Load:
            EXPECT_TRUE(tk::isLoaded<Getfile>());
            h.press(dos::key::Esc);
            EXPECT_FALSE(tk::isLoaded<Getfile>());
            break;
        case Effect::Initialize:
            ASSERT_TRUE(h.openMessage().has_value());
            EXPECT_EQ(h.openMessage()->title, "Continue?");
            h.press(dos::key::Esc);
            break;
        case Effect::Exit:
            EXPECT_FALSE(h.running());
            EXPECT_EQ(status, 0);
            // The program has ended, so the check after the switch that it still runs must not be
            // reached.
            return;
        case Effect::Help: {
            const tk::Dialog d = answer();
            // The name is padded with blanks to 12 characters: the 8 of "KORV.HLP" and 4 more, in
            // the message as well as in HelpFileName.
            EXPECT_EQ(d.text, "Help file [KORV.HLP    ] missing");
            EXPECT_EQ(app().HelpFileName.str(), "KORV.HLP    ");
            EXPECT_EQ(viewerShown, 0);
            break;
        }
        case Effect::Utility:
            // Connected by the utilities and billing: the entry brings their form to the front.
            ASSERT_NE(tk::activeForm(), nullptr);
            EXPECT_EQ(tk::activeForm()->Name(), e.formName);
            EXPECT_TRUE(h.running());
            // The opened form stays in front, so this case checks for itself that the program runs
            // and then returns.
            return;
        case Effect::Report:
            // Connected by billing: the run starts with its first box; the boxes answered, a
            // window the run shows is closed with Esc.
            ASSERT_TRUE(h.openMessage().has_value());
            EXPECT_EQ(h.openMessage()->title, e.firstTitle);
            // The number of boxes differs between reports, so Enter is pressed until none is left.
            while (h.openMessage().has_value()) {
                h.press(dos::key::Enter);
            }
            // The main form counts as one loaded form; more than one means the run has left a
            // window of its own to close.
            if (tk::loadedForms().size() > 1) {
                h.press(dos::key::Esc);
            }
            EXPECT_EQ(tk::loadedForms().size(), 1u);
            break;
        case Effect::Compress:
            // The warning first; Cancel leaves the client file alone.
            ASSERT_TRUE(h.openMessage().has_value());
            EXPECT_EQ(h.openMessage()->title, "WARNING!");
            EXPECT_EQ(h.openMessage()->buttons, tk::MbOkCancel);
            h.press(dos::key::Esc);
            // The absence of CLIENT.OLD is taken as the sign that the compressing never began.
            EXPECT_FALSE(h.dir().exists("CLIENT.OLD"));
            break;
    }
    EXPECT_TRUE(h.running());
    EXPECT_FALSE(h.openMessage().has_value());
    // Accounts is the one entry that may bring up the client list.
    if (e.effect != Effect::Accounts) {
        EXPECT_EQ(listShown, 0);
    }
}

// Puts each entry in twice, by keyboard and then by mouse: 18 entries make 36 cases.
std::vector<Reach> allReaches() {
    std::vector<Reach> out;
    for (const Entry& e : kEntries) {
        out.push_back({e, false});
        out.push_back({e, true});
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Entries, MenuEntryTest, ::testing::ValuesIn(allReaches()),
                         [](const auto& param) {
                             // Gives names such as "AccountsByMouse". The ending keeps the two
                             // cases of an entry apart, as test names within a suite must be
                             // unique.
                             return std::string(param.param.entry.name) +
                                    (param.param.mouse ? "ByMouse" : "ByAltLetter");
                         });

TEST_F(MenuTest, EveryEntryIsEnabled) {
    show();
    // The test writes no clients or jobs first, so the entries have to be enabled without any.
    // EXPECT lets the loop go on and name each disabled entry.
    for (tk::Menu* m :
         {&form().filemnu,     &form().acctchoice,  &form().printjobmnu,   &form().loadmnu,
          &form().initfilemnu, &form().exitmnu,     &form().helpmnuchoice, &form().Maingenhelp,
          &form().jobinphlp,   &form().repthelp,    &form().filehlpmnu,    &form().invmnu,
          &form().backupmnu,   &form().reportmnu,   &form().utilmnu,       &form().selfiles,
          &form().buselect,    &form().printenvmnu, &form().billrept,      &form().Courreport,
          &form().comprmnu}) {
        EXPECT_TRUE(m->Enabled()) << m->Name();
    }
}

TEST_F(MenuTest, HelpWithTheHelpFileShowsTheViewerOnTheEntrysSection) {
    h.dir().write("korv.hlp", "<\r\ngeneral\r\n>\r\n");  // found whatever the case of its name
    std::vector<int> topics;
    boxes::links().showHelpViewer = [&] { topics.push_back(core::appState().HelpTopic); };
    show();
    for (char item : {'G', 'J', 'R', 'F'}) {
        choose('H', item);
    }
    // One topic for each letter in the order chosen: G gives 1, J 2, R 6 and F 7.
    EXPECT_EQ(topics, (std::vector<int>{1, 2, 6, 7}));
    EXPECT_TRUE(h.messages().empty());
    EXPECT_EQ(app().HelpFileName.str(), "KORV.HLP    ");
}

TEST_F(MenuTest, HelpWithoutTheHelpFileSaysItIsMissing) {
    show();
    for (char item : {'G', 'J', 'R', 'F'}) {
        choose('H', item);
        const tk::Dialog d = answer();
        EXPECT_EQ(d.text, "Help file [KORV.HLP    ] missing");
        EXPECT_EQ(d.buttons, tk::MbOk);
        EXPECT_EQ(d.title, "Error!");
    }
    // After four failed tries the topic is still 0: a missing file must not leave the section of
    // an entry behind.
    EXPECT_EQ(app().HelpTopic, 0);
}

// Line-drawing characters as one mark: the printed image draws every border single, the
// screen draws the active form's and the focused button's double.
std::string withPlainBorders(std::string text) {
    // Any byte from 0xB3 to 0xDA becomes '#', so 0xC4 (a single line) and 0xCD (a double one)
    // compare equal. Where a border stands is still compared, only its style is not.
    for (char& ch : text) {
        // Where char is signed these bytes are negative and would never reach 0xB3 without the
        // cast.
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0xB3 && b <= 0xDA) {
            ch = '#';
        }
    }
    return text;
}

// The printed image: the main form's rows as the screen shows them, each ended by CR LF.
TEST_F(MenuTest, PrintThisJobPrintsTheFormAsItStandsOnThePrinterPort) {
    // A PrinterPort setting and the port its output must reach; an empty setting means LPT1.
    struct Case {
        const char* setting;
        const char* port;
    };
    const Case cases[] = {{"", "LPT1"}, {"LPT2", "LPT2"}, {"LPT3", "LPT3"}};
    clients({client("ACME FREIGHT")});
    jobs({job("FIRST"), job("SECOND")});
    show();
    h.press(dos::key::alt('B'));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        h.run([&c] { core::appState().PrinterPort = c.setting; });
        // Taken from the screen before the menu is opened, since the print must show the form
        // without the drop-down over it.
        std::string expected;
        for (int r = 1; r <= dos::Console::kRows; ++r) {
            expected += dos::basic::rtrim(h.row(r)) + "\r\n";
        }
        // What a port has printed adds up, so the length from before is cut off and only this
        // print is compared.
        const std::string before = h.printed(c.port);
        choose('F', 'P');
        EXPECT_EQ(withPlainBorders(h.printed(c.port).substr(before.size())),
                  withPlainBorders(expected));
        EXPECT_TRUE(h.messages().empty());
    }
    EXPECT_EQ(trimmed(form().destnamebox), "SECOND");
}

TEST_F(MenuTest, PrintThisJobOnAPrinterThatFeedsItselfEndsItsSheet) {
    dos::DeviceConfig config = h.machine().config();
    // Set before the form is shown, so both prints below go to the printer that feeds itself.
    config.lpt[0] = "file:LPT1.PRN feed=tray";
    h.machine().configure(config);
    clients({client("ACME FREIGHT")});
    jobs({job("FIRST")});
    show();
    choose('F', 'P');
    choose('F', 'P');
    const std::string printed = h.printed("LPT1");
    const std::size_t sheet = printed.find('\f');
    ASSERT_NE(sheet, std::string::npos);
    // The form feed comes directly after the CR LF of the last line, with nothing between.
    EXPECT_EQ(printed.substr(sheet - 2, 3), "\r\n\f");
    // What follows the first form feed must equal everything up to and including it. If the first
    // sheet takes 100 characters, the whole output is 200: two identical sheets, each with its own
    // feed.
    EXPECT_EQ(printed.substr(sheet + 1), printed.substr(0, sheet + 1));  // once for each print
}

TEST_F(MenuTest, PrintThisJobOnAPrinterNotReadyGivesTheMessageAndTheTone) {
    // Three ways for a port to fail: a file in a directory that is not there, a command that ends
    // with status 3, and a device that does not exist.
    const char* targets[] = {"file:/nonexistent-korvane-dir/LPT1.PRN", "pipe:exit 3",
                             "device:/nonexistent-korvane-dir/lp0"};
    for (const char* target : targets) {
        SCOPED_TRACE(target);
        dos::DeviceConfig config = dos::DeviceConfig::defaults("");
        config.lpt[0] = target;
        // Each target gets a harness of its own, so the keys are pressed directly: choose() would
        // send them to the fixture's h.
        korvtest::Harness run;
        run.machine().configure(config);
        // The application state and the main job file are global and outlive a harness; without
        // these two calls one target's round would carry over into the next.
        core::resetAppState();
        core::mainJobFile().close();
        run.show<Korv2>();
        // Drops tones sounded while the form came up, so that exactly one is left to count.
        run.clearTones();
        run.press(dos::key::alt('F'));
        run.press('P');
        ASSERT_TRUE(run.openMessage().has_value());
        EXPECT_EQ(run.openMessage()->text, " Printer is not Ready - Check and try again.  ");
        EXPECT_EQ(run.openMessage()->title, "Message");
        EXPECT_EQ(run.openMessage()->buttons, tk::MbOk);
        ASSERT_EQ(run.tones().size(), 1u);
        EXPECT_EQ(run.tones()[0], (dos::VirtualConsole::Tone{175, dos::kTickMs}));
        run.press(dos::key::Enter);
        EXPECT_TRUE(run.running());
        EXPECT_EQ(tk::form<Korv2>().Korvnum.Caption(), " 1");
    }
}

TEST_F(MenuTest, APortThisMachineDoesNotHaveIsAPrinterNotReady) {
    jobs({job("FIRST")});
    show();
    h.run([] { core::appState().PrinterPort = "LPT9"; });  // as korv.cfg wrote it
    h.clearTones();
    choose('F', 'P');
    const tk::Dialog d = answer();
    EXPECT_EQ(d.text, " Printer is not Ready - Check and try again.  ");
    EXPECT_EQ(h.tones(), (std::vector<dos::VirtualConsole::Tone>{{175, dos::kTickMs}}));
    // An unknown port does not fall back to LPT1: nothing may be printed there.
    EXPECT_EQ(h.printed("LPT1"), "");
    h.run([] { core::appState().PrinterPort = "LPT2"; });  // a real port again
    // Answered messages stay in the list, so it is emptied before checking that the second print
    // adds none. The earlier failure must not keep a good port from working.
    h.clearMessages();
    choose('F', 'P');
    EXPECT_TRUE(h.messages().empty());
    EXPECT_NE(h.printed("LPT2"), "");
}

// Forms of other parts of the program, as Exit meets them.
std::vector<std::string>& unloadLog() {
    // Shared by the stubs and the test, and kept for the life of the process; a test that uses it
    // has to clear it first.
    static std::vector<std::string> log;
    return log;
}

// N only makes the bases distinct types, OtherForm<1>, <2> and <3>, one for each stub below.
template <int N>
class OtherForm : public tk::Form {
  public:
    OtherForm(const char* name, tk::Rect r) : Form(name, name, r) {}
    // Records the form's name, so the log shows both which forms were unloaded and in what order.
    void Form_Unload() override { unloadLog().push_back(Name()); }
};
struct CalendarStub : OtherForm<1> {
    CalendarStub() : OtherForm("Calendar", {2, 50, 10, 28}) {}
};
struct DocsStub : OtherForm<2> {
    DocsStub() : OtherForm("Docs", {4, 3, 21, 71}) {}
};
struct LaterStub : OtherForm<3> {
    LaterStub() : OtherForm("Later", {6, 10, 5, 20}) {}
};

// Exit must unload the forms of other screens too, not just the main form, then let tk::run()
// return 0 with a blank screen behind it.
TEST_F(MenuTest, ExitUnloadsEveryFormAndLeavesAClearedWhiteOnBlackScreen) {
    unloadLog().clear();
    jobs({job("FIRST")});
    int status = -1;
    h.start([&status] {
        tk::form<Korv2>().Show();
        status = tk::run();
    });
    h.press(dos::key::alt('S'));  // the search beside the main form
    ASSERT_TRUE(tk::isLoaded<Jobsrch>());
    h.run([] {
        tk::form<LaterStub>().Show();
        tk::form<DocsStub>().Show();
        tk::form<CalendarStub>().Show();
    });
    // Calendar was shown last, so the main form needs the focus back before its menu can take
    // Alt+F.
    h.run([] { tk::form<Korv2>().SetFocus(); });
    choose('F', 'X');

    EXPECT_FALSE(h.running());
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(tk::loadedForms().empty());
    // They were shown as Later, Docs, Calendar, so the expected log is that order reversed.
    EXPECT_EQ(unloadLog(), (std::vector<std::string>{"Calendar", "Docs", "Later"}));
    for (int r = 1; r <= dos::Console::kRows; ++r) {
        for (int c = 1; c <= dos::Console::kCols; ++c) {
            const dos::Cell cell = h.cell(r, c);
            ASSERT_EQ(cell.ch, ' ') << r << "," << c;
            ASSERT_EQ(cell.fg, 7) << r << "," << c;
            ASSERT_EQ(cell.bg, 0) << r << "," << c;
        }
    }
    EXPECT_EQ(dayFile().size(), core::JobRecord::kSize);  // nothing written on the way out
}

// Exit with work on the screen that a save would keep asks first.
struct ExitCase {
    const char* what;
    bool stored;        // job 1 shown (after Back) instead of a new job
    const char* typed;  // typed into the destination ("" for nothing)
    // Doubles as the switch for the checks: with 0 the test expects no message, otherwise it
    // checks the question's text, title and buttons.
    int answer;         // key for the question; 0: no question is asked
    bool ends;          // the program ends
    const char* dest1;  // job 1's destination afterwards
    std::size_t jobs;   // jobs in the file afterwards
};

class ExitQuestionTest : public MenuTest, public ::testing::WithParamInterface<ExitCase> {};

// Sets up a new or a stored job, with or without changes, chooses Exit, answers the question if
// one is due, and compares the program's state and the file with the case.
TEST_P(ExitQuestionTest, ExitAsksOnlyWhenAJobIsUnsaved) {
    const ExitCase& c = GetParam();
    clients({client("ACME")});
    jobs({job("FIRST")});
    h.start([] {
        tk::form<Korv2>().Show();
        tk::run();
    });
    if (c.stored) {
        h.press(dos::key::alt('B'));
        if (*c.typed != 0) {
            // Replaces the whole text of the box, which makes stored job 1 differ from its record
            // in the file.
            h.run([this, &c] { form().destnamebox.SetText(c.typed); });
        }
    } else if (*c.typed != 0) {
        // The client is taken first, and the text typed next goes into the destination of the new
        // job.
        takeClient("1");
        h.type(c.typed);
    }
    choose('F', 'X');
    if (c.answer != 0) {
        const tk::Dialog d = answer(c.answer);
        EXPECT_EQ(d.text, "The job on the screen is not saved.\rSave it before leaving?");
        EXPECT_EQ(d.title, "Exit");
        EXPECT_EQ(d.buttons, tk::MbYesNoCancel);
    }
    EXPECT_FALSE(h.openMessage().has_value());
    EXPECT_EQ(h.running(), !c.ends);
    // The size tells the number of jobs: after Yes on a new job it is two records, while Yes on a
    // changed stored job rewrites it in place and leaves one.
    EXPECT_EQ(dayFile().size(), c.jobs * core::JobRecord::kSize);
    EXPECT_EQ(jobAt(dayFile(), 1).DestName.trimmed(), c.dest1);
    // Two jobs occur only when the new one was saved; it is added after job 1, which keeps its
    // destination.
    if (c.jobs == 2) {
        EXPECT_EQ(jobAt(dayFile(), 2).DestName.trimmed(), "NEW PLACE");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExitQuestionTest,
    ::testing::Values(ExitCase{"empty new job", false, "", 0, true, "FIRST", 1},
                      ExitCase{"stored job unchanged", true, "", 0, true, "FIRST", 1},
                      ExitCase{"new job, Cancel", false, "NEW PLACE", 'C', false, "FIRST", 1},
                      ExitCase{"new job, No", false, "NEW PLACE", 'N', true, "FIRST", 1},
                      ExitCase{"new job, Yes", false, "NEW PLACE", 'Y', true, "FIRST", 2},
                      ExitCase{"stored job changed, Yes", true, "CHANGED", 'Y', true, "CHANGED", 1},
                      ExitCase{"stored job changed, Esc", true, "CHANGED", dos::key::Esc, false,
                               "FIRST", 1}));

TEST_F(MenuTest, ExitWhoseSaveIsRefusedStaysWithTheJob) {
    clients({client("ACME")});
    h.start([] {
        tk::form<Korv2>().Show();
        tk::run();
    });
    takeClient("1");
    // Passes over the destination, leaving it empty, so that the address is what makes the job
    // unsaved.
    h.press(dos::key::Tab);
    h.type("4 MILL LANE");  // an address but no destination: Save refuses
    choose('F', 'X');
    // Yes starts the save, and its refusal opens a second box, which the next line answers. Exit
    // must then be called off, with nothing in the day file and the typed address still on the
    // form.
    answer('Y');
    EXPECT_EQ(answer().title, "Cannot Save");
    EXPECT_TRUE(h.running());
    EXPECT_EQ(dayFile(), "");
    EXPECT_EQ(trimmed(form().destaddrbox), "4 MILL LANE");
}

}  // namespace
