// The work files read back as written by their one writer and their one reader: names with
// double quotes, commas and CP437 letters, control bytes, the widest amounts, a line cut
// short, numbers beyond range; and the lines of a file in blocks and by offset.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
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

// The report's scan writes its lines from the job's two fields with a number that counts up;
// they are the bytes of the line written from the two texts and the number.
TEST(WorkLinesTest, TheCourierLineOfAJobsFieldsIsTheLineOfItsTexts) {
    const std::vector<std::pair<std::string, std::string>> fields = {
        {padded("COURIER 1", 15), padded("12.50", 8)},  {std::string(15, 'X'), std::string(8, '9')},
        {padded("A\rB\nC\x1A", 15), padded("1\r2", 8)},  // control bytes in both
        {padded("PLAIN", 15), padded("\n", 8)},          // in the charge only
        {padded("LAST\x1A", 15), padded("", 8)},         // in the courier's last byte
        {padded("\"Q\" ,", 15), padded("\"", 8)},       {padded("CAF\x82", 15), padded("\xFF", 8)},
    };
    // The number's steps across every change of its length, and a start below zero.
    for (const std::int32_t first :
         {-3, 1, 7, 95, 990, 9'995, 99'990, 9'999'995, 99'999'990, 2'147'483'640}) {
        ledger::CountingNumber job(first);
        for (int step = 0; step < 12; ++step, job.next()) {
            const std::int32_t n =
                first > 2'147'483'647 - step ? 2'147'483'647 : first + step;  // it stops there
            ASSERT_EQ(job.value(), n);
            for (const auto& [courier, charge] : fields) {
                std::string expected;
                ledger::writeCourierEntry(expected, courier, charge, n);
                char line[ledger::kCourierEntryLongest];
                ledger::writeCourierEntryStart(line, courier.data(), charge.data());
                const std::size_t size =
                    ledger::kCourierEntryStart +
                    ledger::writeCourierEntryEnd(line + ledger::kCourierEntryStart, job);
                ASSERT_EQ(std::string(line, size), expected) << n;
            }
        }
    }
}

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

// A line as the writer writes it is read by the places of its items; one byte changed
// anywhere (a mark moved, a text holding a mark, a number not of digits, one digit more or
// less) reads as the item rule reads it.
TEST(WorkLinesTest, ALineNotQuiteAsWrittenReadsByTheItemRule) {
    const std::string line = withoutLineEnd(ledgertest::linesOf({ledgertest::entry("ACME", "5")}));
    std::vector<std::string> lines = {line, line + "7", line.substr(0, line.size() - 1) + "x"};
    for (std::size_t at = 0; at < line.size(); ++at) {
        for (const char c : {'x', '"', ','}) {
            if (line[at] != c) {
                std::string changed = line;
                changed[at] = c;
                lines.push_back(changed);
            }
        }
    }
    const auto byRule = [](std::string_view l) {
        std::array<std::string_view, ledger::kBillingEntryWidths.size() + 1> items;
        if (ledger::splitItems(l, ledger::kBillingEntryWidths, items) < items.size()) {
            return std::string("cut");
        }
        std::string all;
        for (std::size_t i = 0; i + 1 < items.size(); ++i) {
            all += std::string(items[i]) + "|";
        }
        return all + std::to_string(ledger::wholeNumberItem(items.back()));
    };
    for (const std::string& l : lines) {
        std::string read;
        try {
            const ledger::BillingEntryView e = ledger::readBillingEntryView(l);
            for (const std::string_view item :
                 {e.ClientName, e.ClientAddress, e.ClientCity, e.DestName, e.RefJob,
                  e.AirlineCharge, e.CourierCharge, e.AgentCharge, e.TotalCharge, e.JobDate}) {
                read += std::string(item) + "|";
            }
            read += std::to_string(e.JobNumber);
            EXPECT_EQ(ledger::billingEntryClientName(l), e.ClientName) << l;
        } catch (const ledger::CutEntry&) {
            read = "cut";
        }
        EXPECT_EQ(read, byRule(l)) << l;
    }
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
    ledger::TextLines inMemory(bytes);
    std::vector<std::string> again;
    while (inMemory.next(line)) {
        again.emplace_back(line);
    }
    EXPECT_EQ(again, want);
}

// Line ends (and the end of the text) wherever they fall against the reader's block and the
// chunks it looks at bytes in: each read back as the lines in memory are, at their offsets.
TEST(WorkLinesTest, LineEndsAtEveryPlaceAroundABlock) {
    ledgertest::Office office;
    const std::size_t block = ledger::WorkFileReader::kReadBlock;
    // Control bytes that end no line, beside those that do.
    const std::string filler = "ab\tc\x01\x19\x1B" + std::string(200, 'x');
    struct Ending {
        const char* what;
        std::string bytes;
    };
    const std::vector<Ending> endings = {
        {"CR LF", "\r\n"},           {"LF", "\n"},
        {"a lone CR", "\r"},         {"CR CR LF", "\r\r\n"},
        {"LF CR", "\n\r"},           {"Ctrl+Z", "\x1A"},
        {"CR and Ctrl+Z", "\r\x1A"}, {"the end of the file", ""},
        {"CR at the end", "\r"},
    };
    for (const Ending& e : endings) {
        for (std::size_t before = block - 70; before <= block + 3; ++before) {
            if (before > block - 60 && before < block - 4) {
                continue;  // the places across the last chunks of the block and its end
            }
            std::string bytes;
            while (bytes.size() + filler.size() + 2 <= before) {
                bytes += filler + "\r\n";
            }
            bytes += std::string(before - bytes.size(), 'y') + e.bytes;
            if (std::string_view(e.what) != "the end of the file" &&
                std::string_view(e.what) != "CR at the end") {
                bytes += "next\r\nlast\nend";
            }
            office.dir().write("BILLING.TMP", bytes);
            ledger::WorkFileReader r("BILLING.TMP");
            ledger::TextLines inMemory(bytes);
            std::string_view line, want;
            std::uint64_t offset = 0, expected = 0;
            std::size_t n = 0;
            while (r.next(line, offset)) {
                ASSERT_TRUE(inMemory.next(want)) << e.what << " after " << before << ", line " << n;
                ASSERT_EQ(line, want) << e.what << " after " << before << ", line " << n;
                ASSERT_EQ(offset, expected) << e.what << " after " << before << ", line " << n;
                expected += line.size();
                for (const char end : {'\r', '\n'}) {
                    if (expected < bytes.size() && bytes[expected] == end) {
                        ++expected;  // CR LF, LF or CR
                    }
                }
                ++n;
            }
            EXPECT_FALSE(inMemory.next(want)) << e.what << " after " << before;
        }
    }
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
