// The buffered record reader: every record handed out as the file holds it, across block
// boundaries, from any first record, with a partial last record, past the end, on an empty
// file, and after a failed read (retried where it failed).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dos/faults.h"
#include "dos/record_reader.h"
#include "dos/recordfile.h"
#include "tests/support/temp_dir.h"

namespace {

using korvtest::TempDir;

constexpr std::size_t kLen = 10;

// Byte i of record n (from 1): distinct for neighbouring records and positions.
std::uint8_t byteOf(std::int64_t n, std::size_t i) {
    return static_cast<std::uint8_t>((n * 7 + static_cast<std::int64_t>(i)) % 251 + 1);
}

std::string fileBytes(int records, std::size_t partial) {
    std::string out;
    for (int n = 1; n <= records + (partial > 0 ? 1 : 0); ++n) {
        const std::size_t len = n <= records ? kLen : partial;
        for (std::size_t i = 0; i < len; ++i) {
            out.push_back(static_cast<char>(byteOf(n, i)));
        }
    }
    return out;
}

class RecordReaderTest : public ::testing::Test {
  protected:
    RecordReaderTest() {
        dos::DeviceConfig config = dos::DeviceConfig::defaults("");
        config.drives['C'] = tmp.path();
        fs = std::make_unique<dos::FileSystem>(config, tmp.path());
    }
    ~RecordReaderTest() override { dos::clearFaults(); }

    // The records from first on, as many as asked, each checked against the file's bytes.
    void expectRecords(dos::RecordReader& reader, std::int64_t first, std::int64_t count,
                       int records, std::size_t partial) const {
        for (std::int64_t n = first; n < first + count; ++n) {
            const std::span<const std::uint8_t> rec = reader.next();
            ASSERT_EQ(reader.recordNumber(), n);
            const std::size_t want = n <= records                      ? kLen
                                     : n == records + 1 && partial > 0 ? partial
                                                                       : 0;
            ASSERT_EQ(rec.size(), want) << "record " << n;
            for (std::size_t i = 0; i < rec.size(); ++i) {
                ASSERT_EQ(rec[i], byteOf(n, i)) << "record " << n << " byte " << i;
            }
        }
    }

    TempDir tmp;
    std::unique_ptr<dos::FileSystem> fs;
};

struct Case {
    const char* what;
    int records;          // whole records in the file
    std::size_t partial;  // bytes of a partial last record, 0 for none
    std::size_t block;    // the reader's largest block in bytes
    std::int64_t first;   // first record read
};

const Case kCases[] = {
    {"empty file", 0, 0, 64 * 1024, 1},
    {"only a partial record", 0, 4, 64 * 1024, 1},
    {"one record", 1, 0, 64 * 1024, 1},
    {"a block less one record", 2 * 3 - 1, 0, 3 * kLen, 1},
    {"exactly one block", 3, 0, 3 * kLen, 1},
    {"a block and one record", 4, 0, 3 * kLen, 1},
    {"many blocks", 100, 0, 3 * kLen, 1},
    {"a partial record after a whole block", 3, 7, 3 * kLen, 1},
    {"a partial record inside a block", 5, 9, 3 * kLen, 1},
    {"a block smaller than a record", 4, 3, 1, 1},
    {"a block not a multiple of records", 20, 5, 3 * kLen + 4, 1},
    {"from the middle", 100, 6, 3 * kLen, 42},
    {"from the partial record", 10, 6, 3 * kLen, 11},
    {"from past the end", 10, 0, 3 * kLen, 15},
    {"growing blocks across many reads", 5000, 1, 64 * 1024, 1},
};

TEST_F(RecordReaderTest, HandsOutEveryRecordAsTheFileHoldsIt) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        tmp.write("DATA.DAT", fileBytes(c.records, c.partial));
        dos::RecordFile file(*fs, "DATA.DAT", kLen);
        dos::RecordReader reader(file, c.first, c.block);
        EXPECT_EQ(reader.recordNumber(), c.first - 1);
        const std::int64_t end = c.records + (c.partial > 0 ? 1 : 0);
        // Every record to the end, then two past it.
        const std::int64_t count = std::max<std::int64_t>(0, end - c.first + 1) + 2;
        expectRecords(reader, c.first, count, c.records, c.partial);
        EXPECT_TRUE(reader.atEnd());
    }
}

TEST_F(RecordReaderTest, AFailedReadIsRetriedAtTheRecordItCouldNotRead) {
    // Blocks of three records: the fault hits the first read, or the read of a later block.
    for (int before : {0, 1, 3, 4, 6, 9}) {
        SCOPED_TRACE("records read before the fault: " + std::to_string(before));
        tmp.write("DATA.DAT", fileBytes(10, 5));
        dos::RecordFile file(*fs, "DATA.DAT", kLen);
        dos::RecordReader reader(file, 1, 3 * kLen);
        expectRecords(reader, 1, before, 10, 5);
        dos::failNext(dos::FileOp::Read, dos::ErrorKind::DiskNotReady);
        // The fault strikes where a block is read: at once, or after the block's rest.
        int handedOut = before;
        try {
            while (true) {
                reader.next();
                ++handedOut;
            }
        } catch (const dos::DosError& e) {
            EXPECT_EQ(e.kind(), dos::ErrorKind::DiskNotReady);
        }
        EXPECT_EQ(handedOut % 3, 0);
        EXPECT_EQ(reader.recordNumber(), handedOut);
        expectRecords(reader, handedOut + 1, 11 - handedOut + 1, 10, 5);
    }
}

TEST_F(RecordReaderTest, ARecordNumberBelowOneIsRefused) {
    tmp.write("DATA.DAT", fileBytes(2, 0));
    dos::RecordFile file(*fs, "DATA.DAT", kLen);
    try {
        dos::RecordReader reader(file, 0);
        FAIL() << "record 0 was accepted";
    } catch (const dos::DosError& e) {
        EXPECT_EQ(e.kind(), dos::ErrorKind::BadRecordNumber);
    }
}

}  // namespace
