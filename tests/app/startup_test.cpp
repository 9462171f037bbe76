// The start of korvane: the scheme, the About box, korv.cfg and the company banner, and the
// hand-over to the main job screen.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/about.h"
#include "app/form_links.h"
#include "app/startup.h"
#include "boxes/form_links.h"
#include "core/app_state.h"
#include "core/job_data_file.h"
#include "jobs/main_form.h"
#include "tests/support/harness.h"
#include "tests/support/program_state.h"

namespace {

// Each row pairs the contents of korv.cfg with what the start must make of them: a message or
// none, the banner, the printer port and the title bar colour. The StartUp class connects the
// forms, and its start() runs app::startUp and then the event loop inside the harness, so files,
// clock and links have to be set before it is called. The tests then answer boxes with keys and
// read the screen, the forms and the shared application state. Every test builds its own StartUp,
// which gives it a fresh directory and program state.
struct StartCase {
    const char* what;
    std::optional<std::string> cfg;  // nullopt: no korv.cfg
    const char* message;             // "" for none
    bool bannerShown;
    std::string banner;
    const char* port;
    int titleBarBack;
};

const std::string kSquare = "\xFE";

// TEST uses the suite name StartUp only as a label, so this class is no gtest fixture: a test gets
// one by declaring it, and the table test gets a new one for each row.
class StartUp {
  public:
    // The program's forms connected as at start, but for the hidden calendar.
    StartUp() {
        app::connectForms();
        // Cleared after connectForms, so that connecting the forms cannot put the link back.
        boxes::links().loadCalendarHidden = nullptr;
    }
    ~StartUp() { app::disconnectForms(); }
    void start() {
        h.start([] {
            app::startUp();
            tk::run();
        });
    }
    korvtest::Harness h;
    korvtest::ProgramState state_;
};

TEST(StartUp, KorvCfgDecidesTheBannerAndThePort) {
    const std::string dflt = kSquare + " Your Company Name " + kSquare;
    // A file that is missing or lacks one of the two fields gives the message, the hidden default
    // banner, LPT1 and title bar colour 5. A file with both fields is accepted even when one is
    // empty: an empty company shows a blank banner without squares, and an empty port becomes
    // LPT1. The port's name is not checked against the machine, so LPT9 is kept. A comma inside
    // the quotes belongs to the name.
    const std::vector<StartCase> table = {
        {"no file", std::nullopt, "No Setup 'KORV.CFG' file found", false, dflt, "LPT1", 5},
        {"Acme on LPT2", "\"Acme\",\"LPT2\"\r\n", "", true, kSquare + " Acme " + kSquare, "LPT2",
         1},
        {"empty company", "\"\",\"LPT1\"\r\n", "", true, "", "LPT1", 1},
        {"empty port", "\"Acme\",\"\"\r\n", "", true, kSquare + " Acme " + kSquare, "LPT1", 1},
        {"comma in the name", "\"Smith, Jones and Co\",\"LPT3\"\r\n", "", true,
         kSquare + " Smith, Jones and Co " + kSquare, "LPT3", 1},
        {"company without port", "\"Acme\"\r\n", "Setup file corrupted", false, dflt, "LPT1", 5},
        {"empty file", "", "Setup file corrupted", false, dflt, "LPT1", 5},
        {"a port this machine lacks", "\"Acme\",\"LPT9\"\r\n", "", true,
         kSquare + " Acme " + kSquare, "LPT9", 1},
    };
    for (const auto& t : table) {
        SCOPED_TRACE(t.what);
        StartUp s;
        if (t.cfg) {
            s.h.dir().write("korv.cfg", *t.cfg);
        }
        s.start();
        if (std::string(t.message).empty()) {
            EXPECT_FALSE(s.h.openMessage().has_value());
        } else {
            ASSERT_TRUE(s.h.openMessage().has_value());
            EXPECT_EQ(s.h.openMessage()->text, t.message);
            EXPECT_EQ(s.h.openMessage()->title, "Message");
            EXPECT_EQ(s.h.openMessage()->buttons, tk::MbOk);
            s.h.press(dos::key::Enter);
        }
        // Holds for both kinds of row: no second box may follow the setup message.
        ASSERT_FALSE(s.h.openMessage().has_value());

        // The About box waits; the main form is loaded behind it, not shown.
        EXPECT_TRUE(s.h.shows("System Date: 05-01-1995"));
        EXPECT_EQ(s.h.picture(tk::form<About>()), R"(                 About
║                                     ║
║  Korvane v1.0                       ║
║     Courier Office Job Manager      ║
║       Jobs  Clients  Billing        ║
║         Help: see KORV.HLP          ║
║    System Date: 05-01-1995          ║
║                                     ║
║                                     ║
║                                     ║
║            ► Press Enter ◄          ║
╚═════════════════════════════════════╝
)");
        EXPECT_TRUE(s.h.shows("Press Enter"));
        EXPECT_TRUE(s.h.shows("Korvane v1.0"));
        // The whole list is compared, so the start makes this one tone in every row and the setup
        // message adds none.
        EXPECT_EQ(s.h.tones(), (std::vector<dos::VirtualConsole::Tone>{{100, dos::kTickMs}}));
        ASSERT_TRUE(tk::isLoaded<Korv2>());
        Korv2& main = tk::form<Korv2>();
        EXPECT_FALSE(main.Visible());
        EXPECT_EQ(main.Label20.Visible(), t.bannerShown);
        EXPECT_EQ(main.Label20.Caption(), t.banner);
        EXPECT_EQ(core::appState().PrinterPort, t.port);
        EXPECT_EQ(core::appState().NewJobFlag, 1);
        EXPECT_EQ(core::appState().CurrentJob, 1);
        EXPECT_EQ(main.Korvnum.Caption(), " 1");
        // The day's job file is there while the About box still waits, before the main form is
        // shown.
        EXPECT_TRUE(s.h.dir().exists("05-01-95.KRV"));
        EXPECT_EQ(tk::screen().titleBarBackColor, t.titleBarBack);

        s.h.press(dos::key::Enter);
        EXPECT_TRUE(main.Visible());
        EXPECT_FALSE(tk::isLoaded<About>());
        EXPECT_TRUE(s.h.shows("File: 05-01-95.KRV"));
        // The row with an empty company matches neither branch: searching for an empty string
        // succeeds on any row and would prove nothing.
        if (t.bannerShown && !t.banner.empty()) {
            EXPECT_NE(s.h.row(24).find(t.banner), std::string::npos) << s.h.row(24);
        } else if (!t.bannerShown) {
            // The default name is still the label's caption in these rows, so the check is that
            // the hidden label is not drawn.
            EXPECT_EQ(s.h.row(24).find("Your Company Name"), std::string::npos);
        }
        EXPECT_TRUE(main.Clientnobox.HasFocus());
    }
}

TEST(StartUp, TheDesktopSchemeAndTheAboutBox) {
    StartUp s;
    s.h.dir().write("korv.cfg", "\"Acme\",\"LPT1\"\r\n");
    s.start();
    const tk::Scheme& scheme = tk::screen();
    EXPECT_EQ(scheme.desktopFillChar, 178);
    EXPECT_EQ(scheme.desktopForeColor, 1);
    EXPECT_EQ(scheme.desktopBackColor, 5);
    About& about = tk::form<About>();
    EXPECT_EQ(about.Caption(), "About");
    EXPECT_TRUE(about.Visible());
    EXPECT_EQ(about.Label6.Caption(), "System Date: 05-01-1995");
    EXPECT_TRUE(about.Command1.HasFocus());
    // The button is the only control that takes the focus.
    s.h.press(dos::key::Tab);
    EXPECT_TRUE(about.Command1.HasFocus());
    // A click on it does what Enter does. The box's client area starts on row 10, column 22.
    s.h.click(19, 36);
    EXPECT_FALSE(tk::isLoaded<About>());
    EXPECT_TRUE(tk::form<Korv2>().Visible());
}

TEST(StartUp, TheCalendarIsLoadedBeforeTheAboutBox) {
    StartUp s;
    std::vector<std::string> order;
    // Replaces the link that the constructor cleared. It has to be set before start(), as the call
    // comes during the start.
    boxes::links().loadCalendarHidden = [&order] {
        order.push_back(tk::isLoaded<About>() ? "after About" : "before About");
    };
    s.start();
    s.h.press(dos::key::Enter);  // the missing korv.cfg message
    // Comparing the whole vector also shows that the calendar was loaded exactly once.
    EXPECT_EQ(order, std::vector<std::string>{"before About"});
}

TEST(StartUp, TheDateShownIsTheSystemDateWithFourDigitYear) {
    StartUp s;
    // The clock is set before the start reads it. The same date then appears with four year digits
    // in the box and with two in the job file's name.
    s.h.machine().setToday({2003, 12, 31, 8, 0, 0});
    s.h.dir().write("korv.cfg", "\"Acme\",\"LPT1\"\r\n");
    s.start();
    EXPECT_TRUE(s.h.shows("System Date: 12-31-2003"));
    EXPECT_TRUE(s.h.dir().exists("12-31-03.KRV"));
}

}  // namespace

namespace {

TEST(StartUp, WhereTheDirectorysLocksDoNotWorkTheOperatorIsToldOnceFirst) {
    StartUp s;
    // A good korv.cfg keeps the setup message away, so the lock message is the only one to count.
    s.h.dir().write("korv.cfg", "\"Acme\",\"LPT1\"\r\n");
    s.h.start([] {
        app::startUp(true);
        tk::run();
    });
    ASSERT_EQ(s.h.messages().size(), 1u);
    EXPECT_EQ(s.h.lastMessage().text,
              "The file locks of this data directory do not work\r"
              "(a network share mounted without lock support):\r"
              "one korvane at a time can work in it.");
    s.h.press(dos::key::Enter);
    EXPECT_TRUE(tk::form<About>().Visible());
    // Still one after the box is answered: the notice is not repeated and no other message follows
    // it.
    EXPECT_EQ(s.h.messages().size(), 1u);
}

}  // namespace
