// The work files read back as written by their one writer and their one reader: names with
// double quotes, commas and CP437 letters, control bytes, the widest amounts, a line cut
// short, numbers beyond range; and the lines of a file in blocks and by offset.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/job_record.h"
#include "dos/error.h"
#include "dos/faults.h"
#include "ledger/client_table.h"
#include "ledger/courier_file.h"
#include "ledger/work_files.h"
#include "ledger/work_items.h"
#include "tests/ledger/ledger_fixture.h"

namespace {

using ledgertest::padded;

struct ItemCase {
    const char* what;
    std::string text;  // a client name, as a field holds it
    std::string read;  // what every reader gives back
};

std::string withoutLineEnd(const std::string& line) {
    return line.substr(0, line.size() - 2);
}

class ItemsReadBack : public testing::TestWithParam<ItemCase> {};

TEST_P(ItemsReadBack, InEveryWorkFile) {
    const ItemCase& c = GetParam();
    ledgertest::Office office;

    // BILLING.TMP, from its items and from a job record's bytes alike.
    ledger::BillingEntry e = ledgertest::entry(c.text, "99999999", 32766);
    e.AirlineCharge = "9E14    ";
    e.DestName = c.text;
    std::string fromItems;
    ledger::writeBillingEntry(fromItems, e);
    core::JobRecord job;
    job.ClientName = c.text;
    job.ClientAddress = e.ClientAddress;
    job.ClientCity = e.ClientCity;
    job.DestName = c.text;
    job.RefJob = e.RefJob;
    job.AirlineCharge = e.AirlineCharge;
    job.TotalCharge = e.TotalCharge;
    std::string fromJob;
    ledger::writeBillingEntry(fromJob, job, "05-01-95.KRV", 32766);
    EXPECT_EQ(fromJob, fromItems);
    EXPECT_EQ(fromItems.find_first_of("\r\n\x1A"), fromItems.size() - 2) << "one line per entry";

    const ledger::BillingEntry back = ledger::readBillingEntry(withoutLineEnd(fromItems));
    EXPECT_EQ(back.ClientName, c.read);
    EXPECT_EQ(back.DestName, c.read);
    EXPECT_EQ(back.AirlineCharge, "9E14    ");
    EXPECT_EQ(back.TotalCharge, "99999999");
    EXPECT_EQ(back.JobNumber, 32766);
    EXPECT_EQ(ledger::billingEntryClientName(withoutLineEnd(fromItems)), c.read);

    // The envelopes' and the invoices' table of BILLING.TMP.
    office.dir().write("BILLING.TMP", fromItems + fromItems);
    const std::vector<ledger::BilledClient> clients = ledger::readBilledClients();
    ASSERT_EQ(clients.size(), 1u);
    EXPECT_EQ(clients[0].name, c.read);
    EXPECT_EQ(clients[0].address, e.ClientAddress);

    // BILLING.RPT.
    ledger::InvoiceSummary s;
    s.ClientName = c.read;
    s.Total = dos::basic::Currency::fromUnits(999'999'999'999'999);  // 15 digits: a double's
    s.AirlineSum = 3.4e38f;
    s.CourierSum = 0.1f;
    s.RunDate = "05-01-1995";
    s.InvoiceNumber = 99'999'999;
    std::string summary;
    ledger::writeInvoiceSummary(summary, s);
    const ledger::InvoiceSummary sBack = ledger::readInvoiceSummary(withoutLineEnd(summary));
    EXPECT_EQ(sBack.ClientName, c.read);
    EXPECT_EQ(sBack.Total, s.Total);
    EXPECT_EQ(static_cast<float>(sBack.AirlineSum), 3.4e38f);
    EXPECT_EQ(static_cast<float>(sBack.CourierSum), 0.1f);
    EXPECT_EQ(sBack.RunDate, "05-01-1995");
    EXPECT_EQ(sBack.InvoiceNumber, 99'999'999);

    // Courier.RPT, the name cut to the courier's 15 characters.
    const std::string courier = c.read.substr(0, 15);
    std::string courierLine;
    ledger::writeCourierEntry(courierLine, courier, "12.50   ", 7);
    const ledger::CourierEntry cBack = ledger::readCourierEntry(withoutLineEnd(courierLine));
    EXPECT_EQ(cBack.Courier, courier);
    EXPECT_EQ(cBack.Charge, "12.50   ");
    EXPECT_EQ(cBack.JobNumber, 7);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ItemsReadBack,
    testing::Values(ItemCase{"Plain", padded("ACME FREIGHT", 30), padded("ACME FREIGHT", 30)},
                    ItemCase{"DoubleQuotes", padded("ACME \"BEST\" FREIGHT", 30),
                             padded("ACME \"BEST\" FREIGHT", 30)},
                    ItemCase{"QuoteBeforeAComma", padded("SAY \",\" AND GO\",", 30),
                             padded("SAY \",\" AND GO\",", 30)},
                    ItemCase{"Commas", padded("SMITH, JONES, AND CO", 30),
                             padded("SMITH, JONES, AND CO", 30)},
                    ItemCase{"Cp437Letters", padded("CAF\x82 M\x81LLER \xE1\xFE", 30),
                             padded("CAF\x82 M\x81LLER \xE1\xFE", 30)},
                    ItemCase{"ControlBytesAsBlanks",
                             padded("A\rB\nC\x1A"
                                    "D\x07",
                                    30),
                             padded("A B C D\x07", 30)},
                    ItemCase{"AllQuotes", std::string(30, '"'), std::string(30, '"')}),
    [](const testing::TestParamInfo<ItemCase>& i) { return std::string(i.param.what); });

TEST(WorkLinesTest, ALineCutShortIsACutEntryOfItsFile) {
    const std::string line = withoutLineEnd(ledgertest::linesOf({ledgertest::entry("ACME", "5")}));
    for (const std::size_t cut : {std::size_t{1}, std::size_t{40}, std::size_t{200}}) {
        try {
            (void)ledger::readBillingEntry(line.substr(0, cut));
            ADD_FAILURE() << "read at " << cut;
        } catch (const ledger::CutEntry& e) {
            EXPECT_EQ(e.message(), "BILLING.TMP ends in the middle of an entry");
        }
    }
    EXPECT_THROW((void)ledger::billingEntryClientName(line.substr(0, 100)), ledger::CutEntry);
    try {
        (void)ledger::readInvoiceSummary("\"ACME\",57.5,45.5");
        ADD_FAILURE();
    } catch (const ledger::CutEntry& e) {
        EXPECT_EQ(e.message(), "BILLING.RPT ends in the middle of an entry");
    }
    EXPECT_THROW((void)ledger::readCourierEntry("\"JONES\",\"12\""), ledger::CutEntry);
    // Eleven items, however short, are an entry.
    const ledger::BillingEntry hand = ledger::readBillingEntry(
        "\"ACME\",\"1 MAIN\",\"ERIE\",\"DOCKS\",\"R1\",1,2,3,  4.5 ,"
        "\"05-01-95\",7");
    EXPECT_EQ(hand.ClientName, "ACME");
    EXPECT_EQ(hand.AgentCharge, "3");
    EXPECT_EQ(hand.TotalCharge, "4.5");
    EXPECT_EQ(hand.JobNumber, 7);
}

TEST(WorkLinesTest, NumbersBeyondRangeOverflowWithoutWrapping) {
    for (const char* line : {"\"A\",,,,,,,,,,99999999999999999999", "\"A\",,,,,,,,,,-2147483649",
                             "\"A\",,,,,,,,,,9E99"}) {
        try {
            (void)ledger::readBillingEntry(line);
            ADD_FAILURE() << line;
        } catch (const dos::DosError& e) {
            EXPECT_EQ(e.kind(), dos::ErrorKind::Overflow) << line;
        }
    }
    EXPECT_EQ(ledger::readBillingEntry("\"A\",,,,,,,,,,2147483647").JobNumber, 2147483647);
    EXPECT_EQ(ledger::readBillingEntry("\"A\",,,,,,,,,,-12.5").JobNumber, -12);
    EXPECT_THROW((void)ledger::readInvoiceSummary("\"A\",1E300,0,0,0,\"05-01-1995\",1"),
                 dos::DosError);
}

TEST(WorkLinesTest, LinesAndTheirOffsetsInBlocks) {
    ledgertest::Office office;
    // Lines longer than a block reach across it; CR LF, LF and a lone CR all end lines; a
    // blank line is a line; a Ctrl+Z ends the text. The lines in memory are the same.
    const std::string longLine(3'000'000, 'x');
    const std::string bytes = "first\r\n" + longLine + "\r\nsecond\nthird\r\r\nlast\x1A junk";
    office.dir().write("BILLING.TMP", bytes);
    ledger::WorkFileReader r("billing.tmp");
    std::vector<std::string> lines;
    std::vector<std::uint64_t> offsets;
    std::string_view line;
    std::uint64_t offset = 0;
    while (r.next(line, offset)) {
        lines.emplace_back(line);
        offsets.push_back(offset);
    }
    const std::vector<std::string> want{"first", longLine, "second", "third", "", "last"};
    EXPECT_EQ(lines, want);
    ASSERT_EQ(offsets.size(), 6u);
    EXPECT_EQ(offsets[2], 7u + longLine.size() + 2);
    for (std::size_t i = lines.size(); i-- > 0;) {
        EXPECT_EQ(r.lineAt(offsets[i], lines[i].size()), lines[i]) << i;
    }
    ledger::TextLines inMemory(bytes);
    std::vector<std::string> again;
    while (inMemory.next(line)) {
        again.emplace_back(line);
    }
    EXPECT_EQ(again, want);
}

TEST(WorkLinesTest, AMissingFileIsFileNotFound) {
    ledgertest::Office office;
    try {
        ledger::WorkFileReader r("BILLING.TMP");
        FAIL() << "opened";
    } catch (const dos::DosError& e) {
        EXPECT_EQ(e.kind(), dos::ErrorKind::FileNotFound);
    }
    EXPECT_FALSE(office.dir().exists("BILLING.TMP"));
}

TEST(WorkLinesTest, AWholeFileReplacesTheOldOneOnlyWhenClosed) {
    ledgertest::Office office;
    office.dir().write("BILLING.TMP", "old\r\n");
    {
        ledger::WorkFileWriter w("BILLING.TMP");
        w.append("new\r\n");
        w.flush();
        EXPECT_EQ(office.dir().read("BILLING.TMP"), "old\r\n");
        // Abandoned (the run failed): the old file stays, no temporary is left.
    }
    EXPECT_EQ(office.dir().read("BILLING.TMP"), "old\r\n");
    {
        ledger::WorkFileWriter w("BILLING.TMP");
        w.append("new\r\n");
        w.close();
    }
    EXPECT_EQ(office.dir().read("BILLING.TMP"), "new\r\n");
    std::vector<std::string> names;
    for (const auto& f : std::filesystem::directory_iterator(office.dir().path())) {
        names.push_back(f.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"BILLING.TMP"});
}

// Lines written in place into the writer's block and text appended to its buffer reach the
// file in the order they were given, across many blocks and flushes.
TEST(WorkLinesTest, LinesWrittenInPlaceAndAppendedKeepTheirOrder) {
    ledgertest::Office office;
    std::string expected;
    {
        ledger::WorkFileWriter w("BILLING.TMP");
        for (int i = 0; i < 40000; ++i) {
            const std::string line =
                std::to_string(i) + std::string(static_cast<std::size_t>(i % 97), 'x') + "\r\n";
            if (i % 1000 == 999) {
                w.append(line);
            } else if (i % 5000 == 4999) {
                w.buffer() += line;
                w.flush();
            } else {
                char* at = w.room(line.size());
                std::memcpy(at, line.data(), line.size());
                w.commit(at + line.size());
            }
            expected += line;
        }
        w.close();
    }
    EXPECT_EQ(office.dir().read("BILLING.TMP"), expected);
}

TEST(WorkLinesTest, TheCounterFile) {
    ledgertest::Office office;
    EXPECT_EQ(ledger::readInvoiceCounter(), 0);
    ledger::writeInvoiceCounter(42);
    EXPECT_EQ(office.dir().read("korv1.inv"), "42\r\n");
    EXPECT_EQ(ledger::readInvoiceCounter(), 42);
    std::filesystem::remove(office.dir().file("korv1.inv"));
    office.dir().write("KORV1.INV", "  7.5\r\n");  // the name is found without regard to case
    EXPECT_EQ(ledger::readInvoiceCounter(), 8);
    office.dir().write("KORV1.INV", "1E+12\r\n");
    EXPECT_EQ(ledger::readInvoiceCounter(), 0);
    EXPECT_FALSE(office.dir().exists("KORV1.INV"));
}

// A number as long as the file is written where the file lies; a failure of that write keeps
// the old number; a longer or shorter number replaces the file, which then reads back whole.
TEST(WorkLinesTest, TheCounterWrittenInPlaceKeepsItsOldNumberWhenTheWriteFails) {
    ledgertest::Office office;
    office.dir().write("korv1.inv", "41\r\n");
    const auto inode = [&] {
        struct stat st {};
        EXPECT_EQ(::stat(office.dir().file("korv1.inv").c_str(), &st), 0);
        return st.st_ino;
    };
    const auto before = inode();
    ledger::writeInvoiceCounter(42);
    EXPECT_EQ(office.dir().read("korv1.inv"), "42\r\n");
    EXPECT_EQ(inode(), before);  // written in place, not replaced

    dos::failNext(dos::FileOp::Write, dos::ErrorKind::DiskFull);
    try {
        ledger::writeInvoiceCounter(43);
        ADD_FAILURE() << "the failed write was not reported";
    } catch (const dos::DosError& e) {
        EXPECT_EQ(e.kind(), dos::ErrorKind::DiskFull);
    }
    EXPECT_EQ(office.dir().read("korv1.inv"), "42\r\n");
    EXPECT_EQ(ledger::readInvoiceCounter(), 42);

    office.dir().write("korv1.inv", "99\r\n");
    ledger::writeInvoiceCounter(100);  // longer: replaced
    EXPECT_EQ(office.dir().read("korv1.inv"), "100\r\n");
    office.dir().write("korv1.inv", "  7.5\r\n");
    ledger::writeInvoiceCounter(8);  // shorter: replaced, nothing of the old line left
    EXPECT_EQ(office.dir().read("korv1.inv"), "8\r\n");
    EXPECT_EQ(ledger::readInvoiceCounter(), 8);
}

TEST(WorkLinesTest, WorkFilesAndTheCounterLinkedToAFifoAreNeitherTruncatedNorReplaced) {
    ledgertest::Office office;
    korvtest::TempDir elsewhere;
    ASSERT_EQ(::mkfifo((elsewhere / "fifo").c_str(), 0600), 0);
    for (const char* name : {"BILLING.TMP", "BILLING.RPT", "korv1.inv"}) {
        std::filesystem::create_symlink(elsewhere / "fifo", office.dir().file(name));
    }
    const auto kindOf = [](const auto& action) {
        try {
            action();
        } catch (const dos::DosError& e) {
            return e.kind();
        }
        return dos::ErrorKind::None;
    };
    using Mode = ledger::WorkFileWriter::Mode;
    EXPECT_EQ(kindOf([] { ledger::WorkFileWriter w("BILLING.TMP"); }),
              dos::ErrorKind::PathFileAccess);
    EXPECT_EQ(kindOf([] { ledger::WorkFileWriter w("BILLING.RPT", Mode::InPlace); }),
              dos::ErrorKind::PathFileAccess);
    EXPECT_EQ(kindOf([] { ledger::WorkFileReader r("BILLING.RPT"); }),
              dos::ErrorKind::FileNotFound);
    EXPECT_EQ(kindOf([] { ledger::writeInvoiceCounter(43); }), dos::ErrorKind::PathFileAccess);
    EXPECT_EQ(ledger::readInvoiceCounter(), 0);
    for (const char* name : {"BILLING.TMP", "BILLING.RPT", "korv1.inv"}) {
        EXPECT_TRUE(std::filesystem::is_symlink(office.dir().file(name))) << name;
    }
    EXPECT_EQ(std::filesystem::status(elsewhere / "fifo").type(), std::filesystem::file_type::fifo);
}

}  // namespace
