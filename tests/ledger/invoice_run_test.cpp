// The invoice run of the core: entries in, sheets plus summaries plus the next number out,
// with the questions and the printer stubbed; how an invoice's number is taken before its
// first byte is printed, whatever ends the run; the sums that cannot wrap; the control bytes
// of a job that leave no line cut short.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/job_data_file.h"
#include "core/job_record.h"
#include "dos/error.h"
#include "dos/faults.h"
#include "ledger/extraction.h"
#include "ledger/invoice_run.h"
#include "ledger/work_files.h"
#include "tests/ledger/ledger_fixture.h"

namespace {

using ledger::Answer;
using ledgertest::entry;
using ledgertest::Killed;
using ledgertest::padded;

// The invoice numbers on paper, in order: each header's "Invoice #:" line.
std::vector<int> numbersOnPaper(const std::string& paper) {
    std::vector<int> numbers;
    const std::string mark = "Invoice #:";
    for (std::size_t at = paper.find(mark); at != std::string::npos;
         at = paper.find(mark, at + 1)) {
        numbers.push_back(std::stoi(paper.substr(at + mark.size(), 12)));
    }
    return numbers;
}

std::vector<ledger::BillingEntry> manyJobs(const std::string& client, int n) {
    std::vector<ledger::BillingEntry> v;
    for (int i = 1; i <= n; ++i) {
        v.push_back(entry(client, "10", i));
    }
    return v;
}

class InvoiceRunTest : public testing::Test {
  protected:
    void billing(const std::vector<ledger::BillingEntry>& entries) {
        office.dir().write("BILLING.TMP", ledgertest::linesOf(entries));
    }
    ledger::InvoiceRunResult run() { return ledger::runInvoices(questions, printer); }

    ledgertest::Office office;
    ledgertest::ScriptedQuestions questions;
    ledgertest::PaperPrinter printer;
};

TEST_F(InvoiceRunTest, SheetsSummariesAndTheNextNumber) {
    office.dir().write("korv1.inv", "41\r\n");
    std::vector<ledger::BillingEntry> jobs = manyJobs("BIG", 36);
    jobs.push_back(entry("SMALL", "5"));
    billing(jobs);
    const ledger::InvoiceRunResult r = run();
    EXPECT_EQ(r.end, ledger::InvoiceRunResult::End::Completed);
    EXPECT_EQ(r.invoices, 2);
    EXPECT_EQ(r.grandTotal, 365);
    EXPECT_EQ(r.nextNumber, 43);
    EXPECT_EQ(questions.asked, (std::vector<std::string>{"BIG", "BIG", "SMALL"}));
    EXPECT_EQ(questions.pagesDone, 1);
    EXPECT_EQ(numbersOnPaper(printer.paper), (std::vector<int>{41, 41, 42}));
    EXPECT_EQ(office.dir().read("korv1.inv"), "43\r\n");
    EXPECT_EQ(office.dir().read("BILLING.RPT"),
              "\"" + padded("BIG", 30) + "\",360,0,0,0,\"05-01-1995\",41\r\n\"" +
                  padded("SMALL", 30) + "\",5,0,0,0,\"05-01-1995\",42\r\n");
}

TEST_F(InvoiceRunTest, NoLinesDeletesTheWorkFileAndLeavesTheRest) {
    office.dir().write("BILLING.TMP", "\r\n   \r\n");
    office.dir().write("korv1.inv", "7\r\n");
    EXPECT_EQ(run().end, ledger::InvoiceRunResult::End::NoData);
    EXPECT_FALSE(office.dir().exists("BILLING.TMP"));
    EXPECT_FALSE(office.dir().exists("BILLING.RPT"));
    EXPECT_EQ(office.dir().read("korv1.inv"), "7\r\n");
    EXPECT_TRUE(printer.paper.empty());
}

TEST_F(InvoiceRunTest, NoAtANewPageLeavesTheNumberSpent) {
    std::vector<ledger::BillingEntry> jobs = manyJobs("BIG", 36);
    jobs.push_back(entry("SMALL", "5"));
    billing(jobs);
    questions.answers = {Answer::Yes, Answer::No};
    const ledger::InvoiceRunResult r = run();
    EXPECT_EQ(r.invoices, 1);
    EXPECT_EQ(numbersOnPaper(printer.paper), (std::vector<int>{0, 1}));
    EXPECT_EQ(office.dir().read("korv1.inv"), "2\r\n");
    EXPECT_EQ(office.dir().read("BILLING.RPT"),
              "\"" + padded("SMALL", 30) + "\",5,0,0,0,\"05-01-1995\",1\r\n");
}

TEST_F(InvoiceRunTest, CancelAtANewPageLeavesTheNumberSpentAndWritesTheCounter) {
    std::vector<ledger::BillingEntry> jobs = manyJobs("BIG", 36);
    jobs.push_back(entry("SMALL", "5"));
    billing(jobs);
    questions.answers = {Answer::Yes, Answer::Cancel};
    const ledger::InvoiceRunResult r = run();
    EXPECT_EQ(r.end, ledger::InvoiceRunResult::End::Cancelled);
    EXPECT_EQ(r.invoices, 0);
    EXPECT_EQ(r.nextNumber, 1);
    EXPECT_EQ(office.dir().read("korv1.inv"), "1\r\n");
    EXPECT_EQ(office.dir().read("BILLING.RPT"), "");
}

TEST_F(InvoiceRunTest, NoAtTheFirstQuestionUsesNoNumber) {
    billing({entry("FIRST", "1"), entry("SECOND", "2")});
    questions.answers = {Answer::No};
    run();
    EXPECT_EQ(numbersOnPaper(printer.paper), std::vector<int>{0});
    EXPECT_EQ(office.dir().read("korv1.inv"), "1\r\n");
}

TEST_F(InvoiceRunTest, ManyMoreClientsThanAnyFixedTable) {
    std::vector<ledger::BillingEntry> jobs;
    for (int i = 1; i <= 502; ++i) {
        jobs.push_back(entry("CLIENT " + std::to_string(i), "1", i));
    }
    billing(jobs);
    printer.feeds = true;
    const ledger::InvoiceRunResult r = run();
    EXPECT_EQ(r.invoices, 502);
    EXPECT_EQ(questions.asked.back(), "CLIENT 502");
    EXPECT_EQ(numbersOnPaper(printer.paper).back(), 501);
}

TEST_F(InvoiceRunTest, ASumBeyondTheFixedPointRangeEndsTheRunUnwrapped) {
    billing({entry("ACME", "1"), entry("HUGE", "5E14"), entry("HUGE", "5E14")});
    try {
        run();
        FAIL() << "the run went on";
    } catch (const dos::DosError& e) {
        EXPECT_EQ(e.kind(), dos::ErrorKind::Overflow);
    }
    // HUGE's invoice has no footer, and no wrapped (negative) figure is on paper.
    EXPECT_EQ(printer.paper.find("Total Charges:", printer.paper.find("HUGE")), std::string::npos);
    EXPECT_EQ(printer.paper.find("-$"), std::string::npos);
    EXPECT_EQ(office.dir().read("korv1.inv"), "2\r\n");  // HUGE's number is on its header
}

TEST_F(InvoiceRunTest, AWorkFileCutShortEndsTheRunBeforeAnythingIsPrinted) {
    const std::string whole = ledgertest::linesOf({entry("ACME", "1"), entry("BETA", "2")});
    office.dir().write("BILLING.TMP", whole.substr(0, whole.size() - 30));
    EXPECT_THROW(run(), ledger::CutEntry);
    EXPECT_TRUE(printer.paper.empty());
    EXPECT_FALSE(office.dir().exists("korv1.inv"));
}

// ---- invoices worked out ahead of the printing ----

// Clients of very different sizes: the large ones run to many batches of printed bytes, and
// together to more than the run works out ahead.
const std::vector<int> kInvoiceSizes = {9000, 1, 2500, 40, 35, 30000, 2, 14000};

std::vector<ledger::BillingEntry> clientsOfSizes(const std::vector<int>& sizes = kInvoiceSizes) {
    std::vector<ledger::BillingEntry> jobs;
    for (std::size_t c = 0; c < sizes.size(); ++c) {
        for (int j = 1; j <= sizes[c]; ++j) {
            jobs.push_back(entry("CLIENT " + std::to_string(c), std::to_string(j % 97), j));
        }
    }
    return jobs;
}

// A printer that marks the ends of its sheets on the paper.
struct MarkingPrinter : ledgertest::PaperPrinter {
    void endSheet() override { paper += "<end of sheet>"; }
};

struct AheadCase {
    const char* name;
    bool feeds;
    std::vector<Answer> firstAnswers;  // at each client's first question (Yes to the rest)
    std::vector<int> sizes = kInvoiceSizes;
};

class InvoicesAheadTest : public InvoiceRunTest, public testing::WithParamInterface<AheadCase> {
  protected:
    // The paper of a run from korv1.inv = start, each client's first question answered as
    // given and every other question Yes.
    std::string paperOf(const std::vector<Answer>& firstAnswers, int start) {
        office.dir().write("korv1.inv", std::to_string(start) + "\r\n");
        ledgertest::ScriptedQuestions q;
        MarkingPrinter p;
        p.feeds = GetParam().feeds;
        std::string last;
        std::size_t client = 0;
        q.onQuestion = [&] {
            const std::string& name = q.asked.back();
            q.answers.resize(q.asked.size(), Answer::Yes);
            if (name != last) {
                q.answers.back() =
                    client < firstAnswers.size() ? firstAnswers[client] : Answer::Yes;
                ++client;
                last = name;
            }
        };
        ledger::runInvoices(q, p);
        return p.paper;
    }
};

TEST_P(InvoicesAheadTest, EachInvoiceIsWhatItWouldBeAlone) {
    const std::vector<int>& sizes = GetParam().sizes;
    billing(clientsOfSizes(sizes));
    const std::vector<Answer>& answers = GetParam().firstAnswers;
    const std::string paper = paperOf(answers, 100);
    // Each invoice printed is the one its client gets when it is the only one printed, from
    // the number the run had reached.
    std::string expected;
    int number = 100;
    for (std::size_t c = 0; c < sizes.size(); ++c) {
        const Answer a = c < answers.size() ? answers[c] : Answer::Yes;
        if (a == Answer::Cancel) {
            break;
        }
        if (a == Answer::Yes) {
            std::vector<Answer> alone(sizes.size(), Answer::No);
            alone[c] = Answer::Yes;
            expected += paperOf(alone, number);
            ++number;
        }
    }
    EXPECT_EQ(paper.size(), expected.size());
    EXPECT_TRUE(paper == expected);
    EXPECT_EQ(office.dir().read("korv1.inv"), std::to_string(number) + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Answers, InvoicesAheadTest,
    testing::Values(AheadCase{"AllPrinted", true, {}},
                    AheadCase{
                        "SkippedBeforeTheirNumber",
                        true,
                        {Answer::No, Answer::Yes, Answer::No, Answer::No, Answer::Yes, Answer::No}},
                    AheadCase{"CancelledAfterALargeOne",
                              true,
                              {Answer::Yes, Answer::No, Answer::Yes, Answer::Yes, Answer::Yes,
                               Answer::Yes, Answer::Cancel}},
                    AheadCase{"HandFedSkippedBeforeTheirNumber",
                              false,
                              {Answer::Yes, Answer::No, Answer::No, Answer::Yes, Answer::No}},
                    // Invoices each of more batches than the run holds ahead: the worker of the
                    // one printed waits for room of its own, the others for the run.
                    AheadCase{"LargerThanTheRoomAhead",
                              true,
                              {Answer::Yes, Answer::No, Answer::Yes, Answer::Yes},
                              {60000, 3, 50000, 2, 45000}}),
    [](const testing::TestParamInfo<AheadCase>& i) { return std::string(i.param.name); });

TEST_F(InvoiceRunTest, NoAtALaterSheetOfALargeInvoiceLeavesItsFirstSheetsAndTheNextNumber) {
    billing(clientsOfSizes());
    // CLIENT 0's invoice alone, whole (its 258 sheets each asked for).
    ledgertest::ScriptedQuestions alone;
    alone.onQuestion = [&alone] {
        alone.answers.push_back(alone.asked.back() == "CLIENT 0" ? Answer::Yes : Answer::No);
    };
    MarkingPrinter wholePrinter;
    ledger::runInvoices(alone, wholePrinter);
    const std::string& whole = wholePrinter.paper;

    // Now No at the question of its 200th sheet, and Yes to everything else.
    office.dir().write("korv1.inv", "0\r\n");
    ledgertest::ScriptedQuestions q;
    q.answers.assign(199, Answer::Yes);
    q.answers.push_back(Answer::No);
    MarkingPrinter p;
    ledger::runInvoices(q, p);
    const std::string mark = "<end of sheet>";
    std::size_t at = 0;
    for (int sheet = 0; sheet < 199; ++sheet) {
        at = whole.find(mark, at) + mark.size();
    }
    EXPECT_TRUE(p.paper.compare(0, at, whole, 0, at) == 0);
    EXPECT_EQ(numbersOnPaper(p.paper.substr(at, 400)), std::vector<int>{1});  // CLIENT 1 next
    EXPECT_EQ(office.dir().read("korv1.inv"), std::to_string(kInvoiceSizes.size()) + "\r\n");
}

TEST_F(InvoiceRunTest, LargeInvoicesLeftPartWayOneAfterAnotherLeaveTheOthersWhole) {
    // Invoices larger than all the run works out ahead, then small ones.
    billing(clientsOfSizes({40000, 40000, 40000, 40000, 40, 3, 35}));
    // A hand-fed printer, No at the second sheet of every invoice: each large one is left
    // while more of it is being worked out.
    ledgertest::ScriptedQuestions q;
    std::string last;
    int sheet = 0;
    q.onQuestion = [&] {
        sheet = q.asked.back() == last ? sheet + 1 : 1;
        last = q.asked.back();
        q.answers.push_back(sheet == 2 ? Answer::No : Answer::Yes);
    };
    MarkingPrinter p;
    const ledger::InvoiceRunResult r = ledger::runInvoices(q, p);
    EXPECT_EQ(r.invoices, 2);  // those of 3 and 35 jobs, which ask once
    EXPECT_EQ(numbersOnPaper(p.paper), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(office.dir().read("korv1.inv"), "7\r\n");
    EXPECT_EQ(ledgertest::linesOf(office.dir().read("BILLING.RPT")).size(), 2u);
}

// ---- the number taken before the first byte ----

// Where a run is ended as a kill would end it.
enum class KillAt { CounterWritten, NewPagePrompt, SummaryWrite };

struct KillCase {
    const char* name;
    KillAt at;
};

class KillPointTest : public InvoiceRunTest, public testing::WithParamInterface<KillCase> {};

TEST_P(KillPointTest, NoNumberIsPrintedTwice) {
    // ACME has 36 jobs (two pages), BETA and GAMMA one each.
    std::vector<ledger::BillingEntry> jobs = manyJobs("ACME", 36);
    jobs.push_back(entry("BETA", "2"));
    jobs.push_back(entry("GAMMA", "3"));
    billing(jobs);
    office.dir().write("korv1.inv", "41\r\n");

    std::string firstRun;
    int prints = 0;
    switch (GetParam().at) {
        case KillAt::CounterWritten:
            // BETA's number is on disk; the kill comes before its first byte reaches paper.
            printer.onPrint = [&](std::string_view bytes) {
                if (std::string(bytes).find("BETA") != std::string::npos) {
                    throw Killed{};
                }
                ++prints;
            };
            break;
        case KillAt::NewPagePrompt:
            // At "When page done" of ACME's first page, then at the question of its second.
            questions.onQuestion = [&] {
                if (questions.asked.size() == 2) {
                    throw Killed{};
                }
            };
            break;
        case KillAt::SummaryWrite:
            // While BILLING.RPT takes ACME's summary: the disk fails under it.
            printer.onPrint = [&](std::string_view bytes) {
                if (std::string(bytes).find("Total Charges:") != std::string::npos) {
                    dos::failNext(dos::FileOp::Write, dos::ErrorKind::DeviceIO);
                }
            };
            break;
    }
    try {
        run();
        ADD_FAILURE() << "the first run was not ended";
    } catch (const Killed&) {
    } catch (const dos::DosError&) {
    }
    dos::clearFaults();
    firstRun = printer.paper;

    // The second run, from what the first left on disk.
    ledgertest::ScriptedQuestions again;
    ledgertest::PaperPrinter secondPrinter;
    printer.onPrint = nullptr;
    ledger::runInvoices(again, secondPrinter);

    std::vector<int> all = numbersOnPaper(firstRun);
    std::set<int> first(all.begin(), all.end());
    ASSERT_FALSE(first.empty());
    for (const int n : numbersOnPaper(secondPrinter.paper)) {
        EXPECT_EQ(first.count(n), 0u) << "number " << n << " printed again";
    }
    EXPECT_GT(ledger::readInvoiceCounter(), *first.rbegin());
}

INSTANTIATE_TEST_SUITE_P(
    Stages, KillPointTest,
    testing::Values(KillCase{"BetweenCounterWriteAndFirstByte", KillAt::CounterWritten},
                    KillCase{"AtANewPagePrompt", KillAt::NewPagePrompt},
                    KillCase{"InsideTheSummaryWrite", KillAt::SummaryWrite}),
    [](const testing::TestParamInfo<KillCase>& i) { return std::string(i.param.name); });

// korv1.inv that cannot be replaced at the first question: nothing of the invoice prints.
struct CounterFailure {
    const char* name;
    std::function<void(korvtest::TempDir&)> arrange;
    dos::ErrorKind kind;
};

class CounterFailureTest : public InvoiceRunTest,
                           public testing::WithParamInterface<CounterFailure> {};

TEST_P(CounterFailureTest, NothingOfTheInvoicePrints) {
    billing({entry("ACME", "1"), entry("BETA", "2")});
    office.dir().write("korv1.inv", "5\r\n");
    if (std::string(GetParam().name) == "ReadOnly" && ::geteuid() == 0) {
        GTEST_SKIP() << "a read-only file is writable for root";
    }
    // The file becomes unwritable while the first question waits.
    questions.onQuestion = [this] { GetParam().arrange(office.dir()); };
    try {
        run();
        FAIL() << "the run went on";
    } catch (const dos::DosError& e) {
        EXPECT_EQ(e.kind(), GetParam().kind);
    }
    EXPECT_EQ(printer.paper, "");
    EXPECT_EQ(questions.asked, std::vector<std::string>{"ACME"});
    EXPECT_EQ(office.dir().read("BILLING.RPT"), "");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CounterFailureTest,
    testing::Values(CounterFailure{"DiskFull",
                                   [](korvtest::TempDir&) {
                                       dos::failNext(dos::FileOp::Write, dos::ErrorKind::DiskFull);
                                   },
                                   dos::ErrorKind::DiskFull},
                    CounterFailure{"ReadOnly",
                                   [](korvtest::TempDir& dir) {
                                       ::chmod(dir.file("korv1.inv").c_str(), 0444);
                                   },
                                   dos::ErrorKind::PathFileAccess},
                    CounterFailure{"ADirectory",
                                   [](korvtest::TempDir& dir) {
                                       std::filesystem::remove(dir.file("korv1.inv"));
                                       std::filesystem::create_directory(dir.file("korv1.inv"));
                                   },
                                   dos::ErrorKind::PathFileAccess}),
    [](const testing::TestParamInfo<CounterFailure>& i) { return std::string(i.param.name); });

// korv1.inv is kept open through a run; what happens to it between two questions (a longer
// number, the file removed or replaced by hand) still leaves every number in the file of
// that name.
struct CounterChange {
    const char* name;
    const char* start;
    std::function<void(korvtest::TempDir&)> atSecondQuestion;
    std::vector<int> numbers;
    const char* end;
};

void PrintTo(const CounterChange& c, std::ostream* os) {
    *os << c.name;
}

class CounterChangeTest : public InvoiceRunTest,
                          public testing::WithParamInterface<CounterChange> {};

TEST_P(CounterChangeTest, EveryNumberLandsInTheFileOfThatName) {
    billing({entry("ACME", "1"), entry("BETA", "2"), entry("GAMMA", "3")});
    office.dir().write("korv1.inv", GetParam().start);
    questions.onQuestion = [this] {
        if (questions.asked.size() == 2 && GetParam().atSecondQuestion) {
            GetParam().atSecondQuestion(office.dir());
        }
    };
    EXPECT_EQ(run().end, ledger::InvoiceRunResult::End::Completed);
    EXPECT_EQ(numbersOnPaper(printer.paper), GetParam().numbers);
    EXPECT_EQ(office.dir().read("korv1.inv"), GetParam().end);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, CounterChangeTest,
    testing::Values(CounterChange{"LongerNumbers", "9\r\n", nullptr, {9, 10, 11}, "12\r\n"},
                    CounterChange{"Removed",
                                  "5\r\n",
                                  [](korvtest::TempDir& dir) {
                                      std::filesystem::remove(dir.file("korv1.inv"));
                                  },
                                  {5, 6, 7},
                                  "8\r\n"},
                    CounterChange{"ReplacedByRename",
                                  "5\r\n",
                                  [](korvtest::TempDir& dir) {
                                      dir.write("korv1.new", "6\r\n");
                                      std::filesystem::rename(dir.file("korv1.new"),
                                                              dir.file("korv1.inv"));
                                  },
                                  {5, 6, 7},
                                  "8\r\n"}),
    [](const testing::TestParamInfo<CounterChange>& i) { return std::string(i.param.name); });

// ---- the extraction ----

TEST(ExtractionTest, ControlBytesOfAJobAreWrittenAsBlanksAndEveryJobIsBilled) {
    ledgertest::Office office;
    core::JobRecord a;
    a.ClientName = "ACME";
    a.DestName =
        "PIER\x1A"
        "9";
    a.RefJob = "R\r\n1";
    a.TotalCharge = "100";
    a.BillingFrequency = 1;
    core::JobRecord b = a;
    b.ClientName = "BETA";
    b.DestName = "DOCKS";
    b.TotalCharge = "50";
    std::string bytes;
    for (const core::JobRecord& j : {a, b}) {
        const core::JobRecord::Bytes r = j.toBytes();
        bytes.append(r.begin(), r.end());
    }
    office.dir().write("05-01-95.KRV", bytes);
    EXPECT_EQ(ledger::extractJobs({"05-01-95.KRV"}, ledger::BillingType::Monthly).jobs, 2);
    const std::string tmp = office.dir().read("BILLING.TMP");
    EXPECT_EQ(tmp.find_first_of("\x1A\n"), tmp.find('\n'));
    ledgertest::ScriptedQuestions questions;
    ledgertest::PaperPrinter printer;
    const ledger::InvoiceRunResult r = ledger::runInvoices(questions, printer);
    EXPECT_EQ(r.invoices, 2);
    EXPECT_EQ(r.grandTotal, 150);
    EXPECT_NE(printer.paper.find("R  1           PIER 9"), std::string::npos);
}

TEST(ExtractionTest, AFailedExtractionLeavesTheOldWorkFileWhole) {
    ledgertest::Office office;
    office.dir().write("BILLING.TMP", "old\r\n");
    core::JobRecord j;
    j.ClientName = "ACME";
    j.BillingFrequency = 1;
    const core::JobRecord::Bytes r = j.toBytes();
    office.dir().write("05-01-95.KRV", std::string(r.begin(), r.end()));
    dos::failNext(dos::FileOp::Read, dos::ErrorKind::DeviceIO);
    EXPECT_THROW(ledger::extractJobs({"05-01-95.KRV"}, ledger::BillingType::Monthly),
                 dos::DosError);
    dos::clearFaults();
    EXPECT_EQ(office.dir().read("BILLING.TMP"), "old\r\n");
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& f :
         std::filesystem::directory_iterator(office.dir().path())) {
        ++files;
    }
    EXPECT_EQ(files, 2u);  // no temporary left beside it
}

}  // namespace
