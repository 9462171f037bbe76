// The pages of a pdf: print run, written as PDF by hand: the text of each line one string of
// CP437 bytes in the packaged font (opened at its path, or one found by fontconfig where it is
// not installed), embedded whole with a byte-to-glyph map and the Unicode of each byte for
// copying and searching. A monospaced font placed by column needs no text layout, and a page
// costs what its text costs: a few operators per line, compressed (on threads of their own,
// while the next pages are drawn).
#include "dos/pdf_document.h"

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>
#include <vector>

#include "dos/basic.h"
#include "dos/cp437.h"
#include "dos/error.h"
#include "dos/fs_util.h"
#include "dos/pdf_deflate.h"
#include "dos/pdf_pages.h"

namespace dos {

namespace {

namespace fs = std::filesystem;

// Where Debian's fonts-dejavu-core puts the font. It is opened there directly: fontconfig is
// started only when it is missing (its start rescans every installed font whenever its cache
// looks stale, which costs more than a whole print run).
constexpr const char* kPackagedFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
constexpr const char* kFontName = "DejaVu Sans Mono:style=Book";

constexpr double kPointsPerInch = 72.0;
constexpr double kMarginX = 0.5 * kPointsPerInch;
constexpr double kMarginY = 0.5 * kPointsPerInch;

// Compresses bytes (zlib, FlateDecode).
std::string deflated(std::string_view bytes, int level) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size()),
                  level) != Z_OK) {
        return {};
    }
    out.resize(size);
    return out;
}

// ---- The embedded font: the glyphs the pages can use, cut out of the TrueType file ----

std::uint32_t be32(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 2])) << 8 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3]));
}
std::uint16_t be16(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) << 8 |
                                      static_cast<std::uint8_t>(b[at + 1]));
}
void put32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>((v >> shift) & 0xFF);
    }
}
void put16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v >> 8);
    out += static_cast<char>(v & 0xFF);
}
std::uint32_t tableChecksum(std::string_view t) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < t.size(); i += 4) {
        std::uint32_t word = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            word = word << 8 | (i + k < t.size() ? static_cast<std::uint8_t>(t[i + k]) : 0u);
        }
        sum += word;
    }
    return sum;
}

// The TrueType file with the glyphs `used` (and the parts of composite ones) and no others:
// the same glyph numbers, the other glyphs empty, and only the tables a PDF reader draws with.
// Empty when the file is not one it can read.
std::string subsetFont(std::string_view font, std::vector<bool> used) {
    if (font.size() < 12) {
        return {};
    }
    const std::size_t count = be16(font, 4);
    if (font.size() < 12 + 16 * count) {
        return {};
    }
    std::map<std::string, std::string_view> tables;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = 12 + 16 * i;
        const std::uint32_t at = be32(font, entry + 8);
        const std::uint32_t length = be32(font, entry + 12);
        if (at > font.size() || length > font.size() - at) {
            return {};
        }
        tables[std::string(font.substr(entry, 4))] = font.substr(at, length);
    }
    for (const char* tag : {"head", "hhea", "hmtx", "maxp", "loca", "glyf"}) {
        if (tables.count(tag) == 0) {
            return {};
        }
    }
    const std::string_view head = tables["head"];
    const std::string_view maxp = tables["maxp"];
    const std::string_view loca = tables["loca"];
    const std::string_view glyf = tables["glyf"];
    if (head.size() < 54 || maxp.size() < 6) {
        return {};
    }
    const bool longOffsets = be16(head, 50) != 0;
    const std::size_t glyphs = be16(maxp, 4);
    if (loca.size() < (glyphs + 1) * (longOffsets ? 4 : 2)) {
        return {};
    }
    const auto offsetOf = [&](std::size_t g) -> std::size_t {
        return longOffsets ? be32(loca, 4 * g) : 2u * be16(loca, 2 * g);
    };
    used.resize(glyphs, false);
    used[0] = true;  // .notdef
    // The components of composite glyphs, to every depth.
    for (bool added = true; added;) {
        added = false;
        for (std::size_t g = 0; g < glyphs; ++g) {
            const std::size_t from = offsetOf(g), to = offsetOf(g + 1);
            if (!used[g] || to <= from || to > glyf.size() || to - from < 10 ||
                static_cast<std::int16_t>(be16(glyf, from)) >= 0) {
                continue;
            }
            for (std::size_t at = from + 10; at + 4 <= to;) {
                const std::uint16_t flags = be16(glyf, at);
                const std::uint16_t part = be16(glyf, at + 2);
                if (part < glyphs && !used[part]) {
                    used[part] = true;
                    added = true;
                }
                at += 4 + ((flags & 0x0001) != 0 ? 4 : 2);
                at += (flags & 0x0008) != 0   ? 2
                      : (flags & 0x0040) != 0 ? 4
                      : (flags & 0x0080) != 0 ? 8
                                              : 0;
                if ((flags & 0x0020) == 0) {
                    break;
                }
            }
        }
    }
    std::string newGlyf;
    std::string newLoca;
    for (std::size_t g = 0; g < glyphs; ++g) {
        put32(newLoca, static_cast<std::uint32_t>(newGlyf.size()));
        const std::size_t from = offsetOf(g), to = offsetOf(g + 1);
        if (used[g] && from < to && to <= glyf.size()) {
            newGlyf.append(glyf.substr(from, to - from));
            newGlyf.resize((newGlyf.size() + 3) / 4 * 4, '\0');
        }
    }
    put32(newLoca, static_cast<std::uint32_t>(newGlyf.size()));
    std::string newHead(head);
    newHead.replace(8, 4, std::string(4, '\0'));     // the file's checksum adjustment, set below
    newHead.replace(50, 2, std::string("\0\1", 2));  // long glyph offsets
    std::map<std::string, std::string> kept = {{"head", newHead},
                                               {"hhea", std::string(tables["hhea"])},
                                               {"hmtx", std::string(tables["hmtx"])},
                                               {"maxp", std::string(maxp)},
                                               {"loca", newLoca},
                                               {"glyf", newGlyf}};
    for (const char* tag : {"cvt ", "fpgm", "prep", "OS/2"}) {
        if (tables.count(tag) != 0) {
            kept[tag] = std::string(tables[tag]);
        }
    }
    // The table directory, then the tables in tag order, each on a four-byte boundary.
    std::string out;
    put32(out, 0x00010000);
    const auto n = static_cast<std::uint16_t>(kept.size());
    std::uint16_t power = 1, log = 0;
    while (power * 2 <= n) {
        power = static_cast<std::uint16_t>(power * 2);
        ++log;
    }
    put16(out, n);
    put16(out, static_cast<std::uint16_t>(power * 16));
    put16(out, log);
    put16(out, static_cast<std::uint16_t>(n * 16 - power * 16));
    std::size_t at = 12 + 16 * kept.size();
    std::string body;
    std::size_t headAt = 0;
    for (const auto& [tag, bytes] : kept) {
        out += tag;
        put32(out, tableChecksum(bytes));
        put32(out, static_cast<std::uint32_t>(at + body.size()));
        put32(out, static_cast<std::uint32_t>(bytes.size()));
        if (tag == "head") {
            headAt = at + body.size();
        }
        body += bytes;
        body.resize((body.size() + 3) / 4 * 4, '\0');
    }
    out += body;
    const std::uint32_t adjustment = 0xB1B0AFBAu - tableChecksum(out);
    std::string fix;
    put32(fix, adjustment);
    out.replace(headAt + 8, 4, fix);
    return out;
}

struct Font {
    std::string file;
    std::string postScriptName;
    double advance = 0;                      // of one column, in em
    double ascent = 0;                       // in em
    double descent = 0;                      // in em (positive)
    int bbox[4] = {};                        // in 1/1000 em
    int capHeight = 0;                       // in 1/1000 em
    std::array<std::uint16_t, 256> glyph{};  // of each printable CP437 byte; 0 for controls
    std::string compressedFile;              // the embedded font file, deflated
    std::size_t fileLength = 0;
};

// The font of a file when it has TrueType outlines, is monospaced and has a glyph for every
// printable CP437 character.
bool loadFace(const std::string& file, Font& f) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        return false;
    }
    FT_Face face = nullptr;
    bool ok = FT_New_Face(library, file.c_str(), 0, &face) == 0;
    FT_ULong glyf = 0;
    ok = ok && FT_IS_SFNT(face) && FT_IS_FIXED_WIDTH(face) && face->units_per_EM > 0 &&
         FT_Load_Sfnt_Table(face, TTAG_glyf, 0, nullptr, &glyf) == 0 && glyf > 0;
    for (int b = 32; b < 256 && ok; ++b) {
        const FT_UInt g = FT_Get_Char_Index(face, cp437ToUnicode(static_cast<std::uint8_t>(b)));
        ok = g != 0 && g <= 0xFFFF;
        f.glyph[static_cast<std::size_t>(b)] = static_cast<std::uint16_t>(g);
    }
    if (ok) {
        ok = FT_Load_Glyph(face, f.glyph['M'], FT_LOAD_NO_SCALE) == 0;
    }
    if (ok) {
        const double em = face->units_per_EM;
        f.advance = static_cast<double>(face->glyph->advance.x) / em;
        f.ascent = face->ascender / em;
        f.descent = -face->descender / em;
        const auto milli = [em](FT_Pos v) {
            return static_cast<int>(static_cast<double>(v) * 1000 / em);
        };
        f.bbox[0] = milli(face->bbox.xMin);
        f.bbox[1] = milli(face->bbox.yMin);
        f.bbox[2] = milli(face->bbox.xMax);
        f.bbox[3] = milli(face->bbox.yMax);
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        f.capHeight =
            os2 != nullptr && os2->sCapHeight > 0 ? milli(os2->sCapHeight) : milli(face->ascender);
        const char* ps = FT_Get_Postscript_Name(face);
        f.postScriptName = ps != nullptr ? ps : "Monospace";
        ok = f.advance > 0;
    }
    if (face != nullptr) {
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    if (!ok) {
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        return false;
    }
    // Only the glyphs of the printable CP437 characters are embedded.
    std::vector<bool> used;
    for (const std::uint16_t g : f.glyph) {
        if (g >= used.size()) {
            used.resize(g + 1u, false);
        }
        used[g] = true;
    }
    const std::string subset = subsetFont(bytes, used);
    const std::string& embedded = subset.empty() ? bytes : subset;
    f.fileLength = embedded.size();
    f.compressedFile = deflated(embedded, Z_DEFAULT_COMPRESSION);
    f.file = file;
    return !f.compressedFile.empty();
}

// The file fontconfig gives for the font (DejaVu Sans Mono, or what it takes for it).
std::string fontconfigMatch() {
    std::string out;
    if (FcInit() == FcFalse) {
        return out;
    }
#if defined(__SANITIZE_ADDRESS__)
    // fontconfig keeps allocations of its start-up that only FcFini frees; under the leak
    // checker they are freed at the end, so that it finds nothing of ours to report.
    std::atexit(FcFini);
#endif
    FcPattern* want = FcNameParse(reinterpret_cast<const FcChar8*>(kFontName));
    if (want == nullptr) {
        return out;
    }
    FcConfigSubstitute(nullptr, want, FcMatchPattern);
    FcDefaultSubstitute(want);
    FcResult result = FcResultNoMatch;
    FcPattern* got = FcFontMatch(nullptr, want, &result);
    if (got != nullptr) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(got, FC_FILE, 0, &file) == FcResultMatch) {
            out = reinterpret_cast<const char*>(file);
        }
        FcPatternDestroy(got);
    }
    FcPatternDestroy(want);
    return out;
}

Font loadFont() {
    Font f;
    if (loadFace(kPackagedFont, f)) {
        return f;
    }
    const std::string matched = fontconfigMatch();
    if (!matched.empty() && loadFace(matched, f)) {
        return f;
    }
    return Font{};
}

// Found once for the whole run of the program.
const Font& font() {
    static const Font f = loadFont();
    return f;
}

// A number in a PDF: up to three decimals, no exponent.
std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    std::string s = buf;
    while (s.back() == '0') {
        s.pop_back();
    }
    if (s.back() == '.') {
        s.pop_back();
    }
    return s == "-0" ? "0" : s;
}

std::string hex(unsigned v, int digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*X", digits, v);
    return buf;
}

// A PDF text string of ASCII text.
std::string pdfString(std::string_view text) {
    std::string out = "(";
    for (const char c : text) {
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + ")";
}

constexpr const char* kIdentity = "<< /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>";

// The CMap that takes each byte of the text as the character (CID) of the same number.
std::string byteCMap() {
    return std::string("/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n") +
           "/CIDSystemInfo " + kIdentity +
           " def\n/CMapName /Korvane-CP437 def\n/CMapType 1 def\n"
           "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n"
           "1 begincidrange\n<00> <FF> 0\nendcidrange\n"
           "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

// The Unicode of each printable byte, for text taken out of the file.
std::string toUnicodeCMap() {
    std::string out =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
    for (int from = 32; from < 256; from += 100) {
        const int to = std::min(256, from + 100);
        out += std::to_string(to - from) + " beginbfchar\n";
        for (int b = from; b < to; ++b) {
            out += "<" + hex(static_cast<unsigned>(b), 2) + "> <" +
                   hex(static_cast<unsigned>(cp437ToUnicode(static_cast<std::uint8_t>(b))), 4) +
                   ">\n";
        }
        out += "endbfchar\n";
    }
    return out + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

std::string twoDigits(int n) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

// Gives the file its final name without replacing anything there. Returns 0 or errno.
int renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        return errno;
    }
    // A file system without the flag: a hard link is as sure.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return 0;
    }
    if (errno == EEXIST) {
        return EEXIST;
    }
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) {
        return EEXIST;
    }
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

struct PdfDocument::Impl {
    // The objects of every file; each page adds its text and its page object after them.
    static constexpr int kCatalog = 1;
    static constexpr int kPages = 2;
    static constexpr int kInfo = 3;
    static constexpr int kFont = 4;
    static constexpr int kEncoding = 5;
    static constexpr int kCidFont = 6;
    static constexpr int kToUnicode = 7;
    static constexpr int kDescriptor = 8;
    static constexpr int kGlyphMap = 9;
    static constexpr int kFontFile = 10;
    static constexpr std::size_t kWriteBlock = 1 << 20;

    std::string dir;
    std::string port;
    DateTime started;
    std::string tempPath;
    int fd = -1;
    int writeErr = 0;

    std::string out;                     // bytes of the file not yet written
    std::uint64_t written = 0;           // bytes of the file written before out
    std::vector<std::uint64_t> offsets;  // of each object (from 1) in the file
    std::vector<int> pageObjects;

    std::string page;       // the operators of the open page
    std::string pageStart;  // those that begin every page, the text at the line above the first
    int textLine = -1;      // the page line the text is at

    std::string line;  // the CP437 columns of the line being printed
    std::size_t col = 0;
    int lineNo = 0;  // lines used on the page
    bool pageOpen = false;
    int pages = 0;
    // The pages' compression, from the first page on (each worker's deflater is made from its
    // text).
    std::unique_ptr<PagePool> compression;

    ~Impl() {
        compression.reset();  // its workers stop and are joined
        if (fd >= 0) {
            ::close(fd);
        }
        if (!tempPath.empty()) {
            ::unlink(tempPath.c_str());
        }
    }

    // Writes what is buffered once there is a block of it (all of it when asked).
    void flush(bool all) {
        if (out.size() < kWriteBlock && !(all && !out.empty())) {
            return;
        }
        if (writeErr == 0) {
            writeErr = fsutil::writeAll(fd, out);
        }
        written += out.size();
        out.clear();
    }

    void beginObject(int n) {
        if (offsets.size() < static_cast<std::size_t>(n)) {
            offsets.resize(static_cast<std::size_t>(n));
        }
        offsets[static_cast<std::size_t>(n - 1)] = written + out.size();
        out += std::to_string(n);
        out += " 0 obj\n";
    }

    void object(int n, std::string_view body) {
        beginObject(n);
        out += body;
        out += "\nendobj\n";
    }

    void stream(int n, std::string_view dict, std::string_view data) {
        beginObject(n);
        out += "<< ";
        out += dict;
        out += " /Length ";
        out += std::to_string(data.size());
        out += " >>\nstream\n";
        out += data;
        out += "\nendstream\nendobj\n";
        flush(false);
    }

    // The width of every glyph in thousandths of the font's size: the file's widths are whole.
    static int glyphWidth() { return static_cast<int>(std::lround(font().advance * 1000)); }

    int nextObject() const { return static_cast<int>(offsets.size()) + 1; }

    [[noreturn]] void failWrite() const {
        const std::string why = writeErr != 0 ? std::strerror(writeErr) : "cannot compress";
        throw DosError(ErrorKind::DeviceIO, port + ": " + dir + ": " + why);
    }

    void check() const {
        if (writeErr != 0) {
            failWrite();
        }
    }

    // The file's start: its header, the catalog, the title and the font.
    void begin(double width, double height, const std::string& title) {
        const Font& f = font();
        out += "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
        object(kCatalog, "<< /Type /Catalog /Pages 2 0 R >>");
        object(kInfo, "<< /Title " + pdfString(title) + " >>");
        const std::string name = "/" + f.postScriptName;
        object(kFont, "<< /Type /Font /Subtype /Type0 /BaseFont " + name +
                          " /Encoding 5 0 R /DescendantFonts [6 0 R] /ToUnicode 7 0 R >>");
        stream(kEncoding,
               std::string("/Type /CMap /CMapName /Korvane-CP437 /CIDSystemInfo ") + kIdentity,
               byteCMap());
        object(kCidFont, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont " + name +
                             " /CIDSystemInfo " + kIdentity + " /FontDescriptor 8 0 R /DW " +
                             std::to_string(glyphWidth()) + " /CIDToGIDMap 9 0 R >>");
        stream(kToUnicode, "", toUnicodeCMap());
        object(kDescriptor, "<< /Type /FontDescriptor /FontName " + name + " /Flags 5 /FontBBox [" +
                                std::to_string(f.bbox[0]) + " " + std::to_string(f.bbox[1]) + " " +
                                std::to_string(f.bbox[2]) + " " + std::to_string(f.bbox[3]) +
                                "] /ItalicAngle 0 /Ascent " + num(f.ascent * 1000) + " /Descent " +
                                num(-f.descent * 1000) + " /CapHeight " +
                                std::to_string(f.capHeight) + " /StemV 80 /FontFile2 10 0 R >>");
        std::string map;
        for (const std::uint16_t g : f.glyph) {
            map += static_cast<char>(g >> 8);
            map += static_cast<char>(g & 0xFF);
        }
        stream(kGlyphMap, "", map);
        stream(kFontFile, "/Filter /FlateDecode /Length1 " + std::to_string(f.fileLength),
               f.compressedFile);
        offsets.resize(kFontFile);

        const double columnWidth = (width - 2 * kMarginX) / kColumns;
        const double lineHeight = (height - 2 * kMarginY) / kLinesPerPage;
        // The glyphs' height split around the baseline as the font does.
        const double baseline = lineHeight * f.ascent / (f.ascent + f.descent);
        // The size at which a glyph's width (a whole number of thousandths of the size, as the
        // file gives it) is a column's; the lines one leading apart, each shown with ' (to
        // the next line, then the text), from a start one line above the first.
        pageStart = "BT\n/F1 " + num(columnWidth * 1000 / glyphWidth()) + " Tf\n" +
                    num(lineHeight) + " TL\n1 0 0 1 " + num(kMarginX) + " " +
                    num(height - (kMarginY + baseline) + lineHeight) + " Tm\n";
        page.reserve(1 << 14);
        pageDict = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + num(width) + " " + num(height) +
                   "] /Resources << /Font << /F1 4 0 R >> >> /Contents ";
        check();
    }

    std::string pageDict;  // a page object's, up to the number of its text

    // A page's text and its page object, after those of the pages before it.
    void addPage(std::string_view compressed) {
        const int contents = nextObject();
        stream(contents, "/Filter /FlateDecode", compressed);
        const int pageObject = nextObject();
        beginObject(pageObject);
        out += pageDict;
        out += std::to_string(contents);
        out += " 0 R >>\nendobj\n";
        pageObjects.push_back(pageObject);
    }

    void showPage() {
        if (page.empty()) {
            page = pageStart;
        }
        page += "ET\n";
        if (!compression) {
            // A deflater's output depends only on its code and the text it is given, so that
            // each worker's copy makes the bytes one deflater would.
            const TextDeflater code(page);
            compression = std::make_unique<PagePool>(
                PagePool::workersNow(),
                [&code] {
                    return PagePool::Compress(
                        [deflater = code](std::string_view text, std::string& to) mutable {
                            deflater.compress(text, to);
                        });
                },
                [this](std::string_view compressed) { addPage(compressed); });
        }
        compression->put(page);
        textLine = -1;
        ++pages;
        lineNo = 0;
        pageOpen = false;
        check();
    }

    // The place of the first of ( ) \\ in text from i on (a string escapes them), or its size:
    // eight bytes at a time.
    static std::size_t escaped(std::string_view text, std::size_t i) {
#ifdef __SSE2__
        // Sixteen at a time where the processor has the instructions (every x86-64 does).
        const __m128i open = _mm_set1_epi8('('), close = _mm_set1_epi8(')');
        const __m128i backslash = _mm_set1_epi8('\\');
        for (; i + 16 <= text.size(); i += 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
            const __m128i hit =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, open), _mm_cmpeq_epi8(x, close)),
                             _mm_cmpeq_epi8(x, backslash));
            if (const int found = _mm_movemask_epi8(hit); found != 0) {
                return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(found)));
            }
        }
#endif
        constexpr std::uint64_t kOnes = 0x0101010101010101u;
        constexpr std::uint64_t kHigh = 0x8080808080808080u;
        // The lowest flagged byte of each is a zero byte (those above it may be flagged by the
        // borrow).
        const auto zeroBytes = [](std::uint64_t v) { return (v - kOnes) & ~v & kHigh; };
        for (; i + 8 <= text.size(); i += 8) {
            std::uint64_t x;
            std::memcpy(&x, text.data() + i, 8);
            const std::uint64_t found =
                zeroBytes((x & ~kOnes) ^ (kOnes * '(')) | zeroBytes(x ^ (kOnes * '\\'));
            if (found != 0) {
                return i + static_cast<std::size_t>(__builtin_ctzll(found) / 8);
            }
        }
        for (; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '(' || c == ')' || c == '\\') {
                return i;
            }
        }
        return text.size();
    }

    // The columns of a page line: one string of their bytes (the blanks are the font's).
    void drawColumns(std::string_view cols) {
        if (page.empty()) {
            page = pageStart;
        }
        for (; textLine + 1 < lineNo; ++textLine) {
            page += "T*\n";
        }
        textLine = lineNo;
        page += '(';
        // The bytes as they are, between those that a string escapes.
        std::size_t from = 0;
        for (std::size_t i = escaped(cols, 0); i < cols.size(); i = escaped(cols, i + 1)) {
            page.append(cols.data() + from, i - from);
            page += '\\';
            from = i;
        }
        page.append(cols.data() + from, cols.size() - from);
        page += ")'\n";
    }

    // The file's end: the page tree, the table of the objects, the trailer.
    void end() {
        if (compression) {
            compression->finish();
        }
        std::string kids;
        for (const int p : pageObjects) {
            kids += std::to_string(p);
            kids += " 0 R ";
        }
        object(kPages, "<< /Type /Pages /Count " + std::to_string(pageObjects.size()) + " /Kids [" +
                           kids + "] >>");
        const std::uint64_t table = written + out.size();
        out += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
        char entry[32];
        for (const std::uint64_t at : offsets) {
            std::snprintf(entry, sizeof entry, "%010llu 00000 n \n",
                          static_cast<unsigned long long>(at));
            out += entry;
            flush(false);
        }
        out += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) +
               " /Root 1 0 R /Info 3 0 R >>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n";
        flush(true);
    }

    // The line ends: drawn on as many page lines as its columns need.
    void endLine() {
        // The blanks at the end are not drawn.
        const std::size_t used = basic::rtrimmedLength(line);
        std::size_t from = 0;
        do {
            if (lineNo == kLinesPerPage) {
                showPage();
            }
            const std::size_t n = std::min<std::size_t>(kColumns, used - from);
            if (n > 0) {
                drawColumns(std::string_view(line).substr(from, n));
            }
            from += n;
            ++lineNo;
            pageOpen = true;
        } while (from < used);
        line.clear();
        col = 0;
    }

    void put(char c) {
        if (col >= line.size()) {
            line.resize(col + 1, ' ');
        }
        line[col++] = c;
    }

    // Printable bytes from the column on, over what the line holds there.
    void putRun(std::string_view run) {
        if (col == line.size()) {
            line.append(run);
            col += run.size();
            return;
        }
        if (col + run.size() > line.size()) {
            line.resize(col + run.size(), ' ');
        }
        std::memcpy(line.data() + col, run.data(), run.size());
        col += run.size();
    }

    // The first byte from p on that is a control byte (below 32), or end: eight at a time.
    static const char* controlByte(const char* p, const char* end) {
#ifdef __SSE2__
        // Sixteen at a time where the processor has the instructions: a byte is below 32 when
        // its unsigned minimum with 31 is itself.
        const __m128i k31 = _mm_set1_epi8(31);
        for (; end - p >= 16; p += 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i below = _mm_cmpeq_epi8(_mm_min_epu8(x, k31), x);
            if (const int found = _mm_movemask_epi8(below); found != 0) {
                return p + __builtin_ctz(static_cast<unsigned>(found));
            }
        }
#endif
        constexpr std::uint64_t kSpaces = 0x2020202020202020u;
        constexpr std::uint64_t kHigh = 0x8080808080808080u;
        for (; end - p >= 8; p += 8) {
            std::uint64_t x;
            std::memcpy(&x, p, 8);
            // The lowest flagged byte is the first below 32 (bytes above it may be flagged
            // by the borrow).
            const std::uint64_t below = (x - kSpaces) & ~x & kHigh;
            if (below != 0) {
                return p + __builtin_ctzll(below) / 8;
            }
        }
        while (p < end && static_cast<unsigned char>(*p) >= 32) {
            ++p;
        }
        return p;
    }

    void write(std::string_view bytes) {
        const char* const first = bytes.data();
        const char* const last = first + bytes.size();
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const char* control = controlByte(first + i, last);
            if (control > first + i) {
                putRun(bytes.substr(i, static_cast<std::size_t>(control - first) - i));
                i = static_cast<std::size_t>(control - first);
                if (i == bytes.size()) {
                    break;
                }
            }
            const char c = bytes[i];
            if (c == '\n') {
                endLine();
            } else if (c == '\r') {
                col = 0;
            } else if (c == '\f') {
                if (line.find_first_not_of(' ') != std::string::npos) {
                    endLine();
                }
                line.clear();
                col = 0;
                if (pageOpen) {
                    showPage();
                }
            } else if (c == '\t') {
                do {
                    put(' ');
                } while (col % 8 != 0);
            }
            // Other control bytes steer a printer and draw nothing.
        }
        check();
    }
};

PdfDocument::PdfDocument(const std::string& dir, const std::string& port,
                         PrinterTarget::Paper paper, DateTime started)
    : impl_(std::make_unique<Impl>()) {
    Impl& d = *impl_;
    d.dir = dir;
    d.port = port;
    d.started = started;
    const auto unavailable = [&](const std::string& why) {
        throw DosError(ErrorKind::DeviceUnavailable, port + ": " + dir + ": " + why);
    };
    const Font& f = font();
    if (f.file.empty()) {
        unavailable("no monospaced font with every character (fonts-dejavu-core)");
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        unavailable(ec ? ec.message() : "not a directory");
    }
    // ".LPTn.<pid>-XXXXXX.pdf.part", new and exclusive, until the run is complete.
    fsutil::Temporary part;
    if (const int err = fsutil::createTemporaryBeside(fs::path(dir) / port, part, ".pdf.part");
        err != 0) {
        unavailable(std::strerror(err));
    }
    d.fd = part.fd.release();
    d.tempPath = part.path.string();

    const bool a4 = paper == PrinterTarget::Paper::A4;
    const double width = a4 ? 210.0 / 25.4 * kPointsPerInch : 8.5 * kPointsPerInch;
    const double height = a4 ? 297.0 / 25.4 * kPointsPerInch : 11.0 * kPointsPerInch;
    const std::string title = port + " " + std::to_string(started.year) + "-" +
                              twoDigits(started.month) + "-" + twoDigits(started.day) + " " +
                              twoDigits(started.hour) + ":" + twoDigits(started.minute) + ":" +
                              twoDigits(started.second);
    d.begin(width, height, title);
}

PdfDocument::~PdfDocument() = default;

void PdfDocument::write(std::string_view bytes) {
    impl_->write(bytes);
}

namespace {

// The mode of a file the program creates: 0666 less the process's umask (read from the
// kernel's status of the process where it shows it, so that the mask is never changed).
mode_t createdFileMode() {
    static const mode_t mode = [] {
        mode_t mask = 022;
        bool found = false;
        if (std::FILE* f = std::fopen("/proc/self/status", "re")) {
            char line[256];
            unsigned int value = 0;
            while (!found && std::fgets(line, sizeof line, f) != nullptr) {
                found = std::sscanf(line, "Umask: %o", &value) == 1;
            }
            std::fclose(f);
            mask = static_cast<mode_t>(value);
        }
        if (!found) {
            mask = ::umask(022);
            ::umask(mask);
        }
        return static_cast<mode_t>(0666 & ~mask);
    }();
    return mode;
}

}  // namespace

std::string PdfDocument::finish() {
    Impl& d = *impl_;
    if (d.line.find_first_not_of(' ') != std::string::npos) {
        d.endLine();
    }
    if (d.pageOpen || d.pages == 0) {
        d.showPage();
    }
    d.end();
    // The temporary was made for this process alone; the PDF is for the office, as every other
    // file of the program.
    if (d.writeErr == 0 && ::fchmod(d.fd, createdFileMode()) != 0) {
        d.writeErr = errno;
    }
    if (d.writeErr == 0 && ::fsync(d.fd) != 0) {
        d.writeErr = errno;
    }
    if (d.writeErr == 0 && ::close(d.fd) != 0 && errno != EINTR) {
        d.writeErr = errno;
    }
    d.fd = -1;
    if (d.writeErr != 0) {
        throw DosError(ErrorKind::DeviceIO,
                       d.port + ": " + d.dir + ": " + std::strerror(d.writeErr));
    }

    const std::string stem = d.port + "-" + fileStamp(d.started);
    for (int n = 1;; ++n) {
        const std::string name = stem + (n > 1 ? "-" + std::to_string(n) : "") + ".pdf";
        const std::string path = (fs::path(d.dir) / name).string();
        const int err = renameNoReplace(d.tempPath, path);
        if (err == 0) {
            d.tempPath.clear();
            fsutil::syncDirectory(d.dir);
            return path;
        }
        if (err != EEXIST || n >= 9999) {
            throw DosError(ErrorKind::DeviceIO, d.port + ": " + path + ": " + std::strerror(err));
        }
    }
}

std::string PdfDocument::fontFile() {
    return font().file;
}

void PdfDocument::install() {
    setPageBackend(
        {.open = [](const std::string& dir, const std::string& port, PrinterTarget::Paper paper,
                    DateTime started) -> std::unique_ptr<PageDocument> {
             return std::make_unique<PdfDocument>(dir, port, paper, started);
         },
         .fontFile = [] { return fontFile(); }});
}

}  // namespace dos
