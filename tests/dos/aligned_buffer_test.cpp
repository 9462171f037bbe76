// The page-aligned read buffer: on a page boundary at every size and after growing (its bytes
// kept), a read block resized in place where it fits, a moved buffer left empty, and a read into it
// that runs past its end filling it whole, the next read going on at the following byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "dos/aligned_buffer.h"
#include "dos/recordfile.h"
#include "tests/support/temp_dir.h"

namespace {

using korvtest::TempDir;

bool onPage(const void* p) {
    return reinterpret_cast<std::uintptr_t>(p) % dos::AlignedBuffer::kAlignment == 0;
}

std::string patterned(std::size_t size) {
    std::string out(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        out[i] = static_cast<char>((i * 31 + i / 251) % 256);
    }
    return out;
}

TEST(AlignedBufferTest, StartsOnAPageAtEverySizeAndKeepsItsBytesWhenItGrows) {
    dos::AlignedBuffer buf;
    EXPECT_EQ(buf.size(), 0u);
    std::size_t filled = 0;
    for (const std::size_t size : {1u, 17u, 4095u, 4096u, 4097u, 3000u, 70000u, 1u << 20}) {
        SCOPED_TRACE(size);
        buf.resize(size);
        ASSERT_EQ(buf.size(), size);
        ASSERT_TRUE(onPage(buf.data()));
        const std::size_t kept = std::min(filled, size);
        for (std::size_t i = 0; i < kept; ++i) {
            ASSERT_EQ(buf.data()[i], static_cast<std::uint8_t>(i % 253)) << i;
        }
        // What the buffer did not hold before is zero.
        for (std::size_t i = kept; i < size; ++i) {
            ASSERT_EQ(buf.data()[i], 0) << i;
        }
        for (std::size_t i = 0; i < size; ++i) {
            buf.data()[i] = static_cast<std::uint8_t>(i % 253);
        }
        filled = size;
    }
    dos::AlignedBuffer moved = std::move(buf);
    EXPECT_EQ(moved.size(), std::size_t{1} << 20);
    EXPECT_TRUE(onPage(moved.data()));
    EXPECT_EQ(moved.span().size(), moved.size());
    // What is left of a moved buffer is empty, and grows again as a new one.
    EXPECT_EQ(buf.size(), 0u);
    EXPECT_EQ(buf.capacity(), 0u);
    buf.resizeForOverwrite(5000);
    ASSERT_NE(buf.data(), nullptr);
    EXPECT_TRUE(onPage(buf.data()));
    EXPECT_GE(buf.capacity(), 5000u);
}

TEST(AlignedBufferTest, AReadBlockIsOnAPageAtEverySizeAndStaysWhereItFits) {
    dos::AlignedBuffer buf;
    for (const std::size_t size : {1u, 4097u, 3000u, 70000u, 10u}) {
        SCOPED_TRACE(size);
        const std::uint8_t* before = buf.data();
        const std::size_t capacity = buf.capacity();
        buf.resizeForOverwrite(size);
        ASSERT_EQ(buf.size(), size);
        ASSERT_TRUE(onPage(buf.data()));
        ASSERT_GE(buf.capacity(), size);
        if (size <= capacity) {
            EXPECT_EQ(buf.data(), before);  // no new memory for a block that fits
        }
        std::memset(buf.data(), 0xA5, size);  // every byte writable
    }
}

TEST(AlignedBufferTest, AReadAcrossItsEndFillsItWholeAndTheNextGoesOnWhereItStopped) {
    TempDir tmp;
    dos::DeviceConfig config = dos::DeviceConfig::defaults("");
    config.drives['C'] = tmp.path();
    dos::FileSystem fs(config, tmp.path());
    // Sizes that end inside a page, on one, and past it; the file runs past each.
    for (const std::size_t size : {1000u, 4096u, 5000u, 65536u + 3}) {
        SCOPED_TRACE(size);
        const std::string bytes = patterned(3 * size + 7);
        tmp.write("DATA.BIN", bytes);
        dos::RecordFile file(fs, "DATA.BIN", 1);
        dos::AlignedBuffer buf(size);
        std::string back;
        for (std::uint64_t at = 0;;) {
            const std::size_t got = file.readAt(at, buf.span());
            ASSERT_TRUE(got == size || at + got == bytes.size()) << "a short read at " << at;
            back.append(buf.chars(), got);
            at += got;
            if (got < size) {
                break;
            }
        }
        EXPECT_EQ(back, bytes);
    }
}

}  // namespace
