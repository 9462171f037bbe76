// The extraction of a billing run: which jobs reach BILLING.TMP, its bytes, the unrated check.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/job_data_file.h"
#include "dos/basic.h"
#include "dos/error.h"
#include "ledger/extraction.h"
#include "ledger/extraction_pieces.h"
#include "ledger/work_files.h"
#include "tests/ledger/ledger_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using ledger::BillingType;
using ledgertest::job;
using ledgertest::padded;

// The client names of BILLING.TMP's lines.
std::vector<std::string> namesIn(const std::string& bytes) {
    // Names come back in line order with their padding cut, so "ACME" can be compared directly
    // instead of a 30-byte item.
    std::vector<std::string> names;
    for (const std::string& line : ledgertest::linesOf(bytes)) {
        names.push_back(dos::basic::rtrim(ledger::readBillingEntry(line).ClientName));
    }
    return names;
}

// One billing type and the clients whose jobs it must take, listed in file order and then job
// order.
struct TakenCase {
    BillingType type;
    const char* name;
    std::vector<std::string> taken;
};

class TakenJobsTest : public ::testing::TestWithParam<TakenCase> {
  protected:
    // extractJobs is given bare file names and its BILLING.TMP is read back through this
    // directory, so the office has to live as long as the test.
    ledgertest::Office office;
};

TEST_P(TakenJobsTest, TheBillingTypeTakesItsCode) {
    // The last argument is the job's billing code: 1 goes to Monthly, 2 to Immediate, 3 to
    // BiMonthly. Codes 0 and 7 belong to none of these, so NONE and ODD turn up under All alone.
    // Code 1 stands in all three files, so Monthly also shows that the files are joined in the
    // order given.
    office.dir().write(
        "05-01-95.KRV",
        ledgertest::bytesOf({job("NONE", "1", 0), job("MONTH", "1", 1), job("IMMEDIATE", "1", 2)}));
    office.dir().write(
        "05-02-95.KRV",
        ledgertest::bytesOf({job("BIMONTH", "1", 3), job("MONTH2", "1", 1), job("ODD", "1", 7)}));
    office.dir().write("05-03-95.KRV", ledgertest::bytesOf({job("MONTH3", "1", 1)}));
    const ledger::Extraction x =
        ledger::extractJobs({"05-01-95.KRV", "05-02-95.KRV", "05-03-95.KRV"}, GetParam().type);
    EXPECT_EQ(namesIn(office.dir().read("BILLING.TMP")), GetParam().taken);
    EXPECT_EQ(x.jobs, static_cast<long long>(GetParam().taken.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Types, TakenJobsTest,
    ::testing::Values(TakenCase{BillingType::Monthly, "Monthly", {"MONTH", "MONTH2", "MONTH3"}},
                      TakenCase{BillingType::Immediate, "Immediate", {"IMMEDIATE"}},
                      TakenCase{BillingType::BiMonthly, "BiMonthly", {"BIMONTH"}},
                      TakenCase{
                          BillingType::All,
                          "All",
                          {"NONE", "MONTH", "IMMEDIATE", "BIMONTH", "MONTH2", "ODD", "MONTH3"}}),
    [](const auto& p) { return std::string(p.param.name); });

// Ten quoted items at fixed widths, then the job number bare. Quotes inside the name are written
// as they are, neither doubled nor escaped, and the leading blank of " 45.50" is kept, with
// padding added on the right up to eight bytes.
TEST(BillingTmpTest, ALineHoldsElevenItemsWithTheirPadding) {
    ledgertest::Office office;
    core::JobRecord j = job("ACME, \"THE\" CO", " 45.50", 1, "PIER 9");
    j.AgentCharge = "3";
    // Seven jobs of code 2 stand before ACME. Monthly skips them, yet ACME's line ends in 8: the
    // number is the job's place in its day file, not its place among the jobs taken.
    std::vector<core::JobRecord> jobs(7, job("OTHER", "1", 2));
    jobs.push_back(j);
    office.dir().write("05-01-95.KRV", ledgertest::bytesOf(jobs));
    ledger::extractJobs({"05-01-95.KRV"}, BillingType::Monthly);
    EXPECT_EQ(office.dir().read("BILLING.TMP"),
              "\"" + padded("ACME, \"THE\" CO", 30) + "\",\"" +
                  padded("ACME, \"THE\" CO STREET", 30) + "\",\"" +
                  padded("ACME, \"THE\" CO CITY", 30) +
                  "\",\"PIER 9                        \","
                  "\"R-ACM        \",\"1.25    \",\"2       \",\"3       \",\" 45.50  \","
                  "\"05-01-95\",8\r\n");
    // Read back whole, the quotes and the comma in the name included.
    const ledger::BillingEntry e =
        ledger::readBillingEntry(ledgertest::linesOf(office.dir().read("BILLING.TMP"))[0]);
    EXPECT_EQ(e.ClientName, padded("ACME, \"THE\" CO", 30));
    EXPECT_EQ(e.TotalCharge, " 45.50  ");
    EXPECT_EQ(e.JobDate, "05-01-95");
    EXPECT_EQ(e.JobNumber, 8);
}

// 05-02-95.KRV is selected but never written. The run must pass over it without an error, keep the
// jobs on both sides of it, and not leave an empty file behind by opening it.
TEST(BillingTmpTest, ADeletedFileGivesNoJobsAndIsNotCreated) {
    ledgertest::Office office;
    office.dir().write("05-01-95.KRV", ledgertest::bytesOf({job("ACME", "1")}));
    office.dir().write("05-03-95.KRV", ledgertest::bytesOf({job("OTHER", "1")}));
    ledger::extractJobs({"05-01-95.KRV", "05-02-95.KRV", "05-03-95.KRV"}, BillingType::All);
    EXPECT_FALSE(office.dir().exists("05-02-95.KRV"));
    EXPECT_EQ(namesIn(office.dir().read("BILLING.TMP")),
              (std::vector<std::string>{"ACME", "OTHER"}));
}

TEST(BillingTmpTest, TheCountRoundsAndAPartialLastJobReadsBlank) {
    ledgertest::Office office;
    // A record is 416 bytes. Two records and 300 bytes make 1132 / 416 = 2.72, so three jobs; two
    // records and 208 bytes make exactly 2.5, and the half goes down to two jobs. That gives the
    // five lines expected below.
    std::string bytes = ledgertest::bytesOf({job("ACME", "1"), job("OTHER", "2")});
    // 300 bytes of a third record count as a job (2.72 rounds to 3); 208 would not (2.5 -> 2).
    office.dir().write("05-01-95.KRV", bytes + bytes.substr(0, 300));
    office.dir().write("05-02-95.KRV", bytes + bytes.substr(0, 208));
    ledger::extractJobs({"05-01-95.KRV", "05-02-95.KRV"}, BillingType::All);
    const std::vector<std::string> lines = ledgertest::linesOf(office.dir().read("BILLING.TMP"));
    // An assertion that stops the test here, because lines[2] would be out of range with fewer
    // lines.
    ASSERT_EQ(lines.size(), 5u);
    // The partial record repeats the first 300 bytes of ACME's, so its name is there while its
    // total lies beyond the end and reads as blanks.
    const ledger::BillingEntry third = ledger::readBillingEntry(lines[2]);
    EXPECT_EQ(third.ClientName, padded("ACME", 30));
    EXPECT_EQ(third.TotalCharge, std::string(8, ' '));  // past the 300 bytes
    EXPECT_EQ(third.JobNumber, 3);
}

// The extraction reads the same day file that the shared main job file has open. It must do so
// through a file of its own, or the record read afterwards would fail.
TEST(BillingTmpTest, TheJobFileInUseStaysOpenAsItWas) {
    ledgertest::Office office;
    office.dir().write("05-01-95.KRV", ledgertest::bytesOf({job("ACME", "1")}));
    core::JobDataFile& inUse = core::mainJobFile();
    inUse.open("05-01-95.KRV");
    ledger::extractJobs({"05-01-95.KRV"}, BillingType::Monthly);
    EXPECT_TRUE(inUse.isOpen());
    core::JobRecord rec;
    EXPECT_TRUE(inUse.read(1, rec));
    EXPECT_EQ(rec.ClientName.trimmed(), "ACME");
    // The object is shared and outlives this test, so it is closed here and not left open for the
    // next one.
    inUse.close();
}

// Day files of several pieces of the run each (one piece is about 2,520 jobs), the last of the
// second cut short: every job the type takes, in selection and job order, its line as the
// one-job writer writes the job its file reads, and the unrated list in the same order.
struct PiecesCase {
    BillingType type;
    bool alone;  // no thread to be had: the run's thread does all the work
};

class ManyPiecesTest : public ::testing::TestWithParam<PiecesCase> {
  protected:
    // The switch is static and not part of the fixture, so the destructor must set it back or
    // later tests would run without threads.
    ManyPiecesTest() { ledger::ExtractionPieces::workAlone(GetParam().alone); }
    ~ManyPiecesTest() override { ledger::ExtractionPieces::workAlone(false); }
    ledgertest::Office office;
};

TEST_P(ManyPiecesTest, TheLinesAreThoseOfOneJobAfterAnother) {
    // The counts sit on the edges of a piece of 2,520 jobs: 2519 is one short of it, 2521 leaves a
    // single job for a second piece, and 5041 (2 x 2,520 + 1) a single job for a third.
    const std::vector<std::pair<std::string, int>> files = {
        {"05-01-95.KRV", 2519}, {"05-02-95.KRV", 2521}, {"05-03-95.KRV", 5041}};
    for (const auto& [name, count] : files) {
        std::vector<core::JobRecord> jobs;
        for (int n = 1; n <= count; ++n) {
            // Names are unique by number and day, as in C1201 for job 12 of the 1st, so a swapped
            // line shows. Totals are blank at each 97th job and "0" at multiples of 50, which
            // feeds the unrated list. Codes run through 1, 2 and 3, so Monthly takes the jobs
            // whose number divides by 3.
            core::JobRecord j = job("C" + std::to_string(n) + name.substr(3, 2),
                                    n % 97 == 0 ? "" : std::to_string(n % 50),
                                    static_cast<std::int16_t>(1 + n % 3));
            j.RefJob = "REF" + std::to_string(n);
            jobs.push_back(j);
        }
        std::string bytes = ledgertest::bytesOf(jobs);
        if (name == "05-02-95.KRV") {
            bytes.resize(bytes.size() - 100);  // 316 bytes of the last job: it still counts
        }
        office.dir().write(name, bytes);
    }
    // The expected text is built from the jobs as read back from disk, not from those made above,
    // so the job cut short is expected just as the file reader gives it.
    std::string lines;
    std::vector<std::string> unrated;
    for (const auto& [name, count] : files) {
        core::JobDataFile file;
        file.open(name);
        ASSERT_EQ(file.count(), count);
        for (int n = 1; n <= count; ++n) {
            core::JobRecord j;
            file.read(n, j);
            if (!ledger::takesJob(GetParam().type, j.BillingFrequency)) {
                continue;
            }
            ledger::writeBillingEntry(lines, j, name, n);
            if (ledger::isUnrated(j.TotalCharge.str())) {
                // The first eight characters of the name are the date without its extension:
                // "05-01-95" from "05-01-95.KRV".
                unrated.push_back(
                    ledger::unratedListLine(j.ClientName.str(), name.substr(0, 8), n));
            }
        }
    }
    // The callback must name each file once and in order, even where a file is worked in several
    // pieces.
    std::vector<std::size_t> told;
    const ledger::Extraction x =
        ledger::extractJobs({"05-01-95.KRV", "05-02-95.KRV", "05-03-95.KRV"}, GetParam().type,
                            [&](std::size_t index) { told.push_back(index); });
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts on a mismatch, about 2
    // MB each when All is taken.
    EXPECT_TRUE(office.dir().read("BILLING.TMP") == lines);
    EXPECT_EQ(x.jobs, static_cast<long long>(ledgertest::linesOf(lines).size()));
    EXPECT_EQ(x.unrated, unrated);
    EXPECT_EQ(told, (std::vector<std::size_t>{0, 1, 2}));
}

INSTANTIATE_TEST_SUITE_P(Types, ManyPiecesTest,
                         ::testing::Values(PiecesCase{BillingType::Monthly, false},
                                           PiecesCase{BillingType::All, false},
                                           PiecesCase{BillingType::Monthly, true}));

// A write that fails while the later pieces are still being read and made: the run stops with
// that failure and at the file it was writing, the old BILLING.TMP whole and nothing left
// beside it; the next run goes through.
TEST(BillingTmpTest, AFailedWriteWithPiecesOnTheirWayLeavesTheOldFile) {
    ledgertest::Office office;
    const std::vector<core::JobRecord> jobs(6000, job("ACME", "1"));
    const std::vector<std::string> names = {"05-01-95.KRV", "05-02-95.KRV", "05-03-95.KRV"};
    for (const std::string& name : names) {
        office.dir().write(name, ledgertest::bytesOf(jobs));
    }
    for (const bool alone : {false, true}) {
        SCOPED_TRACE(alone ? "on the run's thread alone" : "with threads");
        ledger::ExtractionPieces::workAlone(alone);
        // Written anew in each pass, since the successful run that ends a pass replaces it.
        office.dir().write("BILLING.TMP", "old\r\n");
        // Each file is three pieces of the run (2,520, 2,520 and 960 jobs) and a line is some
        // 210 bytes: past 2,000,000 bytes the second file's second piece cannot be written.
        korvtest::withFileSizeLimit(2'000'000, [&] {
            // Each check that fails sets its own bit, so one number tells which did: 10 would mean
            // the wrong kind of error (2) and a changed BILLING.TMP (8). Zero means that all held.
            int failed = 0;
            std::vector<std::size_t> told;
            try {
                ledger::extractJobs(names, BillingType::All,
                                    [&](std::size_t index) { told.push_back(index); });
                failed |= 1;
            } catch (const dos::DosError& e) {
                failed |= e.kind() == dos::ErrorKind::DiskFull ? 0 : 2;
            }
            // Indexes count from zero, so the last file told must be 1, the second. The first file
            // and the second's first piece, 8,520 lines or about 1.79 MB, still fit under the
            // limit; 2,520 more do not.
            failed |= !told.empty() && told.back() == 1 ? 0 : 4;
            failed |= office.dir().read("BILLING.TMP") == "old\r\n" ? 0 : 8;
            // Four entries are the three day files and BILLING.TMP; a temporary file left behind
            // would make five.
            failed |= std::distance(std::filesystem::directory_iterator(office.dir().path()),
                                    std::filesystem::directory_iterator()) == 4
                          ? 0
                          : 16;
            return failed;
        });
        // Run outside the size limit, over the same files: 3 x 6,000 jobs.
        EXPECT_EQ(ledger::extractJobs(names, BillingType::All).jobs, 18000);
    }
    ledger::ExtractionPieces::workAlone(false);
}

// ---- unrated jobs ----

struct RatingCase {
    const char* total;
    bool unrated;
};

class UnratedTest : public ::testing::TestWithParam<RatingCase> {};

// A total is unrated when it rounds to less than one: 0.50 goes down to 0, while 0.51 goes up to
// 1. Blank totals, negative ones and text such as NONE count as unrated too.
TEST_P(UnratedTest, RoundedBelowOne) {
    EXPECT_EQ(ledger::isUnrated(GetParam().total), GetParam().unrated) << GetParam().total;
}

INSTANTIATE_TEST_SUITE_P(Totals, UnratedTest,
                         ::testing::Values(RatingCase{"0.50", true}, RatingCase{"  .5    ", true},
                                           RatingCase{"0.51", false}, RatingCase{"1", false},
                                           RatingCase{"", true}, RatingCase{"        ", true},
                                           RatingCase{"-3", true}, RatingCase{"0", true},
                                           RatingCase{"1.5", false}, RatingCase{"NONE", true},
                                           RatingCase{"99999999", false},
                                           RatingCase{"2.5", false}));

TEST(UnratedTest, TheListLineOfAJob) {
    ledgertest::Office office;
    // No code is given, and Monthly still takes these jobs, so the helper's default is code 1. Six
    // rated jobs come first to make ACME number 7.
    std::vector<core::JobRecord> jobs(6, job("RATED", "1"));
    jobs.push_back(job("ACME", ""));
    office.dir().write("05-01-95.KRV", ledgertest::bytesOf(jobs));
    const ledger::Extraction x = ledger::extractJobs({"05-01-95.KRV"}, BillingType::Monthly);
    ASSERT_EQ(x.unrated.size(), 1u);
    // The name fills columns 0 to 29, the date 30 to 37 and blanks 38 to 44, so the number with
    // its leading blank begins at column 45, which the next check reads by itself.
    EXPECT_EQ(x.unrated[0], padded("ACME", 30) + "05-01-95" + std::string(7, ' ') + " 7");
    EXPECT_EQ(x.unrated[0].substr(45, 2), " 7");
}

}  // namespace
