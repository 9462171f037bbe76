// korv.cfg: reading every kind of file the office may have, and the exact bytes Setup writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings_file.h"
#include "dos/faults.h"
#include "tests/core/data_dir.h"

namespace {

using core::SettingsFile;
using Status = SettingsFile::Status;

// The bytes of one korv.cfg and what reading them must give. When the status is not Ok, both
// values are the defaults, even if one item could be read.
struct ReadCase {
    const char* what;
    const char* bytes;  // nullptr: no korv.cfg at all
    std::size_t size;
    Status status;
    std::string company;
    std::string port;
};

// Fills the bytes and size members together, leaving out the closing zero byte of the literal. It
// takes string literals only, since sizeof a pointer would give the pointer's size. For "" the
// size is 0 but the pointer is not null, which keeps an empty file apart from no file.
#define BYTES(s) s, sizeof(s) - 1

// A file counts as Ok once both items are there, quoted or not, on one line or two. An empty
// company stays empty, but an empty port becomes LPT1, and a port in lower case comes back in
// capitals. A quote left open or a missing second item spoils the whole file: "Acme" alone gives
// the default company, not Acme.
TEST(SettingsFile, ReadsEveryKindOfFile) {
    const std::string dflt = "Your Company Name";
    const std::vector<ReadCase> table = {
        {"no file", nullptr, 0, Status::Missing, dflt, "LPT1"},
        {"company and port", BYTES("\"Acme\",\"LPT2\"\r\n"), Status::Ok, "Acme", "LPT2"},
        {"empty company", BYTES("\"\",\"LPT1\"\r\n"), Status::Ok, "", "LPT1"},
        {"empty company, LPT3", BYTES("\"\",\"LPT3\"\r\n"), Status::Ok, "", "LPT3"},
        {"empty port", BYTES("\"Acme\",\"\"\r\n"), Status::Ok, "Acme", "LPT1"},
        {"comma in the name", BYTES("\"Smith, Jones and Co\",\"LPT1\"\r\n"), Status::Ok,
         "Smith, Jones and Co", "LPT1"},
        {"no line end", BYTES("\"Acme\",\"LPT3\""), Status::Ok, "Acme", "LPT3"},
        {"unquoted items", BYTES("Acme,LPT2\r\n"), Status::Ok, "Acme", "LPT2"},
        {"port on the next line", BYTES("\"Acme\"\r\n\"LPT2\"\r\n"), Status::Ok, "Acme", "LPT2"},
        {"port in lower case", BYTES("\"Acme\",\"lpt2\"\r\n"), Status::Ok, "Acme", "LPT2"},
        {"name above 127", BYTES("\"Caf\x82 Express\",\"LPT1\"\r\n"), Status::Ok, "Caf\x82 Express",
         "LPT1"},
        {"closing Ctrl+Z", BYTES("\"Acme\",\"LPT2\"\r\n\x1a"), Status::Ok, "Acme", "LPT2"},
        {"empty file", BYTES(""), Status::Corrupted, dflt, "LPT1"},
        {"line end only", BYTES("\r\n"), Status::Corrupted, dflt, "LPT1"},
        {"company only", BYTES("\"Acme\"\r\n"), Status::Corrupted, dflt, "LPT1"},
        {"company without port value", BYTES("\"Acme\","), Status::Corrupted, dflt, "LPT1"},
        {"unclosed quote", BYTES("\"Acme,LPT2\r\n"), Status::Corrupted, dflt, "LPT1"},
        {"unclosed second quote", BYTES("\"Acme\",\"LPT2\r\n"), Status::Corrupted, dflt, "LPT1"},
        // Values are taken as written; a port this machine lacks fails only when printing.
        {"control byte in the name", BYTES("\"Ac\x01me\",\"LPT2\"\r\n"), Status::Ok, "Ac\x01me",
         "LPT2"},
        {"a port that does not exist", BYTES("\"Acme\",\"LPT9\"\r\n"), Status::Ok, "Acme", "LPT9"},
        {"not a printer port", BYTES("\"Acme\",\"PRN\"\r\n"), Status::Ok, "Acme", "PRN"},
        {"junk with commas", BYTES("\x7f\x05\x9b,\x03LPT1\r\n"), Status::Ok, "\x7f\x05\x9b",
         "\x03LPT1"},
    };
    for (const auto& t : table) {
        // A new directory for each row, so that no korv.cfg of an earlier row is found by the "no
        // file" case.
        korvtest::DataDir dir;
        if (t.bytes != nullptr) {
            dir.write("korv.cfg", std::string(t.bytes, t.size));
        }
        const auto result = SettingsFile::read(dir.fs());
        EXPECT_EQ(result.status, t.status) << t.what;
        EXPECT_EQ(result.values.CompanyName, t.company) << t.what;
        EXPECT_EQ(result.values.PrinterPort, t.port) << t.what;
    }
}

TEST(SettingsFile, FindsTheFileWhateverItsCase) {
    korvtest::DataDir dir;
    dir.write("KORV.CFG", "\"Acme\",\"LPT2\"\r\n");
    const auto result = SettingsFile::read(dir.fs());
    EXPECT_EQ(result.status, Status::Ok);
    EXPECT_EQ(result.values.CompanyName, "Acme");
}

TEST(SettingsFile, AFileThatCannotBeReadIsCorrupted) {
    korvtest::DataDir dir;
    dir.write("korv.cfg", "\"Acme\",\"LPT2\"\r\n");
    // Armed only after the file is written, so the fault meets the read. The bytes themselves are
    // well formed, so the Corrupted status can come from the fault alone.
    dos::failNext(dos::FileOp::Any, dos::ErrorKind::DeviceIO);
    const auto result = SettingsFile::read(dir.fs());
    // Cleared before the checks, so that a fault not yet used up cannot reach a later test.
    dos::clearFaults();
    EXPECT_EQ(result.status, Status::Corrupted);
    EXPECT_EQ(result.values.CompanyName, "Your Company Name");
}

// The values handed to write and the whole content the file must then have.
struct WriteCase {
    std::string company;
    std::string port;
    std::string bytes;
};

TEST(SettingsFile, WritesTheQuotedLine) {
    const std::vector<WriteCase> table = {
        {"Acme", "LPT2",
         std::string("\x22\x41\x63\x6D\x65\x22\x2C\x22\x4C\x50\x54\x32\x22\x0D\x0A")},
        {"", "LPT3", "\"\",\"LPT3\"\r\n"},
        {"Smith, Jones and Co", "LPT1", "\"Smith, Jones and Co\",\"LPT1\"\r\n"},
        {"The \"Best\" Couriers", "LPT1", "\"The 'Best' Couriers\",\"LPT1\"\r\n"},
    };
    for (const auto& t : table) {
        korvtest::DataDir dir;
        // These 40 bytes are more than any row writes (30 at most), so a write that did not cut
        // the old file short would leave a tail and fail the comparison.
        dir.write("korv.cfg", "an older file, longer than the new one\r\n");
        SettingsFile::write({t.company, t.port}, dir.fs());
        EXPECT_EQ(dir.read("korv.cfg"), t.bytes) << t.company;
        // Only the port is compared with what was given. A double quote in the company is written
        // as an apostrophe, so The "Best" Couriers reads back changed.
        const auto back = SettingsFile::read(dir.fs());
        EXPECT_EQ(back.status, Status::Ok) << t.company;
        EXPECT_EQ(back.values.PrinterPort, t.port) << t.company;
    }
    // Six bytes for the quoted Acme, one comma, six for the quoted LPT2 and two for the line end
    // make 15.
    EXPECT_EQ(SettingsFile::format({"Acme", "LPT2"}).size(), 15u);
}

// Found by fuzzing: a port read as written from a hand-made file ("",*") was written back
// with its quote, so the file Setup wrote read back as another port ("*").
TEST(SettingsFile, WhatIsReadIsWrittenSoThatItReadsBackTheSame) {
    // A quote at the end of an unquoted port, a quote inside an unquoted company, and a port in
    // lower case: items that parse accepts but that format cannot simply copy between quotes.
    for (const char* file : {"\"\",*\"\r\n", "ab\"c,LPT2\r\n", "\"Acme\",\"lpt9\"\r\n"}) {
        const auto first = SettingsFile::parse(file);
        ASSERT_EQ(first.status, Status::Ok) << file;
        const auto again = SettingsFile::parse(SettingsFile::format(first.values));
        EXPECT_EQ(again.status, Status::Ok) << file;
        // The written lines are compared, not the values: the first values may still hold a quote
        // that format replaces. After one pass through format the line must no longer change.
        EXPECT_EQ(SettingsFile::format(again.values), SettingsFile::format(first.values)) << file;
        EXPECT_EQ(again.values.PrinterPort.find('"'), std::string::npos) << file;
    }
}

TEST(SettingsFile, ANameWithACommaComesBackWhole) {
    korvtest::DataDir dir;
    SettingsFile::write({"Smith, Jones and Co", "LPT2"}, dir.fs());
    const auto back = SettingsFile::read(dir.fs());
    EXPECT_EQ(back.values.CompanyName, "Smith, Jones and Co");
    EXPECT_EQ(back.values.PrinterPort, "LPT2");
}

}  // namespace
