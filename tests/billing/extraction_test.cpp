// The first half of a billing run: which jobs reach BILLING.TMP, its bytes, the unrated
// check, and the failures of the day files.
#include <string>
#include <vector>

#include "billing/extraction.h"
#include "billing/work_files.h"
#include "billing_run_fixture.h"
#include "boxes/please_wait.h"
#include "core/job_data_file.h"

namespace {

using billing::BillingType;
using billingtest::BillingTest;
using billingtest::job;
using billingtest::padded;

// The client names of BILLING.TMP's lines.
std::vector<std::string> namesIn(const std::string& bytes) {
    // Names keep the order of the lines, and a repeated client stays repeated. Trimming the
    // padding lets the tests compare with plain names instead of 30-character fields.
    std::vector<std::string> names;
    for (const std::string& line : billingtest::linesOf(bytes)) {
        names.push_back(dos::basic::rtrim(billing::readBillingEntry(line).ClientName));
    }
    return names;
}

// One billing type with the clients it must take, listed in the order their lines reach
// BILLING.TMP.
struct TakenCase {
    BillingType type;
    const char* name;
    std::vector<std::string> taken;
};

// The machine is a member, so each billing type starts from a new one and no BILLING.TMP is left
// over from the case before.
class TakenJobsTest : public ::testing::TestWithParam<TakenCase> {
  protected:
    korvtest::Machine m;
};

TEST_P(TakenJobsTest, TheBillingTypeTakesItsCode) {
    // The last argument of job is the billing code under test. Code 1 goes with Monthly, 2 with
    // Immediate and 3 with BiMonthly, while 0 and 7 belong to none of the three and come out with
    // All alone.
    m.dir().write("05-01-95.KRV", billingtest::bytesOf({job("NONE", "1", 0), job("MONTH", "1", 1),
                                                        job("IMMEDIATE", "1", 2)}));
    // Monthly jobs lie in all three files, so the expected list also checks that files are read in
    // the order given and that a later file adds to the work file instead of replacing it.
    m.dir().write(
        "05-02-95.KRV",
        billingtest::bytesOf({job("BIMONTH", "1", 3), job("MONTH2", "1", 1), job("ODD", "1", 7)}));
    m.dir().write("05-03-95.KRV", billingtest::bytesOf({job("MONTH3", "1", 1)}));
    const billing::Extraction x =
        billing::extractJobs({"05-01-95.KRV", "05-02-95.KRV", "05-03-95.KRV"}, GetParam().type);
    EXPECT_EQ(namesIn(m.dir().read("BILLING.TMP")), GetParam().taken);
    // The count is of jobs taken, not of jobs read: Immediate goes through seven records and
    // reports 1.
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

TEST(BillingTmpTest, ALineHoldsElevenItemsWithTheirPadding) {
    korvtest::Machine m;
    // The name carries both characters that delimit the items of a line, and the total has a
    // leading blank that must survive the padding to 8 characters.
    core::JobRecord j = job("ACME, \"THE\" CO", " 45.50", 1, "PIER 9");
    j.AgentCharge = "3";
    // Seven jobs of another type come first, so the one taken is record 8 of its file. The 8 that
    // ends the line shows that the job number is the position in the day file, not a count of the
    // jobs taken.
    std::vector<core::JobRecord> jobs(7, job("OTHER", "1", 2));
    jobs.push_back(j);
    m.dir().write("05-01-95.KRV", billingtest::bytesOf(jobs));
    billing::extractJobs({"05-01-95.KRV"}, BillingType::Monthly);
    // The text items stand in quotes at full width and the job number follows bare. The quotes
    // inside the name are written as they are, neither doubled nor dropped.
    EXPECT_EQ(m.dir().read("BILLING.TMP"),
              "\"" + padded("ACME, \"THE\" CO", 30) + "\",\"" +
                  padded("ACME, \"THE\" CO STREET", 30) + "\",\"" +
                  padded("ACME, \"THE\" CO CITY", 30) +
                  "\",\"PIER 9                        \","
                  "\"R-ACM        \",\"1.25    \",\"2       \",\"3       \",\" 45.50  \","
                  "\"05-01-95\",8\r\n");
    // Read back whole, the quotes and the comma in the name included.
    const billing::BillingEntry e =
        billing::readBillingEntry(billingtest::linesOf(m.dir().read("BILLING.TMP"))[0]);
    // A reader that ended the item at the next quote would cut this name after "ACME, " and shift
    // the items behind it.
    EXPECT_EQ(e.ClientName, padded("ACME, \"THE\" CO", 30));
    EXPECT_EQ(e.TotalCharge, " 45.50  ");
    EXPECT_EQ(e.JobDate, "05-01-95");
    EXPECT_EQ(e.JobNumber, 8);
}

// The missing file stands between two good ones: it must be passed over without ending the
// extraction, and looking for it must not leave an empty file behind.
TEST(BillingTmpTest, ADeletedFileGivesNoJobsAndIsNotCreated) {
    korvtest::Machine m;
    m.dir().write("05-01-95.KRV", billingtest::bytesOf({job("ACME", "1")}));
    m.dir().write("05-03-95.KRV", billingtest::bytesOf({job("OTHER", "1")}));
    billing::extractJobs({"05-01-95.KRV", "05-02-95.KRV", "05-03-95.KRV"}, BillingType::All);
    EXPECT_FALSE(m.dir().exists("05-02-95.KRV"));
    EXPECT_EQ(namesIn(m.dir().read("BILLING.TMP")), (std::vector<std::string>{"ACME", "OTHER"}));
}

TEST(BillingTmpTest, TheCountRoundsAndAPartialLastJobReadsBlank) {
    korvtest::Machine m;
    std::string bytes = billingtest::bytesOf({job("ACME", "1"), job("OTHER", "2")});
    // 300 bytes of a third record count as a job (2.72 rounds to 3); 208 would not (2.5 -> 2).
    m.dir().write("05-01-95.KRV", bytes + bytes.substr(0, 300));
    m.dir().write("05-02-95.KRV", bytes + bytes.substr(0, 208));
    billing::extractJobs({"05-01-95.KRV", "05-02-95.KRV"}, BillingType::All);
    const std::vector<std::string> lines = billingtest::linesOf(m.dir().read("BILLING.TMP"));
    // Three lines come from the first file and two from the second, where the half record adds
    // none.
    ASSERT_EQ(lines.size(), 5u);
    const billing::BillingEntry third = billing::readBillingEntry(lines[2]);
    // The tail repeats the start of record 1, so the name is there again, while the total lies
    // beyond the bytes that exist and reads as blanks.
    EXPECT_EQ(third.ClientName, padded("ACME", 30));
    EXPECT_EQ(third.TotalCharge, std::string(8, ' '));  // past the 300 bytes
    EXPECT_EQ(third.JobNumber, 3);
}

TEST(BillingTmpTest, TheJobFileInUseStaysOpenAsItWas) {
    korvtest::Machine m;
    m.dir().write("05-01-95.KRV", billingtest::bytesOf({job("ACME", "1")}));
    // This object is shared by the program, so an extraction that used and closed it would take
    // the file away from its other users.
    core::JobDataFile& inUse = core::mainJobFile();
    inUse.open("05-01-95.KRV");
    billing::extractJobs({"05-01-95.KRV"}, BillingType::Monthly);
    EXPECT_TRUE(inUse.isOpen());
    core::JobRecord rec;
    // Being open is not enough: record 1 must still be readable through the same object.
    EXPECT_TRUE(inUse.read(1, rec));
    EXPECT_EQ(rec.ClientName.trimmed(), "ACME");
    inUse.close();
}

// ---- unrated jobs ----

struct RatingCase {
    const char* total;
    bool unrated;
};

class UnratedTest : public ::testing::TestWithParam<RatingCase> {};

TEST_P(UnratedTest, RoundedBelowOne) {
    EXPECT_EQ(billing::isUnrated(GetParam().total), GetParam().unrated) << GetParam().total;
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
    korvtest::Machine m;
    // Six rated jobs put the unrated one at record 7, so the list line has a job number to show
    // other than 1.
    std::vector<core::JobRecord> jobs(6, job("RATED", "1"));
    jobs.push_back(job("ACME", ""));
    m.dir().write("05-01-95.KRV", billingtest::bytesOf(jobs));
    const billing::Extraction x = billing::extractJobs({"05-01-95.KRV"}, BillingType::Monthly);
    ASSERT_EQ(x.unrated.size(), 1u);
    // The name takes 30 characters, the date 8 and the gap 7, which puts the two-character job
    // number at offset 45.
    EXPECT_EQ(x.unrated[0], padded("ACME", 30) + "05-01-95" + std::string(7, ' ') + " 7");
    EXPECT_EQ(x.unrated[0].substr(45, 2), " 7");
}

// ---- failures ----

TEST_F(BillingTest, ADiskFullWhileWritingTheWorkFileBeepsAndSaysSo) {
    day("05-01-95.KRV", {job("ACME", "1")});
    // The fault is armed after the day file is in place and before the run starts, so that the
    // write of the work file meets it.
    dos::failNext(dos::FileOp::Write, dos::ErrorKind::DiskFull);
    begin({"05-01-95.KRV"});
    ASSERT_TRUE(h.openMessage());
    EXPECT_EQ(openText(), "Not enough space on Drive C:");
    EXPECT_EQ(openTitle(), "Error!");
    EXPECT_EQ(h.tones(), std::vector<dos::VirtualConsole::Tone>{billingtest::kBeep});
    // The wait window must be gone by the time the message is up.
    EXPECT_FALSE(tk::isLoaded<Waitfr>());
    h.press(dos::key::Enter);
    EXPECT_FALSE(h.running());
    EXPECT_EQ(h.printed("LPT1"), "");
}

TEST_F(BillingTest, ADayFileThatCannotBeReadIsADriveError) {
    day("05-01-95.KRV", {job("ACME", "1")});
    dos::failNext(dos::FileOp::Read, dos::ErrorKind::DeviceIO);
    begin({"05-01-95.KRV"});
    ASSERT_TRUE(h.openMessage());
    EXPECT_EQ(openText(), "Error accessing Drive C:");
    EXPECT_EQ(openTitle(), "Error!");
    EXPECT_FALSE(tk::isLoaded<Waitfr>());
    h.press(dos::key::Enter);
    EXPECT_FALSE(h.running());
    // The run stops while reading jobs, before an invoice counter is made.
    EXPECT_FALSE(h.dir().exists("korv1.inv"));
}

}  // namespace
