// The job record against hand-made bytes, and the job file on disk.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/job_data_file.h"
#include "core/job_record.h"
#include "tests/core/data_dir.h"

namespace {

using core::JobRecord;

// Job records are held against bytes laid out by hand, then the day file's name and the file
// itself are checked. handMadeJob builds the 416 bytes without the record code, and asBytes and
// asString convert between such strings and the record's byte array. Where one rule has many
// cases, a table drives the test and its label or value is printed on failure. The file tests
// create a DataDir before opening a JobDataFile, so that open() works in a directory of its own.
std::string blanks(std::size_t n) {
    return std::string(n, ' ');
}
// Needs s no longer than n, as the unsigned difference would otherwise wrap.
std::string padded(const std::string& s, std::size_t n) {
    return s + blanks(n - s.size());
}

// A job as a DOS program wrote it: each field at its offset, the two numbers little-endian.
std::string handMadeJob() {
    std::string b;
    b += padded("ACME FREIGHT", 30);        //   0 client name
    b += padded("12 HARBOUR RD", 30);       //  30
    b += padded("PORTSIDE ME 04101", 30);   //  60
    b += padded("BLUE \x82TOILE LTD", 30);  //  90 a CP437 byte above 127
    b += padded("4 MILL LANE", 30);         // 120
    b += padded("DOVER NH 03820", 30);      // 150
    b += padded("SMITH", 18);               // 180
    b += padded("3", 8);                    // 198
    b += padded("12.5", 8);                 // 206
    b += padded("AA 101", 23);              // 214
    b += padded("10:45", 7);                // 237
    b += padded("BILL-77", 31);             // 244
    b += padded("REF9", 13);                // 275
    b += padded("FRAGILE", 40);             // 288
    b += padded("JONES", 15);               // 328
    b += padded("SIGNED", 37);              // 343
    b += padded("45.50", 8);                // 380
    b += padded("12", 8);                   // 388
    b += padded("", 8);                     // 396
    b += padded("57.50", 8);                // 404
    // The length 2 is given because a string made from the literal alone would stop before the
    // zero byte, leaving the record short.
    b += std::string("\x07\x00", 2);        // 412 client 7
    b += std::string("\x02\x00", 2);        // 414 immediate
    return b;
}

// A string shorter than 416 bytes makes at() throw, so a short sample cannot pass as a zero-filled
// record.
JobRecord::Bytes asBytes(const std::string& s) {
    JobRecord::Bytes out{};
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<std::uint8_t>(s.at(i));
    }
    return out;
}

std::string asString(const JobRecord::Bytes& b) {
    return std::string(b.begin(), b.end());
}

TEST(JobRecord, ReadsAndWritesTheHandMadeBytes) {
    const std::string bytes = handMadeJob();
    ASSERT_EQ(bytes.size(), 416u);
    const JobRecord rec = JobRecord::fromBytes(asBytes(bytes));
    EXPECT_EQ(rec.ClientName.str(), padded("ACME FREIGHT", 30));
    EXPECT_EQ(rec.DestName.trimmed(), "BLUE \x82TOILE LTD");
    EXPECT_EQ(rec.Caller.trimmed(), "SMITH");
    EXPECT_EQ(rec.Via.trimmed(), "AA 101");
    EXPECT_EQ(rec.RefJob.trimmed(), "REF9");
    EXPECT_EQ(rec.POD.trimmed(), "SIGNED");
    // str() keeps the padding and trimmed() drops it, so this line also checks the field's width.
    EXPECT_EQ(rec.CourierCharge.str(), "12      ");
    EXPECT_EQ(rec.AgentCharge.str(), blanks(8));
    EXPECT_EQ(rec.TotalCharge.trimmed(), "57.50");
    EXPECT_EQ(rec.ClientNumber, 7);
    EXPECT_EQ(rec.BillingFrequency, 2);
    EXPECT_EQ(asString(rec.toBytes()), bytes);
}

struct FieldAt {
    const char* name;
    std::size_t index;  // place in the layout
    std::size_t offset;
};

// An offset is the previous one plus that field's width, as in 206 + 8 = 214 for Via and 214 + 23
// = 237 for ETA. Changing one width or the field order moves what follows, and existing day files
// would be misread.
TEST(JobRecord, FieldOffsets) {
    const std::vector<FieldAt> table = {
        {"ClientName", 0, 0},       {"ClientAddress", 1, 30},
        {"ClientCity", 2, 60},      {"DestName", 3, 90},
        {"DestAddress", 4, 120},    {"DestCity", 5, 150},
        {"Caller", 6, 180},         {"Pieces", 7, 198},
        {"Weight", 8, 206},         {"Via", 9, 214},
        {"ETA", 10, 237},           {"BillNo", 11, 244},
        {"RefJob", 12, 275},        {"Memo", 13, 288},
        {"Courier", 14, 328},       {"POD", 15, 343},
        {"AirlineCharge", 16, 380}, {"CourierCharge", 17, 388},
        {"AgentCharge", 18, 396},   {"TotalCharge", 19, 404},
        {"ClientNumber", 20, 412},  {"BillingFrequency", 21, 414},
    };
    for (const auto& f : table) {
        EXPECT_EQ(core::layout::fieldOffset<JobRecord>(f.index), f.offset) << f.name;
    }
}

struct NumberBytes {
    std::int16_t value;
    std::uint8_t lo, hi;
};

// 258 is 0x0102 and is stored as 02 01; -1 is FF FF and -32768 is 00 80. The extremes show that
// the sign survives the way through unsigned bytes and back.
TEST(JobRecord, SixteenBitNumbersAreLittleEndianAndKeepEveryValue) {
    const std::vector<NumberBytes> table = {
        {7, 0x07, 0x00},     {258, 0x02, 0x01},    {-1, 0xFF, 0xFF},
        {32767, 0xFF, 0x7F}, {-32768, 0x00, 0x80}, {0, 0x00, 0x00},
    };
    for (const auto& t : table) {
        JobRecord rec;
        // Both number fields get the same value, so the four last bytes of the record hold the
        // same pair twice.
        rec.ClientNumber = t.value;
        rec.BillingFrequency = t.value;
        const auto b = rec.toBytes();
        EXPECT_EQ(b[412], t.lo) << t.value;
        EXPECT_EQ(b[413], t.hi) << t.value;
        EXPECT_EQ(b[414], t.lo) << t.value;
        EXPECT_EQ(b[415], t.hi) << t.value;
        const JobRecord back = JobRecord::fromBytes(b);
        EXPECT_EQ(back.ClientNumber, t.value);
        EXPECT_EQ(back.BillingFrequency, t.value);
    }
}

TEST(JobRecord, TextIsPaddedOrCutToItsField) {
    JobRecord rec;
    rec.TotalCharge = "12";
    // 32 characters for a field of 30: the last X and the Y are dropped. The check at byte 120
    // shows that they did not run into DestAddress.
    rec.DestName = std::string(31, 'X') + "Y";
    rec.RefJob = "ABCDEFGHIJKLMN";  // 14 typed, 13 kept
    const std::string b = asString(rec.toBytes());
    EXPECT_EQ(b.substr(404, 8), "12      ");
    EXPECT_EQ(b.substr(90, 30), std::string(30, 'X'));
    EXPECT_EQ(b.substr(120, 1), " ");
    EXPECT_EQ(b.substr(275, 13), "ABCDEFGHIJKLM");
    EXPECT_EQ(b.substr(288, 1), " ");
    // An empty record is blanks with two zero numbers.
    EXPECT_EQ(asString(JobRecord{}.toBytes()), blanks(412) + std::string(4, '\0'));
}

struct DayName {
    dos::DateTime date;
    const char* name;
};

// Month and day keep their leading zero and the year its last two digits, so 9 January 2000 gives
// 01-09-00.
TEST(JobFileName, IsTheDateAsMonthDayTwoDigitYear) {
    const std::vector<DayName> table = {
        {{1995, 5, 1}, "05-01-95.KRV"},
        {{2003, 12, 31}, "12-31-03.KRV"},
        {{2000, 1, 9}, "01-09-00.KRV"},
        {{1999, 10, 10}, "10-10-99.KRV"},
    };
    for (const auto& t : table) {
        const std::string name = core::jobFileNameFor(t.date);
        EXPECT_EQ(name, t.name);
        // The fixed length is 8 characters, a dot and 3 more, the longest name DOS allows.
        EXPECT_EQ(name.size(), 12u);
    }
}

TEST(JobDataFile, OpeningAMissingFileCreatesItEmpty) {
    korvtest::DataDir dir;
    core::JobDataFile file;
    file.open("05-01-95.KRV");
    EXPECT_TRUE(dir.exists("05-01-95.KRV"));
    EXPECT_EQ(file.count(), 0);
    JobRecord rec;
    // Record numbers start at 1, and reading past the end reports false instead of failing.
    EXPECT_FALSE(file.read(1, rec));
}

TEST(JobDataFile, WritesRecordsAtTheirOffsets) {
    korvtest::DataDir dir;
    core::JobDataFile file;
    file.open("05-01-95.KRV");
    JobRecord first, second;
    first.DestName = "FIRST";
    second.DestName = "SECOND";
    second.ClientNumber = 7;
    file.write(1, first);
    file.write(2, second);
    EXPECT_EQ(file.length(), 832u);
    EXPECT_EQ(file.count(), 2);
    file.close();

    const std::string bytes = dir.read("05-01-95.KRV");
    ASSERT_EQ(bytes.size(), 832u);
    // Job 2 starts at (2 - 1) * 416, so its DestName is at byte 506 and its client number at 828.
    EXPECT_EQ(bytes.substr(416 + 90, 6), "SECOND");
    EXPECT_EQ(bytes.substr(416 + 412, 2), std::string("\x07\x00", 2));

    // Rewriting job 1 in place changes nothing else.
    file.open("05-01-95.krv");
    first.DestName = "CHANGED";
    file.write(1, first);
    JobRecord back;
    EXPECT_TRUE(file.read(1, back));
    EXPECT_EQ(back.DestName.trimmed(), "CHANGED");
    // The file was reopened under a lower-case name. Getting job 2 back shows that it is the same
    // file, and that rewriting job 1 did not cut off what follows.
    EXPECT_TRUE(file.read(2, back));
    EXPECT_EQ(back, second);
    EXPECT_EQ(file.length(), 832u);
}

// rounded is what count() gives for a length, and whole is what countWholeRecords() gives.
struct LengthCount {
    std::size_t length;
    std::int16_t rounded;
    std::int16_t whole;
};

TEST(JobDataFile, CountsFromAnyLength) {
    const std::vector<LengthCount> table = {
        {0, 0, 0},   {1, 0, 0},   {207, 0, 0},  {208, 0, 0},  // half rounds to even
        {209, 1, 0}, {415, 1, 0}, {416, 1, 1},  {417, 1, 1},
        {624, 2, 1}, {832, 2, 2}, {1040, 2, 2}, {1248, 3, 3},
    };
    for (const auto& t : table) {
        korvtest::DataDir dir;
        dir.write("ODD.KRV", std::string(t.length, 'A'));
        core::JobDataFile file;
        file.open("ODD.KRV");
        EXPECT_EQ(file.count(), t.rounded) << t.length;
        EXPECT_EQ(file.countWholeRecords(), t.whole) << t.length;
    }
}

TEST(JobDataFile, APartialLastRecordReadsWithBlankText) {
    korvtest::DataDir dir;
    dir.write("ODD.KRV", handMadeJob() + handMadeJob().substr(0, 100));
    core::JobDataFile file;
    file.open("ODD.KRV");
    ASSERT_EQ(file.count(), 1);  // 516 bytes
    JobRecord rec;
    // 516 / 416 is 1.24, so count() is 1, but record 2 can still be asked for. The result is
    // false, and rec is filled from the 100 bytes present: 90 of client text and 10 of DestName.
    // Missing text reads as blanks and the missing number as 0.
    EXPECT_FALSE(file.read(2, rec));
    EXPECT_EQ(rec.ClientName.trimmed(), "ACME FREIGHT");
    EXPECT_EQ(rec.ClientCity.str(), padded("PORTSIDE ME 04101", 30));
    EXPECT_EQ(rec.DestName.str(), padded("BLUE \x82TOIL", 30));  // bytes 90-99 kept
    EXPECT_EQ(rec.Memo.str(), blanks(40));
    EXPECT_EQ(rec.ClientNumber, 0);
}

}  // namespace
