// Port options (feed=, paper=), sheet ends on ports whose printer feeds itself, and the watch
// of slow deliveries.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "dos/printer.h"
#include "tests/support/temp_dir.h"

namespace {

using dos::ErrorKind;
using dos::PrinterTarget;
using korvtest::errorOf;
using korvtest::readHost;
using korvtest::TempDir;
using Feed = PrinterTarget::Feed;
using Kind = PrinterTarget::Kind;
using Paper = PrinterTarget::Paper;

// Starts from the default devices and replaces all three LPT entries. LPT2 has a file target by
// default, so a test of one port names only that one. Relative names end up in the directory each
// test hands to Printers.
dos::DeviceConfig ports(const std::string& lpt1, const std::string& lpt2 = "file:LPT2.PRN") {
    dos::DeviceConfig c = dos::DeviceConfig::defaults("");
    c.lpt = {lpt1, lpt2, "file:LPT3.PRN"};
    return c;
}

// Options are taken off the end of the text, and the first word that is not one stops that. In
// "pipe:lp -o media=a4 feed=sheets" the last word sets the feed, while media=a4 stays in the
// command. Without options a pdf: port feeds from a tray and the other kinds take hand-fed sheets,
// on letter paper.
TEST(PortOptions, OnlyTrailingOptionWordsAreOptions) {
    struct Case {
        const char* text;
        Kind kind;
        const char* arg;
        Feed feed;
        Paper paper;
    };
    const Case cases[] = {
        {"file:LPT1.PRN", Kind::File, "LPT1.PRN", Feed::Sheets, Paper::Letter},
        {"pipe:lp -d frontdesk feed=tray", Kind::Pipe, "lp -d frontdesk", Feed::Tray,
         Paper::Letter},
        {"pipe:lp -o media=a4 feed=sheets", Kind::Pipe, "lp -o media=a4", Feed::Sheets,
         Paper::Letter},
        // Words of the command stay in it: in the middle, quoted, or before a ";".
        {"pipe:tool feed=tray -x", Kind::Pipe, "tool feed=tray -x", Feed::Sheets, Paper::Letter},
        {"pipe:tool 'feed=tray'", Kind::Pipe, "tool 'feed=tray'", Feed::Sheets, Paper::Letter},
        {"pipe:tool feed=tray ;", Kind::Pipe, "tool feed=tray ;", Feed::Sheets, Paper::Letter},
        {"device:/dev/usb/lp0\tfeed=tray", Kind::Device, "/dev/usb/lp0", Feed::Tray, Paper::Letter},
        {"pdf:invoices", Kind::Pdf, "invoices", Feed::Tray, Paper::Letter},
        {"pdf:invoices feed=sheets", Kind::Pdf, "invoices", Feed::Sheets, Paper::Letter},
        {"pdf:out  PAPER=A4   Feed=Tray ", Kind::Pdf, "out", Feed::Tray, Paper::A4},
        {"pdf:/srv/mail out paper=letter", Kind::Pdf, "/srv/mail out", Feed::Tray, Paper::Letter},
    };
    for (const Case& c : cases) {
        const std::optional<PrinterTarget> t = dos::parsePrinterTarget(c.text);
        ASSERT_TRUE(t.has_value()) << c.text;
        EXPECT_EQ(t->kind, c.kind) << c.text;
        EXPECT_EQ(t->arg, c.arg) << c.text;
        EXPECT_EQ(t->feed, c.feed) << c.text;
        EXPECT_EQ(t->paper, c.paper) << c.text;
    }
    // Refused outright: a pdf: with no directory, even when an option follows; paper= on a kind
    // other than pdf:; an unknown value; an option given twice, even with the same value; an
    // unknown kind; a kind without its colon.
    for (const char* bad : {"pdf:", "pdf: feed=tray", "file:x paper=a4", "pipe:lp paper=a4",
                            "pdf:x feed=roll", "pdf:x paper=legal", "pdf:x feed=tray feed=sheets",
                            "pdf:x paper=a4 paper=a4", "fax:555-0100", "pdf"}) {
        EXPECT_FALSE(dos::parsePrinterTarget(bad).has_value()) << bad;
    }
}

// The sheets of a three-sheet print run, each ended where a hand-fed printer needs a new one.
void printThreeSheets(dos::Printers& p) {
    // The space after \xFE also ends the hex escape: with "Acme" directly behind it, the compiler
    // would read the A as one more hex digit.
    p.printLine("\xFE Acme Couriers \xFE");
    p.printLine("Invoice # 17");
    p.endSheet();
    // print() adds no line end, so this and the next call make the single line "second sheet".
    p.print("second ");
    p.printLine("sheet");
    p.endSheet();
    p.printLine("last sheet");
    p.endSheet();
    // The last sheet has already ended, so a tray port must not add another form feed here.
    p.endDoc();
}

TEST(SheetEnds, ATrayPortGetsAFormFeedAtEachSheetEndAndTheSameTextOtherwise) {
    TempDir tmp;
    dos::Printers p(ports("file:tray.prn feed=tray", "file:sheets.prn feed=sheets"),
                    tmp.path().string());
    p.select("LPT2");
    EXPECT_FALSE(p.feedsItself());
    printThreeSheets(p);
    p.select("LPT1");
    EXPECT_TRUE(p.feedsItself());
    printThreeSheets(p);

    const std::string sheets = readHost(tmp / "sheets.prn");
    EXPECT_EQ(sheets, "\xFE Acme Couriers \xFE\r\nInvoice # 17\r\nsecond sheet\r\nlast sheet\r\n");
    EXPECT_EQ(readHost(tmp / "tray.prn"),
              "\xFE Acme Couriers \xFE\r\nInvoice # 17\r\n\fsecond sheet\r\n\flast sheet\r\n\f");
    // With the form feeds taken out, the tray file must equal the hand-fed one byte for byte, so
    // the feed option changes nothing else in the output.
    std::string withoutFeeds = readHost(tmp / "tray.prn");
    std::erase(withoutFeeds, '\f');
    EXPECT_EQ(withoutFeeds, sheets);
    EXPECT_EQ(p.printed("LPT1"), readHost(tmp / "tray.prn"));
}

TEST(SheetEnds, EveryKindOfTargetSaysWhetherItFeedsItself) {
    TempDir tmp;
    struct Case {
        std::string target;
        bool feeds;
    };
    const Case cases[] = {
        {"file:LPT1.PRN", false},       {"file:LPT1.PRN feed=tray", true},
        {"pipe:cat >/dev/null", false}, {"pipe:cat >/dev/null feed=tray", true},
        {"device:/dev/null", false},    {"pdf:out", true},
        {"pdf:out feed=sheets", false}, {"no target at all", false},
    };
    for (const Case& c : cases) {
        // The last case has no kind in front; constructing Printers with it must still work, and
        // the port then counts as one that does not feed itself.
        dos::Printers p(ports(c.target), tmp.path().string());
        EXPECT_EQ(p.feedsItself(), c.feeds) << c.target;
    }
}

TEST(SheetEnds, APipeWithATrayGetsTheFormFeedsInItsJob) {
    TempDir tmp;
    // ">" empties job.txt each time the command starts, so finding all three sheets in it shows
    // that the whole run went out as one job.
    dos::Printers p(ports("pipe:cat > job.txt feed=tray"), tmp.path().string());
    printThreeSheets(p);
    EXPECT_EQ(readHost(tmp / "job.txt"),
              "\xFE Acme Couriers \xFE\r\nInvoice # 17\r\n\fsecond sheet\r\n\flast sheet\r\n\f");
}

TEST(SheetEnds, AHandFedPipeGetsEachSheetAsAJobWhenItEnds) {
    TempDir tmp;
    // ">>" keeps what earlier jobs wrote, and the echo runs once cat has seen the end of its
    // input, so each <job> marks one finished run of the command.
    dos::Printers p(ports("pipe:cat >> jobs.txt; echo '<job>' >> jobs.txt"), tmp.path().string());
    p.printLine("sheet one");
    p.endSheet();
    // On the printer before the operator is asked for the next sheet.
    EXPECT_EQ(readHost(tmp / "jobs.txt"), "sheet one\r\n<job>\n");
    p.printLine("sheet two");
    p.endSheet();
    p.printLine("the rest");
    p.endDoc();
    // Nothing has been printed since the last endDoc(), so this one must not start an empty job,
    // which would add a fourth <job>.
    p.endDoc();
    EXPECT_EQ(readHost(tmp / "jobs.txt"),
              "sheet one\r\n<job>\nsheet two\r\n<job>\nthe rest\r\n<job>\n");
}

TEST(SheetEnds, ATrayPortsRunEndsItsLastSheetOnce) {
    TempDir tmp;
    dos::Printers p(ports("file:tray.prn feed=tray", "file:sheets.prn"), tmp.path().string());
    for (const char* port : {"LPT1", "LPT2"}) {
        p.select(port);
        p.printLine("a form's image");
        p.endDoc();  // a sheet with something on it ends
        p.printLine("a list");
        p.endSheet();
        p.endDoc();  // ended already
        // On the tray port newPage() writes its form feed and endDoc() adds none, since the new
        // sheet is blank: the file ends in "\f\f", one from the list and one from here. The
        // hand-fed port gets only this one form feed.
        p.newPage();
        p.endDoc();
    }
    EXPECT_EQ(readHost(tmp / "tray.prn"), "a form's image\r\n\fa list\r\n\f\f");
    EXPECT_EQ(readHost(tmp / "sheets.prn"), "a form's image\r\na list\r\n\f");
}

// ---- Slow deliveries ----

// Whether a process of the group still runs (a process ended but not yet reaped by whoever
// adopted it counts as gone).
bool groupRuns(pid_t group) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string stat = readHost(e.path() / "stat");
        // The command name stands in parentheses and may itself hold spaces or parentheses, so the
        // fields are read after the last ")". From "812 (a) b) S 1 812" that leaves state S,
        // parent 1 and group 812. A process that ended during the scan gives no text and is passed
        // over.
        const auto close = stat.rfind(')');
        if (close == std::string::npos) {
            continue;
        }
        char state = 0;
        int ppid = 0;
        int pgrp = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d %d", &state, &ppid, &pgrp) == 3 &&
            pgrp == group && state != 'Z' && state != 'X') {
            return true;
        }
    }
    return false;
}

// The file holds the shell's own process id, written by "echo $$", and it is used here as the id
// of the command's process group. A missing or empty file gives false, so a command that never
// started does not pass as one that was ended. The group has about a second to go: 100 tries, 10
// ms apart.
bool processGroupGone(const std::filesystem::path& pidFile) {
    const std::string text = readHost(pidFile);
    if (text.empty()) {
        return false;
    }
    const pid_t group = std::stoi(text);
    for (int i = 0; i < 100; ++i) {
        if (!groupRuns(group)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(SlowDelivery, TheWatchSeesTheWaitAndCanAbandonIt) {
    TempDir tmp;
    dos::Printers p(ports("pipe:echo $$ > cmd.pid; sleep 5; cat > job.txt"), tmp.path().string());
    // Below zero, so that a first call with 0 ms elapsed meets the check that time never runs
    // backwards.
    std::chrono::milliseconds last{-1};
    int calls = 0;
    p.setDeliveryWatch([&](std::chrono::milliseconds elapsed) {
        EXPECT_GE(elapsed, last);
        last = elapsed;
        ++calls;
        // Returning false gives the delivery up; endDoc() then fails with DeviceFault.
        return elapsed < std::chrono::milliseconds(300);
    });
    p.printLine("never printed");
    const auto began = std::chrono::steady_clock::now();
    EXPECT_EQ(errorOf([&] { p.endDoc(); }), ErrorKind::DeviceFault);
    // Three seconds is well under the command's five-second sleep, so passing shows that endDoc()
    // did not simply wait for the command to finish.
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(3));
    EXPECT_GE(calls, 3);
    EXPECT_TRUE(processGroupGone(tmp / "cmd.pid")) << "the command still runs";
    // The shell creates job.txt only when it reaches cat, after the sleep, so the file would show
    // that the command had gone on.
    EXPECT_FALSE(std::filesystem::exists(tmp / "job.txt"));
    EXPECT_NO_THROW(p.endDoc());  // the abandoned job is not sent again
}

TEST(SlowDelivery, ACommandThatIgnoresTheRequestToEndIsKilled) {
    TempDir tmp;
    // A signal ignored by the shell stays ignored in the programs it starts, so SIGTERM ends
    // neither the shell nor its sleep. The trap comes before the pid is written, so it is in force
    // by the time the file can be read.
    dos::Printers p(ports("pipe:trap '' TERM; echo $$ > cmd.pid; sleep 5"), tmp.path().string());
    p.setDeliveryWatch(
        [](std::chrono::milliseconds elapsed) { return elapsed < std::chrono::milliseconds(200); });
    p.printLine("x");
    const auto began = std::chrono::steady_clock::now();
    EXPECT_EQ(errorOf([&] { p.endDoc(); }), ErrorKind::DeviceFault);
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(3));
    EXPECT_TRUE(processGroupGone(tmp / "cmd.pid"));
}

TEST(SlowDelivery, ACommandStillRunningEndsWithAProgramEndedByASignal) {
    TempDir tmp;
    for (const int sig : {SIGTERM, SIGHUP}) {
        // Otherwise the second round would find the first command's pid and send its signal before
        // its own command had started.
        std::filesystem::remove(tmp / "cmd.pid");
        // The child plays the program that prints. It sets no delivery watch, so its endDoc() is
        // still waiting on the sleeping command when the signal arrives.
        const pid_t program = ::fork();
        ASSERT_GE(program, 0);
        if (program == 0) {
            dos::Printers p(ports("pipe:echo $$ > cmd.pid; sleep 30; cat > /dev/null"),
                            tmp.path().string());
            p.printLine("waits for the queue");
            try {
                p.endDoc();
            } catch (...) {
            }
            // Ends the child without destructors or exit handlers, so its copy of tmp is not
            // cleaned up under the parent, and the child never runs on into the parent's checks.
            std::_Exit(0);
        }
        // Waits up to five seconds (500 times 10 ms) for the command to write its pid; a signal
        // sent earlier could end the program before there was a command to take down with it.
        for (int i = 0; i < 500 && readHost(tmp / "cmd.pid").empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::kill(program, sig);
        int status = 0;
        ASSERT_EQ(::waitpid(program, &status, 0), program);
        // The program must die of the signal itself, not exit with a code, so that whoever waits
        // for it sees the true cause. The command has to be gone as well, though its sleep lasts
        // 30 seconds.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "status " << status;
        EXPECT_TRUE(processGroupGone(tmp / "cmd.pid")) << "the command outlived the program";
    }
}

TEST(SlowDelivery, ASlowCommandThatEndsIsDelivered) {
    TempDir tmp;
    dos::Printers p(ports("pipe:sleep 0.3; cat > job.txt"), tmp.path().string());
    int calls = 0;
    p.setDeliveryWatch([&](std::chrono::milliseconds) {
        ++calls;
        return true;
    });
    p.printLine(std::string(1 << 20, 'x'));  // more than the pipe holds while the command sleeps
    EXPECT_NO_THROW(p.endDoc());
    EXPECT_GT(calls, 0);
    // The 1048576 characters plus the CR and LF that printLine() adds: nothing was lost while the
    // pipe was full.
    EXPECT_EQ(readHost(tmp / "job.txt").size(), (1U << 20) + 2);
}

TEST(SlowDelivery, ABusyDeviceCanBeAbandonedToo) {
    TempDir tmp;
    const std::string fifo = (tmp / "lp0").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A printer that takes the connection but no bytes.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    dos::Printers p(ports("device:" + fifo), tmp.path().string());
    bool watched = false;
    p.setDeliveryWatch([&](std::chrono::milliseconds elapsed) {
        watched = true;
        return elapsed < std::chrono::milliseconds(200);
    });
    const auto began = std::chrono::steady_clock::now();
    // The reader never empties the FIFO, so a megabyte cannot fit and the write stalls. The
    // failure comes out of print() itself, with no endSheet() or endDoc() needed to bring it
    // about.
    EXPECT_EQ(errorOf([&] { p.print(std::string(1 << 20, 'x')); }), ErrorKind::DeviceFault);
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(3));
    // Shows that the watch was consulted, so the error did not come from a device that failed at
    // once.
    EXPECT_TRUE(watched);
    ::close(reader);
}

}  // namespace
