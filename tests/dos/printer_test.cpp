// Printer ports: file, pipe and device targets, print runs, failures and the ready check.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "dos/faults.h"
#include "dos/printer.h"
#include "tests/support/temp_dir.h"

namespace {

using dos::ErrorKind;
using korvtest::errorOf;
using korvtest::readHost;
using korvtest::TempDir;

// A test names the target of LPT1 and may leave the other two ports at file targets with relative
// names, which resolve under the directory given to Printers.
dos::DeviceConfig ports(const std::string& lpt1, const std::string& lpt2 = "file:LPT2.PRN",
                        const std::string& lpt3 = "file:LPT3.PRN") {
    dos::DeviceConfig c = dos::DeviceConfig::defaults("");
    c.lpt = {lpt1, lpt2, lpt3};
    return c;
}

TEST(PrinterFile, AppendsEachRunWithCrLfLineEnds) {
    TempDir tmp;
    // Text already in the file tells appending from truncating: it has to survive both runs, while
    // printed() returns just what this object printed.
    tmp.write("LPT1.PRN", "earlier\r\n");
    dos::Printers p(ports("file:LPT1.PRN"), tmp.path().string());
    p.select("lpt1");
    p.print("Tracer #");
    p.printLine(" 12");
    EXPECT_EQ(readHost(tmp / "LPT1.PRN"), "earlier\r\n");  // held for the sheet's end
    p.endSheet();
    EXPECT_EQ(readHost(tmp / "LPT1.PRN"), "earlier\r\nTracer # 12\r\n");
    // The form feed expected between the two runs comes from this call; endDoc adds none on a port
    // without feed=tray.
    p.newPage();
    p.endDoc();
    p.printLine("\xFE second run");
    p.endDoc();
    EXPECT_EQ(readHost(tmp / "LPT1.PRN"), "earlier\r\nTracer # 12\r\n\f\xFE second run\r\n");
    EXPECT_EQ(p.printed("LPT1"), "Tracer # 12\r\n\f\xFE second run\r\n");
}

TEST(PrinterFile, TheSelectedPortGetsTheOutput) {
    TempDir tmp;
    // An absolute target is used as it stands, while the relative ones land under the directory
    // given to Printers.
    const std::string absolute = (tmp / "abs.prn").string();
    dos::Printers p(ports("file:one.prn", "file:" + absolute, "file:three.prn"),
                    tmp.path().string());
    EXPECT_EQ(p.selected(), "LPT1");
    p.select("LPT2");
    p.printLine("to two");
    p.select("LPT3");  // another port ends the run on the first
    p.printLine("to three");
    p.endDoc();
    EXPECT_EQ(readHost(absolute), "to two\r\n");
    EXPECT_EQ(readHost(tmp / "three.prn"), "to three\r\n");
    // LPT1 was the selected port at the start, but selecting alone opens nothing: a port's file
    // appears once something is printed.
    EXPECT_FALSE(std::filesystem::exists(tmp / "one.prn"));
    // A refused port name must leave the earlier selection in force, so later output still goes to
    // LPT3.
    EXPECT_EQ(errorOf([&] { p.select("LPT4"); }), ErrorKind::BadFileNameOrNumber);
    EXPECT_EQ(p.selected(), "LPT3");
}

TEST(PrinterPipe, TheCommandGetsTheWholeRunAsOneJob) {
    TempDir tmp;
    // job.txt is overwritten by each job and sizes.txt gains a line per job, so the second file
    // counts how often the command was started.
    dos::Printers p(ports("pipe:cat > job.txt; wc -c < job.txt >> sizes.txt"), tmp.path().string());
    p.select("LPT1");
    p.printLine("line one");
    p.print("line two");
    EXPECT_FALSE(std::filesystem::exists(tmp / "job.txt"));  // nothing before the end
    p.endDoc();
    EXPECT_EQ(readHost(tmp / "job.txt"), "line one\r\nline two");
    p.printLine("next");
    p.endDoc();
    p.endDoc();  // an empty run starts no job
    EXPECT_EQ(readHost(tmp / "job.txt"), "next\r\n");
    // "line one", CR LF and "line two" make 8 + 2 + 8 = 18 bytes, and "next" with its line end
    // makes 6. A job started by the third endDoc would have added a line with 0.
    EXPECT_EQ(readHost(tmp / "sizes.txt"), "18\n6\n");
}

TEST(PrinterPipe, AFailingCommandIsADeviceFault) {
    TempDir tmp;
    struct Case {
        const char* command;
        std::string job;
    };
    // The 1 MiB job is larger than a pipe holds by default, so the command exits while the job is
    // still being written. That broken pipe has to come back as an error and must not end the
    // process by SIGPIPE.
    const Case cases[] = {
        {"pipe:echo jammed >&2; exit 3", "page\r\n"},
        {"pipe:no-such-printer-command-here", "page\r\n"},
        {"pipe:exit 1", std::string(1 << 20, 'x')},  // stops reading a large job
    };
    for (const Case& c : cases) {
        dos::Printers p(ports(c.command), tmp.path().string());
        p.print(c.job);
        // The error is caught by hand because its message is checked as well as its kind.
        // ADD_FAILURE, unlike FAIL, lets the remaining commands run.
        try {
            p.endDoc();
            ADD_FAILURE() << c.command << " reported success";
        } catch (const dos::DosError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::DeviceFault) << c.command;
            // What the command wrote to stderr has to appear in the error text, so that the
            // operator can read the printer's own complaint.
            if (std::string(c.command).find("jammed") != std::string::npos) {
                EXPECT_NE(std::string(e.what()).find("jammed"), std::string::npos) << e.what();
            }
        }
        EXPECT_NO_THROW(p.endDoc());  // the failed job is not sent again
    }
}

TEST(PrinterPipe, ACommandThatEndsWellWithoutReadingTheWholeJobIsADeviceFault) {
    TempDir tmp;
    struct Case {
        const char* command;
        std::size_t size;
    };
    // These commands exit with status 0, so the exit status alone cannot reveal the lost output;
    // the unread rest of the job has to be noticed too.
    const Case cases[] = {
        {"pipe:head -c 5000 > start.txt", 1 << 20},  // stops while the job is still written
        {"pipe:head -c 5 > start.txt", 100},         // the job fits the pipe: left unread there
        {"pipe:true", 100},
        {"pipe:read first; echo \"$first\" > start.txt", 100},
    };
    for (const Case& c : cases) {
        dos::Printers p(ports(c.command), tmp.path().string());
        // The newline in the middle is for the command that uses read: with size 100 it takes the
        // 101 bytes of the first line and leaves 100 of the 201 unread.
        p.print(std::string(c.size, 'y') + "\n" + std::string(c.size, 'z'));
        EXPECT_EQ(errorOf([&] { p.endDoc(); }), ErrorKind::DeviceFault) << c.command;
    }
    // The counterpart: a job of 1 MiB that is read to its end succeeds, so size by itself is no
    // fault.
    dos::Printers whole(ports("pipe:cat > all.txt"), tmp.path().string());
    whole.print(std::string(1 << 20, 'y'));
    EXPECT_NO_THROW(whole.endDoc());
    EXPECT_EQ(readHost(tmp / "all.txt").size(), 1u << 20);
}

TEST(PrinterTargets, ATargetThatCannotBeOpenedIsDeviceUnavailable) {
    TempDir tmp;
    tmp.mkdir("a-directory");
    const std::string fifo = (tmp / "fifo").string();
    // Opening a FIFO for writing normally waits for a reader. With none here, an open that waits
    // would hang the test instead of reporting the port unavailable.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string targets[] = {
        "file:missing-dir/LPT1.PRN", "file:a-directory",
        "device:" + (tmp / "no-such-device").string(),
        "device:" + fifo,  // nobody reading it
    };
    for (const std::string& target : targets) {
        dos::Printers p(ports(target), tmp.path().string());
        // The target is opened by the first print of a run, so the error comes here and not at
        // endDoc, and the refused text is not counted as printed.
        EXPECT_EQ(errorOf([&] { p.printLine("x"); }), ErrorKind::DeviceUnavailable) << target;
        EXPECT_FALSE(p.ready("LPT1")) << target;
        EXPECT_EQ(p.printed("LPT1"), "") << target;
    }
    // Unlike a file target, a device target must not be created when it is missing: a mistyped
    // device name would otherwise become an ordinary file that swallows the output.
    EXPECT_FALSE(std::filesystem::exists(tmp / "no-such-device"));
}

TEST(PrinterTargets, DeviceTargetsWriteToTheNode) {
    TempDir tmp;
    dos::Printers ok(ports("device:/dev/null"), tmp.path().string());
    EXPECT_TRUE(ok.ready("LPT1"));
    ok.printLine("discarded");
    ok.endDoc();
    EXPECT_EQ(ok.printed("LPT1"), "discarded\r\n");

    // On Linux a write to /dev/full fails with "no space left". A device port reports that as
    // OutOfPaper, a file port as DeviceIO.
    if (::access("/dev/full", W_OK) == 0) {
        dos::Printers full(ports("device:/dev/full"), tmp.path().string());
        // Both calls stand inside the check because a short line is held: the write that fails may
        // come only when the run ends.
        EXPECT_EQ(errorOf([&] {
                      full.printLine("x");
                      full.endDoc();
                  }),
                  ErrorKind::OutOfPaper);
    }
}

TEST(PrinterTargets, AFailedWriteToAFileIsADeviceIoError) {
    if (::access("/dev/full", W_OK) != 0) {
        GTEST_SKIP() << "no /dev/full";
    }
    TempDir tmp;
    dos::Printers p(ports("file:/dev/full"), tmp.path().string());
    EXPECT_EQ(errorOf([&] {
                  p.printLine("x");
                  p.endSheet();
              }),
              ErrorKind::DeviceIO);
    // The failed write also ends the run, so the held text is not left waiting for another
    // attempt.
    EXPECT_FALSE(p.runOpen());
}

// A file or device port is written by the block: when the block is full, at a hand-fed
// printer's sheet end, when the bytes are delivered (before a question) and at the run's end;
// a piece larger than the block goes out at once.
TEST(PrinterFile, TheBytesGoOutByTheBlockAndWhereverTheOperatorLooks) {
    TempDir tmp;
    const std::size_t block = dos::Printers::kBlock;
    dos::Printers p(ports("file:tray.prn feed=tray", "file:sheets.prn"), tmp.path().string());
    const auto size = [&](const char* name) { return readHost(tmp / name).size(); };
    const std::string line(98, 'x');  // 100 bytes with the line end
    std::string all;
    // The count gives more than 900 bytes beyond one block, enough to show that the rest stays
    // held after the full block has gone out.
    for (std::size_t n = 0; n < block / 100 + 10; ++n) {
        p.printLine(line);
        all += line + "\r\n";
    }
    // The cut is made by bytes and not by lines, so the block may end in the middle of a line.
    EXPECT_EQ(readHost(tmp / "tray.prn"), all.substr(0, block));  // one full block
    p.endSheet();  // a printer that feeds itself: a form feed, held
    all += "\f";
    EXPECT_EQ(size("tray.prn"), block);
    p.deliver();
    EXPECT_EQ(readHost(tmp / "tray.prn"), all);
    p.deliver();  // nothing held: nothing more
    p.printLine("before a large piece");
    // The short line still held must reach the file before the large piece, or the output would
    // change its order.
    const std::string large(2 * block + 7, 'L');
    p.print(large);
    all += "before a large piece\r\n" + large;
    EXPECT_EQ(readHost(tmp / "tray.prn"), all);
    p.printLine("the end");
    EXPECT_EQ(readHost(tmp / "tray.prn"), all);
    p.endDoc();
    // With feed=tray the end of the run ejects the last sheet, hence the form feed after the final
    // line.
    all += "the end\r\n\f";
    EXPECT_EQ(readHost(tmp / "tray.prn"), all);
    EXPECT_EQ(p.printed("LPT1"), all);

    p.select("LPT2");
    p.printLine("sheet one");
    EXPECT_EQ(size("sheets.prn"), 0u);
    p.endSheet();  // hand-fed: on the printer before the operator is asked for the next sheet
    EXPECT_EQ(readHost(tmp / "sheets.prn"), "sheet one\r\n");
    p.printLine("sheet two");
    p.select("LPT1");  // another port ends the run
    EXPECT_EQ(readHost(tmp / "sheets.prn"), "sheet one\r\nsheet two\r\n");
    {
        dos::Printers left(ports("file:left.prn"), tmp.path().string());
        left.printLine("left open");
    }
    EXPECT_EQ(readHost(tmp / "left.prn"), "left open\r\n");
}

TEST(PrinterTargets, TheReadyCheckLooksAtEachTarget) {
    TempDir tmp;
    struct Case {
        std::string target;
        bool ready;
    };
    // For a pipe the check looks for the command's first word, past leading assignments such as
    // LANG=C, and does not run the command. A name with a slash is looked up as a path.
    const Case cases[] = {
        {"file:LPT1.PRN", true},
        {"file:missing-dir/LPT1.PRN", false},
        {"pipe:cat > out.txt", true},
        {"pipe:LANG=C sort | cat > out.txt", true},
        {"pipe:no-such-printer-command-here -d x", false},
        {"pipe:/bin/sh -c true", true},
        {"pipe:./not-there", false},
        {"device:/dev/null", true},
        {"device:/dev/no-such-printer", false},
    };
    for (const Case& c : cases) {
        // The target under test sits on LPT2 while LPT1 is still selected, so ready() must go by
        // the port it is given, in either case of letters.
        dos::Printers p(ports("file:x", c.target), tmp.path().string());
        EXPECT_EQ(p.ready("lpt2"), c.ready) << c.target;
    }
    EXPECT_FALSE(std::filesystem::exists(tmp / "LPT1.PRN"));  // checking prints nothing
}

TEST(PrinterTargets, ARunLeftOpenIsDeliveredAtTheEnd) {
    TempDir tmp;
    {
        dos::Printers p(ports("pipe:cat > left.txt"), tmp.path().string());
        p.printLine("unfinished");
    }
    // Reading the file right after the scope works only if the destructor both starts the job and
    // waits for the command to finish.
    EXPECT_EQ(readHost(tmp / "left.txt"), "unfinished\r\n");
}

TEST(PrinterTargets, TheProgramWidePrintersAreTheOnesSet) {
    TempDir tmp;
    dos::Printers mine(ports("file:x"), tmp.path().string());
    dos::setPrinters(&mine);
    EXPECT_EQ(&dos::printers(), &mine);
    // The program-wide pointer refers to a local object here, so it is reset before that object is
    // destroyed.
    dos::setPrinters(nullptr);
}

}  // namespace

namespace {

TEST(PrinterTargets, TheHookMakesThePrinterNotReady) {
    TempDir tmp;
    dos::Printers p(ports("pipe:cat > job.txt"), tmp.path().string());
    dos::failNext(dos::FileOp::Any, ErrorKind::DiskFull);  // a file failure, not a printer one
    dos::failNext(dos::FileOp::Print, ErrorKind::OutOfPaper);
    // Asking for readiness sees the pending fault without using it up. The next print uses it up,
    // after which the port is ready again.
    EXPECT_FALSE(p.ready("LPT1"));
    EXPECT_EQ(errorOf([&] { p.printLine("lost"); }), ErrorKind::OutOfPaper);
    EXPECT_TRUE(p.ready("LPT1"));
    p.printLine("kept");
    dos::failNext(dos::FileOp::Print, ErrorKind::DeviceFault);
    // The fault strikes before the command is started, so there is no job.txt, and "kept" is
    // dropped rather than sent along with the next run.
    EXPECT_EQ(errorOf([&] { p.endDoc(); }), ErrorKind::DeviceFault);
    EXPECT_FALSE(std::filesystem::exists(tmp / "job.txt"));
    p.printLine("again");
    p.endDoc();
    EXPECT_EQ(readHost(tmp / "job.txt"), "again\r\n");
    // Armed faults belong to the process and not to this Printers object, so one left over could
    // strike in a later test.
    dos::clearFaults();
}

}  // namespace
