// What a terminal sends: the codes (bytes, and curses key codes where a byte says so) decoded
// into keys, in UTF-8, in Latin-1 and in plain ASCII; mouse cells from the last bytes.
#include <cstdint>
#include <optional>
#include <vector>

#include "dos/terminal_input.h"

namespace {

class Codes : public dos::terminal::InputSource {
  public:
    explicit Codes(std::vector<int> codes) : codes_(std::move(codes)) {}
    std::optional<int> next() override {
        if (!back_.empty()) {
            const int c = back_.back();
            back_.pop_back();
            return c;
        }
        if (pos_ >= codes_.size()) {
            return std::nullopt;
        }
        return codes_[pos_++];
    }
    void unget(int code) override {
        // A reader that puts back more than it took would never end.
        if (back_.size() < 64) {
            back_.push_back(code);
        }
    }
    bool done() const { return pos_ >= codes_.size() && back_.empty(); }

  private:
    std::vector<int> codes_;
    std::vector<int> back_;
    std::size_t pos_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Byte 0xFF followed by a byte gives a curses key code (KEY_MIN 0401 and up).
    std::vector<int> codes;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFF && i + 1 < size) {
            codes.push_back(0401 + data[++i]);
        } else {
            codes.push_back(data[i]);
        }
    }
    static const dos::terminal::Charset charsets[] = {dos::terminal::charsetOf("UTF-8"),
                                                      dos::terminal::charsetOf("ISO-8859-1"),
                                                      dos::terminal::asciiCharset()};
    for (const auto& charset : charsets) {
        Codes source(codes);
        for (int guard = 0; !source.done() && guard < 100000; ++guard) {
            if (const auto first = source.next()) {
                (void)dos::terminal::decodeKey(*first, source, charset);
            }
        }
    }
    for (const int code : codes) {
        (void)dos::terminal::cursesKey(code);
    }
    if (size >= 4) {
        (void)dos::terminal::designCell(data[0] - 128, data[1] - 128, data[2] - 128, data[3] - 128);
    }
    return 0;
}
