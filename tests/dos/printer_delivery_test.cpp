// What becomes of a print run that does not reach its printer: readers that go away, runs kept
// in a file when their delivery fails, and the run of a command that leaves on a failure.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "dos/clock.h"
#include "dos/faults.h"
#include "dos/pdf_document.h"
#include "dos/printer.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using dos::ErrorKind;
using korvtest::errorOf;
using korvtest::readHost;
using korvtest::TempDir;

dos::DeviceConfig ports(const std::string& lpt1) {
    dos::DeviceConfig c = dos::DeviceConfig::defaults("");
    c.lpt = {lpt1, "file:LPT2.PRN", "file:LPT3.PRN"};
    return c;
}

// The printers of a test as the program-wide ones, for the length of the test.
class Installed {
  public:
    explicit Installed(dos::Printers& p) { dos::setPrinters(&p); }
    ~Installed() { dos::setPrinters(nullptr); }
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;
};

// A printer on a FIFO: a process that holds it open for reading (and reads nothing), until it
// is killed.
class FifoReader {
  public:
    explicit FifoReader(const std::string& fifo) {
        int ready[2];
        if (::pipe(ready) != 0) {
            throw std::runtime_error("pipe");
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
            const char byte = fd >= 0 ? 1 : 0;
            static_cast<void>(::write(ready[1], &byte, 1));
            for (;;) {
                ::pause();
            }
        }
        ::close(ready[1]);
        char byte = 0;
        static_cast<void>(::read(ready[0], &byte, 1));
        ::close(ready[0]);
        if (byte != 1) {
            throw std::runtime_error("the reader could not open the FIFO");
        }
    }
    ~FifoReader() { kill(); }
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;
    void kill() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

  private:
    pid_t pid_ = -1;
};

TEST(PrinterGoneAway, AFifoWhoseReaderIsKilledIsADeviceIoErrorAndTheProgramGoesOn) {
    TempDir tmp;
    const std::string fifo = (tmp / "lp0").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& target : {"device:" + fifo, "file:" + fifo}) {
        // The test process keeps SIGPIPE's default action: a write that raised it would end it.
        FifoReader reader(fifo);
        dos::Printers p(ports(target), tmp.path().string());
        p.printLine("first sheet");
        p.endSheet();
        reader.kill();
        EXPECT_EQ(errorOf([&] {
                      p.printLine("second sheet");
                      p.endSheet();
                  }),
                  ErrorKind::DeviceIO)
            << target;
        EXPECT_FALSE(p.runOpen()) << target;
        // Nobody reads it now: the next run finds no printer there, and does not wait for one.
        EXPECT_EQ(errorOf([&] { p.printLine("next run"); }), ErrorKind::DeviceUnavailable)
            << target;
        EXPECT_EQ(p.printed("LPT1"), "first sheet\r\n") << target;
    }
}

// ---- Runs kept when their delivery fails ----

class UnsentTest : public ::testing::Test {
  protected:
    void SetUp() override { dos::setFixedTime(dos::DateTime{1995, 5, 1, 10, 0, 0}); }
    void TearDown() override {
        dos::setFixedTime(std::nullopt);
        dos::clearFaults();
    }
    std::vector<std::string> unsentFiles() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(tmp.path())) {
            const std::string name = e.path().filename().string();
            if (name.find("UNSENT") != std::string::npos) {
                names.push_back(name);
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    TempDir tmp;
};

TEST_F(UnsentTest, WhatFailsToReachThePrinterIsKeptInAFileNamedAfterThePortAndTheTime) {
    struct Case {
        std::string target;
        std::string kept;  // of the run below
    };
    // Two sheets; a tray printer's run ends its last sheet too.
    const std::string run = "Invoice # 41\r\n\fInvoice # 42\r\n\f";
    const Case cases[] = {
        {"pipe:cat > /dev/null; exit 3 feed=tray", run},       // the queue refuses the run
        {"pipe:cat > /dev/null; exit 3", "Invoice # 41\r\n"},  // refuses the first sheet
        {"device:/dev/full", "Invoice # 41\r\n"},              // the device takes nothing
        {"pipe:sleep 5; cat > /dev/null feed=tray", run},      // Esc at "Printing..."
        {"pdf:out", run},                                      // no PDF: all of it
    };
    const bool font = !dos::PdfDocument::fontFile().empty();
    for (const Case& c : cases) {
        if (!font && c.target.starts_with("pdf:")) {
            continue;
        }
        dos::Printers p(ports(c.target), tmp.path().string());
        const Installed installed(p);
        p.setDeliveryWatch([](std::chrono::milliseconds elapsed) {
            return elapsed < std::chrono::milliseconds(200);  // the operator gives up
        });
        {
            const dos::PrintRun guard(dos::PrintRun::Unsent::Kept);
            EXPECT_TRUE(p.keepsUnsent());
            try {
                p.printLine("Invoice # 41");
                p.endSheet();
                p.printLine("Invoice # 42");
                if (c.target.starts_with("pdf:")) {
                    dos::failNext(dos::FileOp::Print, ErrorKind::DeviceIO);
                }
                p.endDoc();
                ADD_FAILURE() << c.target << ": the run did not fail";
            } catch (const dos::DosError&) {
            }
        }
        EXPECT_FALSE(p.keepsUnsent()) << c.target;
        const std::string name = p.takeUnsent();
        EXPECT_EQ(name, "LPT1-UNSENT-1995-05-01-100000.PRN") << c.target;
        EXPECT_EQ(readHost(tmp / name), c.kept) << c.target;
        EXPECT_EQ(p.takeUnsent(), "") << c.target;  // taken once
        fs::remove(tmp / name);
    }
    EXPECT_FALSE(fs::exists(tmp / "out") && !fs::is_empty(tmp / "out"));
}

TEST_F(UnsentTest, AnotherFailureInTheSameSecondGetsAFileOfItsOwnAndRunsNotKeptLeaveNone) {
    dos::Printers p(ports("pipe:cat > /dev/null; exit 3"), tmp.path().string());
    p.printLine("not kept");
    EXPECT_EQ(errorOf([&] { p.endDoc(); }), ErrorKind::DeviceFault);
    EXPECT_EQ(p.takeUnsent(), "");
    EXPECT_TRUE(unsentFiles().empty());

    p.setKeepUnsent(true);
    for (const char* text : {"first", "second"}) {
        p.printLine(text);
        EXPECT_EQ(errorOf([&] { p.endDoc(); }), ErrorKind::DeviceFault);
    }
    EXPECT_EQ(p.takeUnsent(), "LPT1-UNSENT-1995-05-01-100000-2.PRN");  // the last one kept
    EXPECT_EQ(unsentFiles(), (std::vector<std::string>{"LPT1-UNSENT-1995-05-01-100000-2.PRN",
                                                       "LPT1-UNSENT-1995-05-01-100000.PRN"}));
    EXPECT_EQ(readHost(tmp / "LPT1-UNSENT-1995-05-01-100000.PRN"), "first\r\n");
    EXPECT_EQ(readHost(tmp / "LPT1-UNSENT-1995-05-01-100000-2.PRN"), "second\r\n");
}

// A file or device port holds the run's bytes in a block: a delivery that fails is reported
// where it is made, and what the printer did not take is kept, nothing that it did.
TEST_F(UnsentTest, AFailedDeliveryOfTheBlockKeepsWhatThePrinterDidNotTake) {
    struct Case {
        std::string target;
        ErrorKind kind;
        bool armed;  // the failure of the test hook, armed just before the delivery
        bool byDeliver;
    };
    const Case cases[] = {
        {"file:LPT1.PRN feed=tray", ErrorKind::OutOfPaper, true, true},  // before a question
        {"file:LPT1.PRN", ErrorKind::DeviceFault, true, false},          // at the sheet's end
        {"file:/dev/full", ErrorKind::DeviceIO, false, false},
        {"device:/dev/full feed=tray", ErrorKind::OutOfPaper, false, true},
    };
    for (const Case& c : cases) {
        if (c.target.find("/dev/full") != std::string::npos && ::access("/dev/full", W_OK) != 0) {
            continue;
        }
        dos::Printers p(ports(c.target), tmp.path().string());
        p.setKeepUnsent(true);
        p.printLine("Invoice # 41");
        p.printLine("Invoice # 42");
        if (c.armed) {
            dos::failNext(dos::FileOp::Print, c.kind);
        }
        EXPECT_EQ(errorOf([&] {
                      if (c.byDeliver) {
                          p.deliver();
                      } else {
                          p.endSheet();
                      }
                  }),
                  c.kind)
            << c.target;
        EXPECT_FALSE(p.runOpen()) << c.target;
        EXPECT_EQ(p.printed("LPT1"), "") << c.target;
        EXPECT_EQ(readHost(tmp / "LPT1.PRN"), "") << c.target;
        const std::string name = p.takeUnsent();
        EXPECT_EQ(readHost(tmp / name), "Invoice # 41\r\nInvoice # 42\r\n") << c.target;
        fs::remove(tmp / name);
        EXPECT_NO_THROW(p.endDoc()) << c.target;  // the failed run is not sent again
    }
}

TEST_F(UnsentTest, APrinterThatTakesPartOfTheRunHasThatPartAndTheRestIsKept) {
    const std::string fifo = (tmp / "lp0").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A printer that takes what its connection holds and then no more.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    dos::Printers p(ports("device:" + fifo), tmp.path().string());
    p.setKeepUnsent(true);
    p.setDeliveryWatch(
        [](std::chrono::milliseconds elapsed) { return elapsed < std::chrono::milliseconds(200); });
    std::string all;
    const auto run = [&] {
        for (int n = 0; n < 40000; ++n) {
            const std::string line = "Tracer #" + std::to_string(n);
            all += line + "\r\n";
            p.printLine(line);
        }
        p.endDoc();
    };
    EXPECT_EQ(errorOf(run), ErrorKind::DeviceFault);
    ::close(reader);
    const std::string taken = p.printed("LPT1");
    const std::string kept = readHost(tmp / p.takeUnsent());
    EXPECT_FALSE(taken.empty());
    EXPECT_FALSE(kept.empty());
    EXPECT_EQ(taken.size() + kept.size(), all.size());
    EXPECT_TRUE(taken + kept == all);
}

// ---- The run of a command that leaves ----

struct CommandFailed {};

TEST(CommandRun, ARunLeftByAFailingCommandIsDeliveredAndTheNextRunIsAJobOfItsOwn) {
    TempDir tmp;
    dos::Printers p(ports("pipe:cat >> jobs.txt; echo '<end of job>' >> jobs.txt feed=tray"),
                    tmp.path().string());
    const Installed installed(p);
    try {
        const dos::PrintRun run;
        p.printLine("half a report");
        throw CommandFailed{};
    } catch (const CommandFailed&) {
    }
    EXPECT_FALSE(p.runOpen());
    {
        const dos::PrintRun run;
        p.printLine("courier report");
        {
            const dos::PrintRun inner;  // a guard inside another leaves the run to it
            p.printLine("its last line");
        }
        EXPECT_TRUE(p.runOpen());
        p.endSheet();
        p.endDoc();
    }
    EXPECT_EQ(readHost(tmp / "jobs.txt"),
              "half a report\r\n\f<end of job>\n"
              "courier report\r\nits last line\r\n\f<end of job>\n");
}

TEST(CommandRun, ARunLeftOnAPdfPortIsAWholeFileAndTheNextPdfHoldsOnlyItsOwnRun) {
    if (dos::PdfDocument::fontFile().empty()) {
        GTEST_SKIP() << "no DejaVu Sans Mono (fonts-dejavu-core)";
    }
    TempDir tmp;
    dos::setFixedTime(dos::DateTime{2026, 12, 20, 10, 15, 2});
    dos::Printers p(ports("pdf:out"), tmp.path().string());
    const Installed installed(p);
    try {
        const dos::PrintRun run;
        p.printLine("HALF REPORT");
        throw CommandFailed{};
    } catch (const CommandFailed&) {
    }
    const std::string first = p.lastPdf();
    {
        const dos::PrintRun run;
        p.printLine("COURIER REPORT");
        p.endDoc();
    }
    dos::setFixedTime(std::nullopt);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(tmp / "out")) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"LPT1-2026-12-20-101502-2.pdf",
                                               "LPT1-2026-12-20-101502.pdf"}));
    EXPECT_EQ(fs::path(first).filename(), "LPT1-2026-12-20-101502.pdf");
    if (std::system("command -v pdftotext >/dev/null 2>&1") == 0) {
        const std::string text = (tmp / "text.txt").string();
        ASSERT_EQ(std::system(("pdftotext '" + p.lastPdf() + "' '" + text + "'").c_str()), 0);
        EXPECT_EQ(readHost(text).find("HALF"), std::string::npos);
        EXPECT_NE(readHost(text).find("COURIER REPORT"), std::string::npos);
    }
}

}  // namespace
