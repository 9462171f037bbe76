// The printer of the forms: text, line ends, pages, ports, errors, the image of a form; beeps.
#include <gtest/gtest.h>

#include <chrono>

#include "dos/error.h"
#include "tests/support/harness.h"
#include "toolkit/toolkit.h"

namespace {

// Sends text and a form's image through tk::printer() and compares the bytes that reach a port,
// then covers sounds and the waiting box of a slow print. Print, PrintLine and NewPage build a job
// that EndDoc closes before a test reads it back; PrintForm needs no such call. A test that wants
// another destination copies the machine's configuration, changes lpt[0], the entry for LPT1, and
// hands it back before printing. The form supplies texts at known places for the image.
class JobForm : public tk::Form {
  public:
    JobForm() : Form("JobForm", "Job", {0, 0, 8, 40}) {}
    tk::Label Namelbl{*this,
                      "Namelbl",
                      {.top = 0, .left = 1, .height = 1, .width = 12, .caption = "Client Name:"}};
    tk::TextBox Namebox{
        *this, "Namebox", {.top = 0, .left = 14, .height = 1, .width = 20, .caption = "Acme"}};
    tk::Label Tracer{
        *this, "Tracer", {.top = 3, .left = 20, .height = 1, .width = 10, .caption = "Tracer # 7"}};
};

TEST(PrinterTest, TextLineEndsAndPagesReachThePort) {
    korvtest::Harness h;
    tk::printer().Print("A");
    tk::printer().Print("B");
    tk::printer().PrintLine("C");
    tk::printer().NewPage();
    tk::printer().EndDoc();
    EXPECT_EQ(h.printed("LPT1"), "ABC\r\n\f");
    EXPECT_EQ(h.dir().read("LPT1.PRN"), "ABC\r\n\f");
    // The first job is closed before the port changes, so its bytes must stay on LPT1 alone. The
    // name is taken in lower case and reported in upper case.
    tk::printer().SetPort("lpt2");
    tk::printer().PrintLine("two");
    tk::printer().EndDoc();
    EXPECT_EQ(tk::printer().Port(), "LPT2");
    EXPECT_EQ(h.printed("LPT2"), "two\r\n");
    EXPECT_EQ(h.printed("LPT1"), "ABC\r\n\f");
}

TEST(PrinterTest, DeviceErrorsReachTheCaller) {
    korvtest::Harness h;
    dos::DeviceConfig config = h.machine().config();
    config.lpt[0] = "file:" + h.dir().file("no/such/dir/LPT1.PRN").string();
    h.machine().configure(config);
    // The error may come from whichever of the three calls first meets the missing directory; only
    // its kind is checked.
    try {
        tk::printer().SetPort("LPT1");
        tk::printer().PrintLine("x");
        tk::printer().EndDoc();
        FAIL() << "printing to a missing directory succeeded";
    } catch (const dos::DosError& e) {
        EXPECT_EQ(e.kind(), dos::ErrorKind::DeviceUnavailable);
    }
}

TEST(PrinterTest, FormImageKeepsTextsInTheirPlaces) {
    korvtest::Harness h;
    h.show<JobForm>();
    h.run([] { tk::form<JobForm>().PrintForm(); });
    std::string printed = h.printed("LPT1");
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < printed.size();) {
        auto end = printed.find("\r\n", at);
        // Without this stop, npos + 2 would wrap round to 1 and the loop would never end. It also
        // means that nothing, not even a form feed, may follow the last CR LF.
        ASSERT_NE(end, std::string::npos);
        lines.push_back(printed.substr(at, end - at));
        at = end + 2;
    }
    ASSERT_EQ(lines.size(), 8u);  // one printed line per row of the form
    EXPECT_NE(lines[0].find("Job"), std::string::npos);
    // The frame takes one row and one column, so client (r, c) is lines[r + 1] at index c + 1: the
    // tracer at (3, 20) is found in lines[4] at 21.
    EXPECT_EQ(lines[1].substr(2, 12), "Client Name:");
    EXPECT_EQ(lines[1].substr(15, 4), "Acme");
    EXPECT_EQ(lines[4].substr(21, 10), "Tracer # 7");
}

TEST(PrinterTest, BeepIsAHundredHertzTick) {
    korvtest::Harness h;
    h.show<JobForm>();
    h.run([] {
        tk::beep();
        tk::tone(175, dos::kTickMs);
    });
    ASSERT_EQ(h.tones().size(), 2u);
    EXPECT_EQ(h.tones()[0], (dos::VirtualConsole::Tone{100, dos::kTickMs}));
    EXPECT_EQ(h.tones()[1], (dos::VirtualConsole::Tone{175, dos::kTickMs}));
}

// ---- Slow deliveries ----

TEST(PrintingWatchTest, TheBoxShowsAfterAMomentAndEscOrCancelAbandons) {
    using std::chrono::milliseconds;
    korvtest::Harness h;
    h.show<JobForm>();
    h.run([&] {
        // The watch is given the time waited so far and answers whether to go on. The test passes
        // invented times, so it need not wait itself.
        tk::PrintingWatch watch;
        EXPECT_TRUE(watch(milliseconds(0)));
        EXPECT_TRUE(watch(tk::PrintingWatch::kMoment - milliseconds(1)));
        EXPECT_FALSE(h.shows("Printing..."));
        h.console().pushText("x");  // typed before the box shows: left for the form
        EXPECT_TRUE(watch(milliseconds(100)));
        EXPECT_EQ(h.console().pending(), 1U);
        EXPECT_TRUE(watch(tk::PrintingWatch::kMoment));
        EXPECT_TRUE(h.shows("Printing...  Esc = Cancel"));
        EXPECT_EQ(h.console().pending(), 0U);  // other keys do not stop the printing
        h.console().pushKey(dos::key::Esc);
        // A refusal is not remembered: each call answers for the input it finds, which is why the
        // same watch can be tried with Esc, a click on Cancel and a click beside it.
        EXPECT_FALSE(watch(milliseconds(900)));
        const auto [row, col] = h.find("Cancel");
        ASSERT_GT(row, 0);
        h.console().pushClick(row, col + 2);
        EXPECT_FALSE(watch(milliseconds(1000)));
        h.console().pushClick(row, col - 8);  // on "Printing": nothing
        EXPECT_TRUE(watch(milliseconds(1100)));
    });
    EXPECT_FALSE(h.shows("Printing..."));  // gone with the watch
}

TEST(PrintingWatchTest, EscAbandonsASlowPipeAndThePrinterIsNotReady) {
    korvtest::Harness h;
    dos::DeviceConfig config = h.machine().config();
    config.lpt[0] = "pipe:sleep 5; cat > job.txt";
    h.machine().configure(config);
    // The key is queued before the job starts and has to wait there until the watch reads it.
    h.console().pushKey(dos::key::Esc);  // the operator gives up while it prints
    const auto began = std::chrono::steady_clock::now();
    h.start([] {
        try {
            tk::printer().SetPort("LPT1");
            tk::printer().PrintLine("Invoice # 17");
            tk::printer().EndDoc();
            tk::MsgBox("printed", tk::MbOk, "Message");
        } catch (const dos::DosError& e) {
            tk::MsgBox(e.kind() == dos::ErrorKind::DeviceFault ? "not ready" : e.what(), tk::MbOk,
                       "Message");
        }
    });
    // The bound lies well under the pipe's five seconds, so waiting for the command to end would
    // fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(3));
    EXPECT_EQ(h.lastMessage().text, "not ready");
    EXPECT_FALSE(h.shows("Printing..."));
    EXPECT_FALSE(h.dir().exists("job.txt"));
}

TEST(PrintingWatchTest, ASlowPipeThatEndsIsPrinted) {
    korvtest::Harness h;
    dos::DeviceConfig config = h.machine().config();
    // The shell creates job.txt only after the sleep, so finding the whole line in it shows that
    // the job was waited for.
    config.lpt[0] = "pipe:sleep 0.8; cat > job.txt";
    h.machine().configure(config);
    h.start([] {
        tk::printer().PrintLine("Invoice # 17");
        tk::printer().EndDoc();
        tk::MsgBox("printed", tk::MbOk, "Message");
    });
    EXPECT_EQ(h.lastMessage().text, "printed");
    EXPECT_FALSE(h.shows("Printing..."));
    EXPECT_EQ(h.dir().read("job.txt"), "Invoice # 17\r\n");
}

}  // namespace
