// A fixed-length text field of a record or of the program state: always exactly N CP437 bytes,
// padded on the right with blanks; longer text keeps only its leftmost characters.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace core {

template <std::size_t N>
class FixedText {
  public:
    static constexpr std::size_t kWidth = N;

    constexpr FixedText() { bytes_.fill(' '); }
    constexpr explicit FixedText(std::string_view text) { assign(text); }

    constexpr FixedText& operator=(std::string_view text) {
        assign(text);
        return *this;
    }
    constexpr void assign(std::string_view text) {
        for (std::size_t i = 0; i < N; ++i) {
            bytes_[i] = i < text.size() ? text[i] : ' ';
        }
    }

    // The whole field, padding included.
    std::string str() const { return std::string(bytes_.data(), N); }
    constexpr std::string_view view() const { return std::string_view(bytes_.data(), N); }
    // The text without its trailing blanks.
    std::string trimmed() const {
        std::size_t n = N;
        while (n > 0 && bytes_[n - 1] == ' ') {
            --n;
        }
        return std::string(bytes_.data(), n);
    }
    constexpr char front() const { return bytes_[0]; }

    constexpr char* data() { return bytes_.data(); }
    constexpr const char* data() const { return bytes_.data(); }

    friend constexpr bool operator==(const FixedText&, const FixedText&) = default;

  private:
    std::array<char, N> bytes_{};
};

}  // namespace core
