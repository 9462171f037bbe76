// Record files: created when missing, records addressed from 1, reads past the end, partial last
// records, growth, read-only files and failures that leave whole records only.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "dos/faults.h"
#include "dos/recordfile.h"
#include "tests/support/temp_dir.h"

namespace {

using dos::ErrorKind;
using korvtest::errorOf;
using korvtest::readHost;
using korvtest::TempDir;

constexpr std::size_t kJob = 416;

// The fill '\0' gives the all-zero buffer that reads beyond the data are compared with.
std::vector<std::uint8_t> record(char fill, std::size_t len = kJob) {
    return std::vector<std::uint8_t>(len, static_cast<std::uint8_t>(fill));
}

class RecordFileTest : public ::testing::Test {
  protected:
    // Drive C and the starting directory both lead to the temporary directory, so plain DOS names
    // land there and errors can name a drive.
    RecordFileTest() {
        dos::DeviceConfig config = dos::DeviceConfig::defaults("");
        config.drives['C'] = tmp.path();
        fs = std::make_unique<dos::FileSystem>(config, tmp.path());
    }
    // Faults outlive the test that arms them; clearing them here keeps one that did not strike
    // from reaching the next test, even after a failed assertion.
    ~RecordFileTest() override { dos::clearFaults(); }

    // Declared before fs, so it is destroyed after it and the directory outlasts the file system
    // that uses it.
    TempDir tmp;
    std::unique_ptr<dos::FileSystem> fs;
};

TEST_F(RecordFileTest, OpeningAMissingFileCreatesItEmpty) {
    dos::RecordFile f(*fs, "05-01-95.KRV", kJob);
    EXPECT_TRUE(std::filesystem::exists(tmp / "05-01-95.KRV"));
    EXPECT_EQ(f.length(), 0U);
    // The buffer starts out non-zero, so the test can tell that a read past the end clears it and
    // does not merely return false.
    std::vector<std::uint8_t> out(kJob, 0xAA);
    EXPECT_FALSE(f.read(1, out));
    EXPECT_EQ(out, record('\0'));
}

TEST_F(RecordFileTest, RecordsSitAtTheirOffsetsAndReachTheFile) {
    dos::RecordFile f(*fs, "05-01-95.KRV", kJob);
    f.write(1, record('a'));
    f.write(2, record('b'));
    EXPECT_EQ(f.length(), 832U);
    // The file is read from outside while f is still open, so each write must have reached the
    // host file without waiting for close.
    const std::string bytes = readHost(tmp / "05-01-95.KRV");
    EXPECT_EQ(bytes, std::string(kJob, 'a') + std::string(kJob, 'b'));

    f.write(1, record('c'));  // rewritten in place
    std::vector<std::uint8_t> out(kJob);
    EXPECT_TRUE(f.read(1, out));
    EXPECT_EQ(out, record('c'));
    EXPECT_TRUE(f.read(2, out));
    EXPECT_EQ(out, record('b'));
    EXPECT_FALSE(f.read(3, out));
}

TEST_F(RecordFileTest, OpensAnExistingFileWhateverTheCase) {
    tmp.write("client.dat", std::string(127, 'k'));
    dos::RecordFile f(*fs, "CLIENT.DAT", 127);
    EXPECT_EQ(f.hostPath(), tmp / "client.dat");
    std::vector<std::uint8_t> out(127);
    EXPECT_TRUE(f.read(1, out));
    EXPECT_EQ(out, record('k', 127));
}

TEST_F(RecordFileTest, APartialLastRecordIsNoWholeRecord) {
    // Record 2 starts at byte 416 and has just 4 bytes. The read returns false, yet hands over
    // those 4 bytes and zeroes the rest of the buffer.
    tmp.write("SHORT.KRV", std::string(kJob, 'x') + "tail");
    dos::RecordFile f(*fs, "SHORT.KRV", kJob);
    std::vector<std::uint8_t> out(kJob, 0xFF);
    EXPECT_FALSE(f.read(2, out));
    std::vector<std::uint8_t> expected(kJob, 0);
    expected[0] = 't';
    expected[1] = 'a';
    expected[2] = 'i';
    expected[3] = 'l';
    EXPECT_EQ(out, expected);
}

TEST_F(RecordFileTest, WritingPastTheEndGrowsTheFile) {
    dos::RecordFile f(*fs, "GROW.DAT", 10);
    // Record 3 of length 10 covers bytes 20 to 29, so the file grows to 30. The skipped records 1
    // and 2 become zeros and from then on count as whole records.
    f.write(3, record('z', 10));
    EXPECT_EQ(f.length(), 30U);
    std::vector<std::uint8_t> out(10);
    EXPECT_TRUE(f.read(2, out));
    EXPECT_EQ(out, record('\0', 10));
}

TEST_F(RecordFileTest, BadRecordNumbersAndClosedFiles) {
    dos::RecordFile f(*fs, "X.DAT", 10);
    std::vector<std::uint8_t> out(10);
    EXPECT_EQ(errorOf([&] { f.read(0, out); }), ErrorKind::BadRecordNumber);
    EXPECT_EQ(errorOf([&] { f.write(-1, record('a', 10)); }), ErrorKind::BadRecordNumber);
    f.close();
    EXPECT_FALSE(f.isOpen());
    EXPECT_EQ(errorOf([&] { f.read(1, out); }), ErrorKind::BadFileNameOrNumber);
    // A missing directory and a drive that is not set up are told apart, and both are reported by
    // the constructor.
    EXPECT_EQ(errorOf([&] { dos::RecordFile g(*fs, "NODIR\\X.DAT", 10); }),
              ErrorKind::PathNotFound);
    EXPECT_EQ(errorOf([&] { dos::RecordFile g(*fs, "B:\\X.DAT", 10); }),
              ErrorKind::DeviceUnavailable);
}

TEST_F(RecordFileTest, AReadOnlyFileCanStillBeRead) {
    if (korvtest::runningAsRoot()) {
        GTEST_SKIP() << "permissions do not hold for root";
    }
    const auto host = tmp.write("OLD.KRV", std::string(kJob, 'o'));
    ::chmod(host.c_str(), 0444);
    // Opening must succeed without write permission; the refusal comes with the first write, which
    // leaves the contents alone.
    dos::RecordFile f(*fs, "OLD.KRV", kJob);
    std::vector<std::uint8_t> out(kJob);
    EXPECT_TRUE(f.read(1, out));
    EXPECT_EQ(errorOf([&] { f.write(1, record('n')); }), ErrorKind::PathFileAccess);
    EXPECT_EQ(readHost(host), std::string(kJob, 'o'));
}

TEST_F(RecordFileTest, FailuresThroughTheHookLeaveTheFileAsItWas) {
    dos::RecordFile f(*fs, "05-01-95.KRV", kJob);
    f.write(1, record('a'));
    dos::failNext(dos::FileOp::Write, ErrorKind::DiskFull);
    char drive = 0;
    // The error also carries the letter of the drive it happened on, which errorOf passes out
    // through the second argument.
    EXPECT_EQ(errorOf([&] { f.write(2, record('b')); }, &drive), ErrorKind::DiskFull);
    EXPECT_EQ(drive, 'C');
    EXPECT_EQ(f.length(), kJob);

    dos::failNext(dos::FileOp::Read, ErrorKind::DeviceIO);
    std::vector<std::uint8_t> out(kJob);
    EXPECT_EQ(errorOf([&] { f.read(1, out); }), ErrorKind::DeviceIO);
    // A fault set by failNext strikes once, so the same read now succeeds and the file object is
    // still usable after the error.
    EXPECT_TRUE(f.read(1, out));

    dos::failNext(dos::FileOp::Open, ErrorKind::DiskNotReady);
    EXPECT_EQ(errorOf([&] { dos::RecordFile g(*fs, "NEW.KRV", kJob); }), ErrorKind::DiskNotReady);
    // The open failure has to strike before the file is created, or an empty file would be left
    // behind.
    EXPECT_FALSE(std::filesystem::exists(tmp / "NEW.KRV"));
}

TEST_F(RecordFileTest, ARecordThatDoesNotFitIsTakenBackWhole) {
    dos::RecordFile f(*fs, "05-01-95.KRV", kJob);
    f.write(1, record('a'));
    f.write(2, record('b'));
    // On a disk that takes only part of the third record the file keeps two whole records.
    korvtest::withFileSizeLimit(1000, [&] {
        // The two checks report through separate bits: 1 for a wrong error kind, 2 for a wrong
        // length, 3 for both. With the limit at 1000, two records take 832 bytes and the third
        // would end at 1248, so 168 bytes of it may get written and must be cut off again.
        int failed = 0;
        if (errorOf([&] { f.write(3, record('c')); }) != ErrorKind::DiskFull) {
            failed |= 1;
        }
        if (f.length() != 2 * kJob) {
            failed |= 2;
        }
        return failed;
    });
    EXPECT_EQ(readHost(tmp / "05-01-95.KRV"), std::string(kJob, 'a') + std::string(kJob, 'b'));
}

TEST_F(RecordFileTest, AnOpenFileMovesWithItsRecords) {
    dos::RecordFile a(*fs, "M.DAT", 4);
    a.write(1, record('m', 4));
    dos::RecordFile b(std::move(a));
    EXPECT_FALSE(a.isOpen());
    EXPECT_TRUE(b.isOpen());
    EXPECT_EQ(b.recordLength(), 4U);
    dos::RecordFile c(*fs, "OTHER.DAT", 4);
    // The target of the assignment already has OTHER.DAT open and must let go of it. Its length of
    // 4, one record, and its path show that it now stands for M.DAT.
    c = std::move(b);
    EXPECT_EQ(c.length(), 4U);
    EXPECT_EQ(c.hostPath(), tmp / "M.DAT");
}

}  // namespace
