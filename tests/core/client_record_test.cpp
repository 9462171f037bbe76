// The client record against hand-made bytes, the vacant mark, and CLIENT.DAT on disk.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/client_file.h"
#include "core/client_record.h"
#include "tests/core/data_dir.h"

namespace {

using core::ClientRecord;

// Client records are checked in memory first and then on disk. handMadeClient lays out the 127
// bytes without using the record code, and fromString and toString carry such strings into and out
// of ClientRecord, so a layout mistake cannot cancel itself out in a round trip. The file tests
// set up a DataDir before opening a ClientFile, since that installs the file system the file is
// found through. They prepare and inspect the bytes through the DataDir, outside ClientFile.
std::string blanks(std::size_t n) {
    return std::string(n, ' ');
}
// s must not be longer than n: the subtraction is unsigned and would wrap to a huge count, making
// the string constructor throw.
std::string padded(const std::string& s, std::size_t n) {
    return s + blanks(n - s.size());
}

// The billing number takes two bytes, low byte first, so one char followed by a zero byte is
// enough for the small values used here. The widths add up to 30 + 30 + 30 + 15 + 20 + 2 = 127.
std::string handMadeClient(const std::string& name, char billing) {
    return padded(name, 30) + padded("12 HARBOUR RD", 30) + padded("PORTSIDE ME 04101", 30) +
           padded("207-555-0101", 15) + padded("MARY \x94STL", 20) + std::string(1, billing) +
           std::string(1, '\0');
}

// at() throws when s is shorter than a record; bytes beyond the record's size are ignored.
ClientRecord fromString(const std::string& s) {
    ClientRecord::Bytes b{};
    for (std::size_t i = 0; i < b.size(); ++i) {
        b[i] = static_cast<std::uint8_t>(s.at(i));
    }
    return ClientRecord::fromBytes(b);
}

std::string toString(const ClientRecord& rec) {
    const auto b = rec.toBytes();
    return std::string(b.begin(), b.end());
}

TEST(ClientRecord, ReadsAndWritesTheHandMadeBytes) {
    const std::string bytes = handMadeClient("ACME FREIGHT", 3);
    ASSERT_EQ(bytes.size(), 127u);
    const ClientRecord rec = fromString(bytes);
    EXPECT_EQ(rec.Name.str(), padded("ACME FREIGHT", 30));
    EXPECT_EQ(rec.Address.trimmed(), "12 HARBOUR RD");
    EXPECT_EQ(rec.City.trimmed(), "PORTSIDE ME 04101");
    EXPECT_EQ(rec.Phone.str(), padded("207-555-0101", 15));
    EXPECT_EQ(rec.Contact.trimmed(), "MARY \x94STL");
    EXPECT_EQ(rec.BillingFrequency, core::kBillingBiMonthly);
    EXPECT_EQ(toString(rec), bytes);
    // Three text fields of 30 put Phone at 90; its 15 bytes put Contact at 105, and 20 more put
    // the billing number at 125.
    EXPECT_EQ(core::layout::fieldOffset<ClientRecord>(3), 90u);
    EXPECT_EQ(core::layout::fieldOffset<ClientRecord>(4), 105u);
    EXPECT_EQ(core::layout::fieldOffset<ClientRecord>(5), 125u);
}

TEST(ClientRecord, ANameLongerThanTheFieldKeepsItsFirst30) {
    ClientRecord rec;
    rec.Name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // The 26 letters and 0123 fill the 30 bytes. The 31st is the first blank of Address, which
    // shows that the cut text does not spill into the next field.
    EXPECT_EQ(toString(rec).substr(0, 31), "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123 ");
}

TEST(ClientRecord, TheVacantRecord) {
    // The mark, a blank and EMPTY make 7 characters, so 23 blanks complete the name. The zero
    // bytes are added as a counted string, because a plain literal would end at the first one.
    EXPECT_EQ(toString(ClientRecord::vacant()),
              "\xFE EMPTY" + blanks(23) + blanks(30 + 30 + 15 + 20) + std::string(2, '\0'));
}

struct VacantCase {
    const char* what;
    std::string name;
    bool startsWithMark, vacantForJob, holdsMark;
};

// The tests differ on purpose, so they cannot be swapped. A blank first character is vacant for a
// job without carrying the mark, and an empty name counts the same since it is stored as blanks. A
// mark further inside the name is seen by nameHoldsVacantMark alone.
TEST(ClientRecord, TheFourVacantTests) {
    const std::vector<VacantCase> table = {
        {"live client", "ACME FREIGHT", false, false, false},
        {"removed client", "\xFE EMPTY", true, true, true},
        {"leading blank", " ACME", false, true, false},
        {"empty name", "", false, true, false},
        {"mark inside", "ACME \xFE", false, false, true},
        {"other high byte", "\x80LITE", false, false, false},
    };
    for (const auto& t : table) {
        ClientRecord rec;
        rec.Name = t.name;
        EXPECT_EQ(core::nameStartsWithVacantMark(rec), t.startsWithMark) << t.what;
        EXPECT_EQ(core::isVacantForJob(rec), t.vacantForJob) << t.what;
        EXPECT_EQ(core::nameHoldsVacantMark(rec), t.holdsMark) << t.what;
    }
    // The fourth test takes a line of text instead of a record, and finds the mark behind leading
    // blanks.
    EXPECT_TRUE(core::holdsVacantMark("  \xFE EMPTY      555-0101     3"));
    EXPECT_FALSE(core::holdsVacantMark("  ACME           555-0101     3"));
}

TEST(ClientRecord, BillingNames) {
    EXPECT_EQ(core::billingName(1), "Monthly");
    EXPECT_EQ(core::billingName(2), "Immediate");
    EXPECT_EQ(core::billingName(3), "Bi-Monthly");
    EXPECT_EQ(core::billingName(0), "");
}

struct ClientLength {
    std::size_t length;
    std::int16_t count;
};

// The length is divided by 127 and rounded: 63 bytes give 0.496 and count 0, 64 give 0.504 and
// count 1, 191 give 1.504 and count 2. An odd record size leaves no exact halves.
TEST(ClientFile, CountsFromTheLengthRounded) {
    const std::vector<ClientLength> table = {
        {0, 0}, {63, 0}, {64, 1}, {127, 1}, {190, 1}, {191, 2}, {254, 2}, {1270, 10},
    };
    for (const auto& t : table) {
        korvtest::DataDir dir;
        // The name is in lower case here; the counts above 0 show that open() finds this file
        // instead of making an empty CLIENT.DAT beside it.
        dir.write("client.dat", std::string(t.length, 'A'));
        core::ClientFile file;
        file.open();
        EXPECT_EQ(file.count(), t.count) << t.length;
    }
}

TEST(ClientFile, ReadsWritesAndAppendsRecords) {
    korvtest::DataDir dir;
    dir.write("CLIENT.DAT", handMadeClient("ACME", 1) + handMadeClient("BETA", 2));
    core::ClientFile file;
    file.open();
    ASSERT_EQ(file.count(), 2);
    ClientRecord rec;
    ASSERT_TRUE(file.read(2, rec));
    EXPECT_EQ(rec.Name.trimmed(), "BETA");
    EXPECT_EQ(rec.BillingFrequency, 2);
    EXPECT_FALSE(file.read(3, rec));

    file.write(1, ClientRecord::vacant());
    ClientRecord gamma;
    gamma.Name = "GAMMA";
    // Writing at count + 1 appends, growing the file to 3 * 127 = 381 bytes.
    file.write(3, gamma);
    EXPECT_EQ(file.count(), 3);
    file.close();

    const std::string bytes = dir.read("CLIENT.DAT");
    ASSERT_EQ(bytes.size(), 381u);
    EXPECT_EQ(bytes.substr(0, 7), "\xFE EMPTY");
    EXPECT_EQ(bytes.substr(127, 127), handMadeClient("BETA", 2));
    EXPECT_EQ(bytes.substr(254, 5), "GAMMA");
}

TEST(ClientFile, AMissingFileIsCreatedEmpty) {
    korvtest::DataDir dir;
    core::ClientFile file;
    file.open();
    EXPECT_EQ(file.count(), 0);
    EXPECT_TRUE(dir.exists("CLIENT.DAT"));
}

TEST(ClientFile, APartialLastRecordCountsWhenMoreThanHalfIsThere) {
    korvtest::DataDir dir;
    dir.write("CLIENT.DAT", handMadeClient("ACME", 1) + handMadeClient("BETA", 2).substr(0, 64));
    core::ClientFile file;
    file.open();
    ASSERT_EQ(file.count(), 2);
    ClientRecord rec;
    // 191 bytes count as 2 records, yet read() returns false for the second because it is
    // incomplete. It still fills rec from the 64 bytes present: the name, the address and 4 bytes
    // of the city. The missing text becomes blanks and the missing number 0, so false does not
    // mean that rec was left alone.
    EXPECT_FALSE(file.read(2, rec));
    EXPECT_EQ(rec.Name.trimmed(), "BETA");
    EXPECT_EQ(rec.City.str(), "PORT" + blanks(26));
    EXPECT_EQ(rec.Phone.str(), blanks(15));
    EXPECT_EQ(rec.BillingFrequency, 0);
}

}  // namespace
