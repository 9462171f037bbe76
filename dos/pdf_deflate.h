// The compression of the pages' text: zlib streams (FlateDecode) made several times faster
// than zlib's fastest level makes them, as a print run waits on every page. One Huffman code
// serves the whole document: it is made once from a sample of the text (the first page), with
// a code for every byte and every length and distance, so that any later text can be coded with
// it, and each page's stream carries the same code at its start. Repeats are found with one
// look into a table of the places of 4-byte strings, each as far back as 32 KiB.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

class TextDeflater {
  public:
    // The code, made for text like sample.
    explicit TextDeflater(std::string_view sample);

    // Appends the zlib stream of bytes to out.
    void compress(std::string_view bytes, std::string& out);

    struct Code {
        std::uint32_t bits = 0;  // bit-reversed, as they are sent
        std::uint8_t length = 0;
    };

  private:
    static constexpr int kHashBits = 13;

    // The repeats of bytes, found as compress finds them: literal(byte), match(length,
    // distance).
    template <class Literal, class Match>
    void parse(std::string_view bytes, Literal&& literal, Match&& match);

    std::array<Code, 286> litLen_{};
    std::array<Code, 30> dist_{};
    std::string header_;            // the block's header, whole bytes
    std::uint64_t headerBits_ = 0;  // and the bits after them
    int headerBitCount_ = 0;
    std::vector<std::uint32_t> places_;  // of 4-byte strings, offset by base_
    std::uint32_t base_ = 0;
};

}  // namespace dos
