// codeset_check --codeset: the codeset of the locale (status 2 when it is not installed).
// codeset_check FILE: whether every character in FILE, the bytes a program sent to its
// terminal, is one that the character set of the locale (LC_ALL, LC_CTYPE, LANG as usual) can
// show. Escape sequences and the usual controls are skipped; text in the vt100 line-drawing
// set (chosen by ESC ( 0 or ESC ) 0 and shift out) must be ASCII. Says what it found; status 1
// at the first character the set cannot show (with its offset), 2 when the locale or the file
// is missing.
#include <langinfo.h>

#include <clocale>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace {

int bad(std::size_t at, const std::string& bytes, const char* what) {
    std::fprintf(stderr, "offset %zu: %s:", at, what);
    for (std::size_t i = at; i < bytes.size() && i < at + 8; ++i) {
        std::fprintf(stderr, " %02x", static_cast<unsigned char>(bytes[i]));
    }
    std::fputc('\n', stderr);
    return 1;
}

// The end of the escape sequence that starts at bytes[at] (ESC); g0 and g1 follow charset
// designations.
std::size_t escapeEnd(const std::string& bytes, std::size_t at, bool& g0, bool& g1) {
    std::size_t i = at + 1;
    if (i >= bytes.size()) {
        return i;
    }
    const char kind = bytes[i++];
    auto stringEnd = [&](bool belEnds) {
        for (; i < bytes.size(); ++i) {
            if (belEnds && bytes[i] == '\a') {
                return i + 1;
            }
            if (bytes[i] == '\033' && i + 1 < bytes.size() && bytes[i + 1] == '\\') {
                return i + 2;
            }
        }
        return i;
    };
    switch (kind) {
        case '[':
            while (i < bytes.size() && (bytes[i] < 0x40 || bytes[i] > 0x7E)) {
                ++i;
            }
            return i + 1;
        case ']':
            return stringEnd(true);
        case 'P':
        case 'X':
        case '^':
        case '_':
            return stringEnd(false);
        case '(':
        case ')':
            if (i < bytes.size()) {
                (kind == '(' ? g0 : g1) = bytes[i] == '0';
            }
            return i + 1;
        case '*':
        case '+':
        case '#':
        case '%':
        case ' ':
            return i + 1;
        default:
            return i;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: codeset_check --codeset | FILE\n", stderr);
        return 2;
    }
    if (std::setlocale(LC_ALL, "") == nullptr) {
        std::fputs("codeset_check: the locale is not installed\n", stderr);
        return 2;
    }
    if (std::string_view(argv[1]) == "--codeset") {
        std::printf("%s\n", nl_langinfo(CODESET));
        return 0;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "codeset_check: cannot read %s\n", argv[1]);
        return 2;
    }
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    bool g0 = false, g1 = false, shifted = false;
    std::size_t characters = 0, beyondAscii = 0, lineDrawing = 0;
    std::mbstate_t state{};
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == 0x1B) {
            i = escapeEnd(bytes, i, g0, g1);
            continue;
        }
        if (b == 0x0E || b == 0x0F) {
            shifted = b == 0x0E;
            ++i;
            continue;
        }
        if (b == '\a' || b == '\b' || b == '\t' || b == '\n' || b == '\r') {
            ++i;
            continue;
        }
        if (b < 0x20 || b == 0x7F) {
            return bad(i, bytes, "a control byte");
        }
        if (shifted ? g1 : g0) {
            if (b > 0x7E) {
                return bad(i, bytes, "no line-drawing character");
            }
            ++lineDrawing;
            ++i;
            continue;
        }
        wchar_t wc = 0;
        const std::size_t n = std::mbrtowc(&wc, bytes.data() + i, bytes.size() - i, &state);
        if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2) || n == 0) {
            return bad(i, bytes, "no character of the locale's set");
        }
        if (!std::iswprint(static_cast<wint_t>(wc))) {
            return bad(i, bytes, "a character the locale's set does not show");
        }
        ++characters;
        if (b >= 0x80) {
            ++beyondAscii;
        }
        i += n;
    }
    std::printf("%zu characters, %zu beyond ASCII, %zu line-drawing\n", characters, beyondAscii,
                lineDrawing);
    return 0;
}
