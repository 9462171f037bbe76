// The terminal's character set, from the system's converter (iconv) by the codeset's name.
#include "dos/terminal_charset.h"

#include <iconv.h>

#include <cctype>
#include <cerrno>
#include <optional>

#include "dos/cp437.h"

namespace dos::terminal {

namespace {

// A character the screen shows (not a C0 or C1 control, not DEL).
bool printable(char32_t u) {
    return u >= 0x20 && !(u >= 0x7F && u < 0xA0) && u <= 0x10FFFF;
}

// The system's converter from the codeset to UTF-32, closed with its owner.
class Decoder {
  public:
    explicit Decoder(const std::string& codeset) : cd_(iconv_open("UTF-32LE", codeset.c_str())) {}
    ~Decoder() {
        if (ok()) {
            iconv_close(cd_);
        }
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // The one character that the byte alone is; nullopt when it is none (or only the start of
    // a longer sequence: incomplete is set then).
    std::optional<char32_t> character(std::uint8_t byte, bool& incomplete) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char in[1] = {static_cast<char>(byte)};
        unsigned char out[16] = {};
        char* inp = in;
        char* outp = reinterpret_cast<char*>(out);
        std::size_t inLeft = 1;
        std::size_t outLeft = sizeof out;
        const std::size_t r = iconv(cd_, &inp, &inLeft, &outp, &outLeft);
        if (r == static_cast<std::size_t>(-1)) {
            incomplete = incomplete || errno == EINVAL;
            return std::nullopt;
        }
        if (sizeof out - outLeft != 4) {
            return std::nullopt;
        }
        return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 |
                                     static_cast<char32_t>(out[3]) << 24);
    }

  private:
    iconv_t cd_;
};

}  // namespace

bool isUtf8Codeset(std::string_view codeset) {
    std::string s;
    for (char c : codeset) {
        if (c != '-' && c != '_') {
            s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return s == "utf8";
}

Charset asciiCharset() {
    Charset set;
    set.name = "ANSI_X3.4-1968";
    set.toCp437.fill(Charset::kNoCharacter);
    set.fromCp437.fill(-1);
    for (int b = 32; b < 127; ++b) {
        set.toCp437[static_cast<std::size_t>(b)] = static_cast<std::int16_t>(b);
        set.fromCp437[static_cast<std::size_t>(b)] = static_cast<std::int16_t>(b);
    }
    return set;
}

Charset charsetOf(std::string_view codeset) {
    Charset set = asciiCharset();
    set.name = std::string(codeset);
    if (isUtf8Codeset(codeset)) {
        set.utf8 = true;
        return set;
    }
    Decoder decoder(set.name);
    if (!decoder.ok()) {
        return set;
    }
    Charset found = set;
    found.toCp437.fill(Charset::kNoCharacter);
    found.fromCp437.fill(-1);
    bool incomplete = false;
    for (int b = 32; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        const std::optional<char32_t> u = decoder.character(byte, incomplete);
        if (!u || !printable(*u)) {
            continue;
        }
        const std::uint8_t cp = unicodeToCp437(*u);
        if (cp == '?' && *u != U'?') {
            found.toCp437[byte] = Charset::kNoGlyph;
            continue;
        }
        found.toCp437[byte] = cp;
        // A glyph the set has twice (a stand-in and the character itself) is sent as itself.
        auto& to = found.fromCp437[cp];
        if (to < 0 || cp437ToUnicode(cp) == *u) {
            to = byte;
        }
    }
    // The escape sequences and every text of the programs need ASCII as it stands; a set of
    // several bytes per character is no one-byte set.
    for (int b = 32; b < 127; ++b) {
        if (found.toCp437[static_cast<std::size_t>(b)] != b) {
            return set;
        }
    }
    return incomplete ? set : found;
}

}  // namespace dos::terminal
