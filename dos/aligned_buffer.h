// A read buffer that starts on a page boundary. The kernel copies a file's bytes into such a
// buffer several times faster than into one a few bytes past a boundary (where the heap puts
// a std::vector's bytes), so every large read of the program goes into one of these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <utility>

namespace dos {

class AlignedBuffer {
  public:
    static constexpr std::size_t kAlignment = 4096;

    AlignedBuffer() = default;
    // size bytes, all zero.
    explicit AlignedBuffer(std::size_t size) { resize(size); }
    // The moved-from buffer is left empty.
    AlignedBuffer(AlignedBuffer&& other) noexcept
        : bytes_(std::move(other.bytes_)),
          size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)) {}
    AlignedBuffer& operator=(AlignedBuffer&& other) noexcept {
        bytes_ = std::move(other.bytes_);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        return *this;
    }
    AlignedBuffer(const AlignedBuffer&) = delete;
    AlignedBuffer& operator=(const AlignedBuffer&) = delete;

    std::size_t size() const { return size_; }
    // The bytes it can hold without moving.
    std::size_t capacity() const { return capacity_; }
    bool empty() const { return size_ == 0; }
    // On a page boundary whenever size() > 0 (and after every resize).
    std::uint8_t* data() { return bytes_.get(); }
    const std::uint8_t* data() const { return bytes_.get(); }
    char* chars() { return reinterpret_cast<char*>(bytes_.get()); }
    const char* chars() const { return reinterpret_cast<const char*>(bytes_.get()); }

    std::span<std::uint8_t> span() { return {data(), size_}; }
    std::span<const std::uint8_t> span() const { return {data(), size_}; }

    // Keeps the first min(old, new) bytes; bytes past the old size are zero. A buffer that
    // grows past what it holds moves to new memory, on a page boundary again.
    void resize(std::size_t size);
    // size bytes for a read to fill: nothing is zeroed, and what the buffer held is kept only
    // where it still fits (a buffer that grows past what it holds drops it all).
    void resizeForOverwrite(std::size_t size);

  private:
    struct Free {
        void operator()(std::uint8_t* p) const {
            ::operator delete(p, std::align_val_t{kAlignment});
        }
    };
    std::unique_ptr<std::uint8_t[], Free> bytes_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace dos
