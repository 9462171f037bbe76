// The lines of the billing work files: read back as written, read whole when an item holds a
// quote, and read in blocks by line and by offset.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

#include "billing/work_files.h"
#include "dos/error.h"
#include "tests/support/harness.h"

namespace {

// Commas, quotes and padding blanks sit inside the items because they are what could break a
// comma-separated line on the way back.
TEST(WorkFilesTest, ABillingEntryReadsBackAsWritten) {
    billing::BillingEntry e;
    e.ClientName = "SMITH, JONES AND CO          ";
    e.ClientAddress = std::string(30, ' ');
    e.ClientCity = "ERIE PA\"                      ";
    e.DestName = "\"QUOTED\"" + std::string(22, ' ');
    e.RefJob = "R,1          ";
    e.AirlineCharge = "1.25    ";
    e.CourierCharge = "        ";
    e.AgentCharge = "3       ";
    e.TotalCharge = "45.50   ";
    e.JobDate = "05-01-95";
    e.JobNumber = 32000;
    std::string line;
    billing::writeBillingEntry(line, e);
    // The job number comes last and unquoted: a comma, five digits and CR LF make the 8
    // characters. The reader takes the line without its CR LF, so those two are cut off below.
    ASSERT_EQ(line.substr(line.size() - 8), ",32000\r\n");
    const billing::BillingEntry back = billing::readBillingEntry(line.substr(0, line.size() - 2));
    EXPECT_EQ(back.ClientName, e.ClientName);
    EXPECT_EQ(back.ClientCity, e.ClientCity);
    EXPECT_EQ(back.DestName, e.DestName);
    EXPECT_EQ(back.RefJob, e.RefJob);
    EXPECT_EQ(back.CourierCharge, e.CourierCharge);
    EXPECT_EQ(back.TotalCharge, e.TotalCharge);
    EXPECT_EQ(back.JobDate, e.JobDate);
    EXPECT_EQ(back.JobNumber, 32000);
}

TEST(WorkFilesTest, ShortItemsAreReadAsFreeFormat) {
    // A line written by hand, without the padding.
    const billing::BillingEntry e = billing::readBillingEntry(
        "\"ACME\",\"1 MAIN\",\"ERIE\",\"DOCKS\",\"R1\",1,2,3,  4.5 ,\"05-01-95\",7");
    EXPECT_EQ(e.ClientName, "ACME");
    EXPECT_EQ(e.DestName, "DOCKS");
    EXPECT_EQ(e.AgentCharge, "3");
    // Blanks around this unquoted number are dropped, while a charge written at its full width
    // keeps them, as the total "45.50   " does in the test above.
    EXPECT_EQ(e.TotalCharge, "4.5");
    EXPECT_EQ(e.JobNumber, 7);
    // A line that ends early is no error: the missing texts come back empty and the missing number
    // as 0.
    const billing::BillingEntry cut = billing::readBillingEntry("\"ACME\",\"1 MAIN\"");
    EXPECT_EQ(cut.ClientAddress, "1 MAIN");
    EXPECT_EQ(cut.TotalCharge, "");
    EXPECT_EQ(cut.JobNumber, 0);
}

TEST(WorkFilesTest, AnInvoiceSummaryLine) {
    billing::InvoiceSummary s;
    s.ClientName = "ACME" + std::string(26, ' ');
    s.Total = dos::basic::Currency::fromDouble(1234.5);
    s.AirlineSum = 0.1f;
    s.CourierSum = 12;
    s.AgentSum = 0;
    s.RunDate = "05-01-1995";
    s.InvoiceNumber = 99999999;
    std::string line;
    billing::writeInvoiceSummary(line, s);
    // Numbers are written the short way: 0.1 as .1 with no leading zero, 12 and 0 without a point,
    // 1234.5 without trailing zeros. The texts are quoted, and the name keeps its padding to 30
    // columns.
    EXPECT_EQ(line,
              "\"ACME                          \",1234.5,.1,12,0,\"05-01-1995\",99999999\r\n");
    const billing::InvoiceSummary back =
        billing::readInvoiceSummary(line.substr(0, line.size() - 2));
    EXPECT_EQ(back.ClientName, s.ClientName);
    EXPECT_EQ(back.Total, s.Total);
    EXPECT_EQ(back.AirlineSum, 0.1f);
    EXPECT_EQ(back.RunDate, "05-01-1995");
    EXPECT_EQ(back.InvoiceNumber, 99999999);
}

TEST(WorkFilesTest, LinesAndTheirOffsetsInBlocks) {
    korvtest::Machine m;
    // Lines longer than a block reach across it; CR LF, LF and a lone CR all end lines; a
    // blank line is a line; a Ctrl+Z ends the text.
    const std::string longLine(3'000'000, 'x');
    // "first" and its CR LF take 7 bytes, so the long line starts at 7 and "second" at 3,000,009.
    // After "third" a lone CR ends the line, and the CR LF behind it ends an empty one, which
    // gives the blank entry.
    const std::string bytes = "first\r\n" + longLine + "\r\nsecond\nthird\r\r\nlast\x1A junk";
    m.dir().write("BILLING.TMP", bytes);
    billing::WorkFileReader r("billing.tmp");
    std::vector<std::string> lines;
    std::vector<std::uint64_t> offsets;
    std::string_view line;
    std::uint64_t offset = 0;
    while (r.next(line, offset)) {
        lines.emplace_back(line);
        offsets.push_back(offset);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"first", longLine, "second", "third", "", "last"}));
    ASSERT_EQ(offsets.size(), 6u);
    EXPECT_EQ(offsets[1], 7u);
    EXPECT_EQ(offsets[2], 7u + longLine.size() + 2);
    // Going backwards after the end was reached shows that lineAt works from the offset it is
    // given and not from where next() stopped.
    for (std::size_t i = lines.size(); i-- > 0;) {
        EXPECT_EQ(r.lineAt(offsets[i], lines[i].size()), lines[i]) << i;
    }
}

TEST(WorkFilesTest, AMissingFileIsFileNotFound) {
    korvtest::Machine m;
    try {
        // The constructor itself throws, and a failed open must not leave an empty file behind.
        billing::WorkFileReader r("BILLING.TMP");
        FAIL() << "opened";
    } catch (const dos::DosError& e) {
        EXPECT_EQ(e.kind(), dos::ErrorKind::FileNotFound);
    }
    EXPECT_FALSE(m.dir().exists("BILLING.TMP"));
}

TEST(WorkFilesTest, TheCounterFile) {
    korvtest::Machine m;
    EXPECT_EQ(billing::readInvoiceCounter(), 0);
    billing::writeInvoiceCounter(42);
    EXPECT_EQ(m.dir().read("korv1.inv"), "42\r\n");
    EXPECT_EQ(billing::readInvoiceCounter(), 42);
    // The lower-case file goes first; where the file system tells case apart, both would otherwise
    // exist side by side.
    std::filesystem::remove(m.dir().file("korv1.inv"));
    m.dir().write("KORV1.INV", "  7.5\r\n");  // the name is found without regard to case
    // Leading blanks are skipped and the fraction is rounded, not cut off: 7.5 gives 8.
    EXPECT_EQ(billing::readInvoiceCounter(), 8);
    m.dir().write("KORV1.INV", "1E+12\r\n");
    // A number as large as 1E+12 is given up: the count is 0, and the read deletes the file.
    EXPECT_EQ(billing::readInvoiceCounter(), 0);
    EXPECT_FALSE(m.dir().exists("KORV1.INV"));
}

TEST(WorkFilesTest, WorkFilesAndTheCounterLinkedToAFifoAreNeitherTruncatedNorReplaced) {
    korvtest::Machine m;
    korvtest::TempDir elsewhere;
    // A plain open of a FIFO waits for the other end, so a call that did not look at the kind of
    // file first could hang here instead of failing.
    ASSERT_EQ(::mkfifo((elsewhere / "fifo").c_str(), 0600), 0);
    for (const char* name : {"BILLING.TMP", "BILLING.RPT", "korv1.inv"}) {
        std::filesystem::create_symlink(elsewhere / "fifo", m.dir().file(name));
    }
    // Gives None when nothing was thrown, so a call that wrongly succeeds shows as a mismatch.
    const auto kindOf = [](const auto& action) {
        try {
            action();
        } catch (const dos::DosError& e) {
            return e.kind();
        }
        return dos::ErrorKind::None;
    };
    EXPECT_EQ(kindOf([] { billing::WorkFileWriter w("BILLING.TMP"); }),
              dos::ErrorKind::PathFileAccess);
    EXPECT_EQ(kindOf([] { billing::WorkFileReader r("BILLING.RPT"); }),
              dos::ErrorKind::FileNotFound);
    EXPECT_EQ(kindOf([] { billing::writeInvoiceCounter(43); }), dos::ErrorKind::PathFileAccess);
    // The refused counter reads as 0, like the oversized one in the test above, but here the entry
    // must stay.
    EXPECT_EQ(billing::readInvoiceCounter(), 0);
    for (const char* name : {"BILLING.TMP", "BILLING.RPT", "korv1.inv"}) {
        // is_symlink looks at the link itself, so it would catch a writer that put a new file in
        // its place.
        EXPECT_TRUE(std::filesystem::is_symlink(m.dir().file(name))) << name;
    }
    EXPECT_EQ(std::filesystem::status(elsewhere / "fifo").type(), std::filesystem::file_type::fifo);
}

}  // namespace
