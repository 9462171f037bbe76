// The pages of a PDF compressed on worker threads: they come back in page order as one deflater
// makes them, a worker's failure reaches the printing thread, a run given up stops its workers,
// and a document's file is the same bytes whatever the number of workers.
#include "dos/pdf_pages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "dos/clock.h"
#include "dos/error.h"
#include "dos/pdf_deflate.h"
#include "dos/pdf_document.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using dos::PagePool;
using korvtest::TempDir;

// Pages of page text of every kind a run gives: alike and unlike each other, short and long
// (beyond the deflater's window), with bytes of every value.
std::vector<std::string> pageTexts(int count) {
    std::mt19937 random(7);
    std::vector<std::string> pages;
    for (int p = 0; p < count; ++p) {
        std::string text = "BT\n/F1 9.6 Tf\n";
        const int lines = p % 97 == 5 ? 2000 : static_cast<int>(random() % 70);
        for (int l = 0; l < lines; ++l) {
            text += "(   12-" + std::to_string(l % 28 + 1) + "-26  Tracer #" +
                    std::to_string(p * 70 + l) + "  $" + std::to_string(random() % 1000) + ")'\n";
            if (random() % 5 == 0) {
                for (int i = 0; i < 40; ++i) {
                    text += static_cast<char>(random() % 256);
                }
            }
        }
        pages.push_back(text + "ET\n");
    }
    return pages;
}

std::function<PagePool::Compress()> copiesOf(const dos::TextDeflater& code) {
    return [&code] {
        return PagePool::Compress(
            [deflater = code](std::string_view text, std::string& out) mutable {
                deflater.compress(text, out);
            });
    };
}

TEST(PagePool, PagesComeBackInOrderAsOneDeflaterMakesThem) {
    const std::vector<std::string> pages = pageTexts(700);  // not a whole number of batches
    std::vector<std::string> expected;
    dos::TextDeflater one(pages[0]);
    for (const std::string& page : pages) {
        one.compress(page, expected.emplace_back());
    }
    const dos::TextDeflater code(pages[0]);
    for (const std::size_t workers : {0, 1, 2, 3, 5}) {
        SCOPED_TRACE("workers " + std::to_string(workers));
        std::vector<std::string> got;
        std::size_t put = 0;
        bool otherThread = false;
        const std::thread::id printing = std::this_thread::get_id();
        {
            PagePool pool(workers, copiesOf(code), [&](std::string_view compressed) {
                otherThread = otherThread || std::this_thread::get_id() != printing;
                got.emplace_back(compressed);
            });
            EXPECT_EQ(pool.workers(), workers);
            std::string text;
            for (const std::string& page : pages) {
                text = page;
                pool.put(text);
                ++put;
                EXPECT_TRUE(text.empty());
                ASSERT_LE(put - got.size(), PagePool::kInFlight);
            }
            pool.finish();
        }
        EXPECT_FALSE(otherThread);
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            ASSERT_EQ(got[i], expected[i]) << "page " << i;
        }
    }
}

// A compressor that fails at one page: the pages before it come in order, then its exception,
// at every call from then on.
TEST(PagePool, AWorkersFailureIsThrownOnThePrintingThreadInItsPagesTurn) {
    for (const std::size_t workers : {1, 3}) {
        for (const int failing : {0, 5, 100, 299}) {
            SCOPED_TRACE("workers " + std::to_string(workers) + ", failing page " +
                         std::to_string(failing));
            std::vector<int> got;
            PagePool pool(
                workers,
                [&] {
                    return PagePool::Compress([&](std::string_view text, std::string& out) {
                        if (text == std::to_string(failing)) {
                            throw std::runtime_error("no memory for page " + std::string(text));
                        }
                        out = text;
                    });
                },
                [&](std::string_view compressed) {
                    got.push_back(std::stoi(std::string(compressed)));
                });
            std::string message;
            try {
                for (int page = 0; page < 300; ++page) {
                    std::string text = std::to_string(page);
                    pool.put(text);
                }
                pool.finish();
            } catch (const std::runtime_error& e) {
                message = e.what();
            }
            EXPECT_EQ(message, "no memory for page " + std::to_string(failing));
            ASSERT_EQ(got.size(), static_cast<std::size_t>(failing));
            for (int i = 0; i < failing; ++i) {
                EXPECT_EQ(got[static_cast<std::size_t>(i)], i);
            }
            std::string more = "more";
            EXPECT_THROW(pool.put(more), std::runtime_error);
            EXPECT_THROW(pool.finish(), std::runtime_error);
            EXPECT_EQ(got.size(), static_cast<std::size_t>(failing));
        }
    }
}

// A pool given up with every place taken and its workers busy stops: no page is given on
// after it, and nothing runs on once it is gone.
TEST(PagePool, APoolGivenUpStopsItsWorkers) {
    std::atomic<int> compressing{0};
    std::atomic<int> compressed{0};
    std::size_t given = 0;
    {
        PagePool pool(
            3,
            [&] {
                return PagePool::Compress([&](std::string_view text, std::string& out) {
                    ++compressing;
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    out = text;
                    --compressing;
                    ++compressed;
                });
            },
            [&](std::string_view) { ++given; });
        for (std::size_t page = 0; page < PagePool::kInFlight * 2; ++page) {
            std::string text(100, 'x');
            pool.put(text);
        }
    }
    EXPECT_EQ(compressing, 0);
    EXPECT_LE(given, static_cast<std::size_t>(compressed.load()));
    const int done = compressed;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(compressed, done);
}

// ---- Whole documents ----

class PdfPages : public ::testing::Test {
  protected:
    void SetUp() override {
        if (dos::PdfDocument::fontFile().empty()) {
            GTEST_SKIP() << "no DejaVu Sans Mono (fonts-dejavu-core)";
        }
    }
    void TearDown() override { PagePool::setWorkers(std::nullopt); }

    static constexpr dos::DateTime kStarted{2026, 12, 20, 10, 15, 2};

    // A run of many pages: form feeds, full pages, long lines wrapped, strings escaped.
    static void print(dos::PdfDocument& d, int sheets) {
        for (int sheet = 0; sheet < sheets; ++sheet) {
            const int lines = sheet % 11 == 3 ? 150 : 1 + sheet % 60;
            for (int l = 0; l < lines; ++l) {
                std::string line = "Invoice # " + std::to_string(1000 + sheet) + " (line " +
                                   std::to_string(l) + ") \\ \xFE\xB3 Caf\x82";
                line.append(static_cast<std::size_t>((sheet * 7 + l) % 90), '$');
                d.write(line + "\r\n");
            }
            d.write("\f");
        }
    }

    std::string runWith(std::size_t workers, int sheets) {
        PagePool::setWorkers(workers);
        const fs::path dir = tmp / ("w" + std::to_string(workers));
        dos::PdfDocument d(dir.string(), "LPT1", dos::PrinterTarget::Paper::Letter, kStarted);
        print(d, sheets);
        return korvtest::readHost(d.finish());
    }

    TempDir tmp;
};

// Each entry of the file's table of objects is where its object starts.
void expectObjectsWhereTheTableSaysTheyAre(const std::string& pdf) {
    const std::size_t startxref = pdf.rfind("startxref\n");
    ASSERT_NE(startxref, std::string::npos);
    const std::size_t table = std::stoull(pdf.substr(startxref + 10));
    ASSERT_EQ(pdf.compare(table, 7, "xref\n0 "), 0);
    const std::size_t count = std::stoull(pdf.substr(table + 7));
    std::size_t entry = pdf.find('\n', table + 7) + 1 + 20;  // after the free entry
    for (std::size_t n = 1; n < count; ++n, entry += 20) {
        const std::size_t at = std::stoull(pdf.substr(entry, 10));
        const std::string head = std::to_string(n) + " 0 obj\n";
        ASSERT_EQ(pdf.compare(at, head.size(), head), 0) << "object " << n;
    }
}

TEST_F(PdfPages, TheFileIsTheSameBytesWhateverTheWorkers) {
    const int sheets = 3003;  // a file of a few write blocks
    const std::string alone = runWith(0, sheets);
    expectObjectsWhereTheTableSaysTheyAre(alone);
    EXPECT_GT(alone.size(), std::size_t{2} << 20);
    for (const std::size_t workers : {1, 3, 8}) {
        const std::string pooled = runWith(workers, sheets);
        EXPECT_TRUE(pooled == alone)
            << workers << " workers: " << pooled.size() << " bytes, " << alone.size() << " alone";
    }
}

// A disk that fills while pages are with the workers, or at the file's end: the run fails as
// a printer error, and no file is left.
TEST_F(PdfPages, AWriteThatFailsWithPagesInFlightFailsTheRunAndLeavesNoFile) {
    const int sheets = 3000;
    const std::size_t size = runWith(0, sheets).size();
    ASSERT_GT(size, std::size_t{2} << 20);
    for (const rlim_t limit : {rlim_t{1} << 20, (rlim_t{3} << 20) / 2, rlim_t(size - 100)}) {
        SCOPED_TRACE("limit " + std::to_string(limit));
        const fs::path dir = tmp / ("limited" + std::to_string(limit));
        korvtest::withFileSizeLimit(limit, [&] {
            PagePool::setWorkers(3);
            int failed = 0;
            try {
                dos::PdfDocument d(dir.string(), "LPT1", dos::PrinterTarget::Paper::Letter,
                                   kStarted);
                print(d, sheets);
                d.finish();
            } catch (const dos::DosError& e) {
                failed = e.kind() == dos::ErrorKind::DeviceIO ? 1 : 2;
            }
            std::error_code ec;
            const bool empty = fs::is_empty(dir, ec) && !ec;
            return (failed == 1 ? 0 : 1) | (empty ? 0 : 2);
        });
    }
}

// A run given up part way, pages with the workers: its temporary file goes and its workers
// stop.
TEST_F(PdfPages, ARunGivenUpWithPagesInFlightLeavesNoFile) {
    for (const std::size_t workers : {0, 3}) {
        PagePool::setWorkers(workers);
        const fs::path dir = tmp / ("given-up" + std::to_string(workers));
        {
            dos::PdfDocument d(dir.string(), "LPT1", dos::PrinterTarget::Paper::A4, kStarted);
            print(d, 333);
            EXPECT_FALSE(fs::is_empty(dir));
        }
        EXPECT_TRUE(fs::is_empty(dir)) << workers << " workers";
    }
}

}  // namespace
