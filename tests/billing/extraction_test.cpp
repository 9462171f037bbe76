// The first half of a billing run as the operator meets it: the failures of the day files and
// of BILLING.TMP.
#include <string>
#include <vector>

#include "billing_run_fixture.h"
#include "boxes/please_wait.h"
#include "core/job_data_file.h"
#include "ledger/extraction.h"
#include "ledger/work_files.h"

namespace {

using billing::BillingType;
using billingtest::BillingTest;
using billingtest::job;
using billingtest::padded;

// ---- failures ----

TEST_F(BillingTest, ADiskFullWhileWritingTheWorkFileBeepsAndSaysSo) {
    day("05-01-95.KRV", {job("ACME", "1")});
    dos::failNext(dos::FileOp::Write, dos::ErrorKind::DiskFull);
    begin({"05-01-95.KRV"});
    ASSERT_TRUE(h.openMessage());
    EXPECT_EQ(openText(), "Not enough space on Drive C:");
    EXPECT_EQ(openTitle(), "Error!");
    EXPECT_EQ(h.tones(), std::vector<dos::VirtualConsole::Tone>{billingtest::kBeep});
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
    EXPECT_FALSE(h.dir().exists("korv1.inv"));
}

}  // namespace
