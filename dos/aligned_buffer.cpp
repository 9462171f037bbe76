/*
 * Grows the buffer in whole pages, keeping or dropping the old bytes; shrinking changes only the
 * size, so the capacity remains for later growth.
 */
#include "dos/aligned_buffer.h"

#include <cstring>

namespace dos {

void AlignedBuffer::resize(std::size_t size) {
    if (size > capacity_) {
        // Whole pages: the last one is the buffer's alone.
        const std::size_t capacity = (size + kAlignment - 1) / kAlignment * kAlignment;
        std::unique_ptr<std::uint8_t[], Free> bytes(
            static_cast<std::uint8_t*>(::operator new(capacity, std::align_val_t{kAlignment})));
        if (size_ > 0) {
            std::memcpy(bytes.get(), bytes_.get(), size_);
        }
        bytes_ = std::move(bytes);
        capacity_ = capacity;
    }
    // Needed even without new memory: bytes left over from before a shrink are cleared here.
    if (size > size_) {
        std::memset(bytes_.get() + size_, 0, size - size_);
    }
    size_ = size;
}

void AlignedBuffer::resizeForOverwrite(std::size_t size) {
    if (size > capacity_) {
        // 5000 bytes round up to 8192.
        const std::size_t capacity = (size + kAlignment - 1) / kAlignment * kAlignment;
        bytes_.reset();  // freed first: the old bytes are not wanted
        // Zeroed before the allocation, so that a throwing operator new leaves a valid empty
        // buffer.
        size_ = 0;
        capacity_ = 0;
        bytes_.reset(
            static_cast<std::uint8_t*>(::operator new(capacity, std::align_val_t{kAlignment})));
        capacity_ = capacity;
    }
    size_ = size;
}

}  // namespace dos
