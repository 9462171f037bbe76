// Sequential scans of the record files read each record as the record file's own read does -
// whole records, a partial last record with blank text and zero numbers, records past the
// end - whatever the block size; the fields a scan picks are the record's fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "core/client_file.h"
#include "core/job_data_file.h"
#include "core/record_scan.h"
#include "dos/faults.h"
#include "tests/core/data_dir.h"

namespace {

using core::ClientRecord;
using core::JobRecord;

// A file of `bytes` bytes, every byte a letter or digit that tells where it stands.
std::string fileOf(std::size_t bytes) {
    std::string out(bytes, ' ');
    for (std::size_t i = 0; i < bytes; ++i) {
        out[i] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"[(i * 7 + i / 97) % 36];
    }
    return out;
}

// Scans first..last and checks each record against file.read.
template <class File>
void expectScanReadsAsRead(File& file, int first, int last, std::size_t block) {
    using Rec = typename File::Record;
    core::RecordScan<Rec> scan(file, first, last, block);
    for (int n = first; n <= last; ++n) {
        ASSERT_TRUE(scan.next()) << "record " << n;
        ASSERT_EQ(scan.number(), n);
        Rec want;
        const bool whole = file.read(n, want);
        EXPECT_EQ(scan.whole(), whole) << "record " << n;
        ASSERT_EQ(scan.record(), want) << "record " << n;
    }
    EXPECT_FALSE(scan.next());
}

// The same, the whole records taken a block's run at a time and the rest one by one.
template <class File>
void expectRunsReadAsRead(File& file, int first, int last, std::size_t block) {
    using Rec = typename File::Record;
    core::RecordScan<Rec> scan(file, first, last, block);
    int n = first;
    for (;;) {
        const std::span<const std::uint8_t> run = scan.nextWhole();
        if (!run.empty()) {
            ASSERT_EQ(run.size() % Rec::kSize, 0U);
            for (std::size_t at = 0; at < run.size(); at += Rec::kSize, ++n) {
                Rec want;
                ASSERT_TRUE(file.read(n, want)) << "record " << n << " is not whole";
                const auto bytes = run.subspan(at).template first<Rec::kSize>();
                ASSERT_EQ(Rec::fromBytes(bytes), want) << "record " << n;
            }
            ASSERT_EQ(scan.number(), n - 1);  // the last of the run is at hand
            ASSERT_TRUE(scan.whole());
            continue;
        }
        if (!scan.next()) {
            break;
        }
        ASSERT_EQ(scan.number(), n);
        Rec want;
        EXPECT_FALSE(file.read(n, want)) << "record " << n << " came alone but is whole";
        ASSERT_EQ(scan.record(), want) << "record " << n;
        ++n;
    }
    EXPECT_EQ(n, std::max(first, last + 1));  // none when last < first
    EXPECT_TRUE(scan.nextWhole().empty());
}

struct Case {
    const char* what;
    std::size_t length;  // of the file in bytes
    std::size_t block;   // the scan's largest block
    int extra;           // records scanned past the rounded count
};

TEST(RecordScan, ReadsEveryRecordAsTheRecordFileReadsIt) {
    const std::size_t c = ClientRecord::kSize, j = JobRecord::kSize;
    const Case clients[] = {
        {"empty", 0, 64 * 1024, 2},
        {"a partial record in the text", c + 40, 3 * c, 1},
        {"a partial record to the middle of the numbers", 2 * c - 1, 3 * c, 1},
        {"blocks and a partial record", 10 * c + 100, 3 * c, 2},
        {"a full client file", 32767 * c, dos::RecordReader::kBlockBytes, 0},
    };
    const Case jobs[] = {
        {"empty", 0, 64 * 1024, 1},
        {"a partial record in the text", 3 * j + 300, 2 * j, 1},
        {"a partial record cut in the client number", 3 * j + 413, 2 * j, 1},
        {"whole records across blocks", 25 * j, 4 * j, 3},
    };
    for (const Case& t : clients) {
        SCOPED_TRACE(std::string("clients: ") + t.what);
        korvtest::DataDir dir;
        dir.write("CLIENT.DAT", fileOf(t.length));
        core::ClientFile file;
        file.open();
        expectScanReadsAsRead(file, 1, file.count() + t.extra, t.block);
        expectRunsReadAsRead(file, 1, file.count() + t.extra, t.block);
        expectRunsReadAsRead(file, 2, file.count() - 1, t.block);  // stops before the end
    }
    for (const Case& t : jobs) {
        SCOPED_TRACE(std::string("jobs: ") + t.what);
        korvtest::DataDir dir;
        dir.write("05-01-95.KRV", fileOf(t.length));
        core::JobDataFile file;
        file.open("05-01-95.KRV");
        expectScanReadsAsRead(file, 1, file.count() + t.extra, t.block);
        expectScanReadsAsRead(file, 3, file.count() + t.extra, t.block);
        expectRunsReadAsRead(file, 1, file.count() + t.extra, t.block);
        expectRunsReadAsRead(file, 3, file.count() - 1, t.block);
    }
}

TEST(RecordScan, PicksTheFieldsOfTheRecordAtHand) {
    korvtest::DataDir dir;
    core::JobDataFile file;
    file.open("05-01-95.KRV");
    for (int n = 1; n <= 3; ++n) {
        JobRecord rec;
        rec.Memo = "MEMO " + std::to_string(n);
        rec.POD = "SIGNED " + std::to_string(n);
        rec.ClientNumber = static_cast<std::int16_t>(-300 * n);
        rec.BillingFrequency = static_cast<std::int16_t>(n);
        file.write(n, rec);
    }
    core::RecordScan<JobRecord> scan(file, 2, 3);
    ASSERT_TRUE(scan.next());
    EXPECT_EQ(scan.text<&JobRecord::Memo>(), "MEMO 2" + std::string(34, ' '));
    EXPECT_EQ(scan.text<&JobRecord::POD>().substr(0, 9), "SIGNED 2 ");
    EXPECT_EQ(scan.value<&JobRecord::ClientNumber>(), -600);
    EXPECT_EQ(scan.value<&JobRecord::BillingFrequency>(), 2);
    ASSERT_TRUE(scan.next());
    EXPECT_EQ(scan.value<&JobRecord::ClientNumber>(), -900);
    EXPECT_FALSE(scan.next());
}

TEST(RecordScan, AClosedFileIsAnError) {
    korvtest::DataDir dir;
    core::ClientFile file;
    try {
        core::RecordScan<ClientRecord> scan(file, 1, 1);
        FAIL() << "a closed file was scanned";
    } catch (const dos::DosError& e) {
        EXPECT_EQ(e.kind(), dos::ErrorKind::BadFileNameOrNumber);
    }
}

}  // namespace
