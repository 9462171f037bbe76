// The pages of a pdf: print run, drawn with cairo's PDF surface in a font found by fontconfig.
#include "dos/pdf_document.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "dos/cp437.h"
#include "dos/error.h"
#include "dos/fs_util.h"

namespace dos {

namespace {

namespace fs = std::filesystem;

// Where Debian's fonts-dejavu-core puts the font, when fontconfig does not find it.
constexpr const char* kPackagedFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
constexpr const char* kFontName = "DejaVu Sans Mono:style=Book";

constexpr double kPointsPerInch = 72.0;
constexpr double kMarginX = 0.5 * kPointsPerInch;
constexpr double kMarginY = 0.5 * kPointsPerInch;

// The UTF-8 text of each CP437 byte as it is drawn: controls draw nothing.
const std::array<std::string, 256>& utf8Table() {
    static const std::array<std::string, 256> table = [] {
        std::array<std::string, 256> t;
        for (int b = 32; b < 256; ++b) {
            const char32_t u = cp437ToUnicode(static_cast<std::uint8_t>(b));
            appendUtf8(t[static_cast<std::size_t>(b)], u);
        }
        return t;
    }();
    return table;
}

// Whether the font file is monospaced and has a glyph for every printable CP437 character.
bool fontFits(const std::string& file) {
    if (file.empty()) {
        return false;
    }
    int count = 0;
    FcPattern* p =
        FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(file.c_str()), 0, nullptr, &count);
    if (p == nullptr) {
        return false;
    }
    bool fits = false;
    FcCharSet* chars = nullptr;
    int spacing = 0;
    if (FcPatternGetCharSet(p, FC_CHARSET, 0, &chars) == FcResultMatch &&
        FcPatternGetInteger(p, FC_SPACING, 0, &spacing) == FcResultMatch && spacing == FC_MONO) {
        fits = true;
        for (int b = 32; b < 256 && fits; ++b) {
            fits = FcCharSetHasChar(chars, cp437ToUnicode(static_cast<std::uint8_t>(b))) != 0;
        }
    }
    FcPatternDestroy(p);
    return fits;
}

// The file fontconfig gives for the font, with the family it really is.
std::pair<std::string, std::string> fontconfigMatch() {
    std::pair<std::string, std::string> out;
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
        FcChar8* family = nullptr;
        if (FcPatternGetString(got, FC_FILE, 0, &file) == FcResultMatch) {
            out.first = reinterpret_cast<const char*>(file);
        }
        if (FcPatternGetString(got, FC_FAMILY, 0, &family) == FcResultMatch) {
            out.second = reinterpret_cast<const char*>(family);
        }
        FcPatternDestroy(got);
    }
    FcPatternDestroy(want);
    return out;
}

struct Font {
    std::string file;
    cairo_font_face_t* face = nullptr;
    double advance = 0;                      // of one column, in em
    double ascent = 0;                       // in em
    double descent = 0;                      // in em
    std::array<unsigned long, 256> glyph{};  // of each printable CP437 byte
};

Font loadFont() {
    Font f;
    if (FcInit() == FcFalse) {
        return f;
    }
#if defined(__SANITIZE_ADDRESS__)
    // fontconfig keeps allocations of its start-up that only FcFini frees; under the leak
    // checker they are freed at the end, so that it finds nothing of ours to report.
    std::atexit(FcFini);
#endif
    const auto [matched, family] = fontconfigMatch();
    if (family == "DejaVu Sans Mono" && fontFits(matched)) {
        f.file = matched;
    } else if (fontFits(kPackagedFont)) {
        f.file = kPackagedFont;
    } else if (fontFits(matched)) {
        f.file = matched;  // another monospaced font that has every character
    } else {
        return f;
    }
    int count = 0;
    FcPattern* p =
        FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(f.file.c_str()), 0, nullptr, &count);
    if (p == nullptr) {
        f.file.clear();
        return f;
    }
    f.face = cairo_ft_font_face_create_for_pattern(p);
    FcPatternDestroy(p);
    if (cairo_font_face_status(f.face) != CAIRO_STATUS_SUCCESS) {
        f.file.clear();
        return f;
    }
    // Measured unhinted at a large size: the metrics of the outlines as the PDF draws them.
    constexpr double kMeasureSize = 1000;
    cairo_matrix_t size;
    cairo_matrix_init_scale(&size, kMeasureSize, kMeasureSize);
    cairo_matrix_t unit;
    cairo_matrix_init_identity(&unit);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_scaled_font_t* scaled = cairo_scaled_font_create(f.face, &size, &unit, options);
    cairo_font_options_destroy(options);
    cairo_text_extents_t te;
    cairo_scaled_font_text_extents(scaled, "M", &te);
    cairo_font_extents_t fe;
    cairo_scaled_font_extents(scaled, &fe);
    f.advance = te.x_advance / kMeasureSize;
    f.ascent = fe.ascent / kMeasureSize;
    f.descent = fe.descent / kMeasureSize;
    bool ok = cairo_scaled_font_status(scaled) == CAIRO_STATUS_SUCCESS && f.advance > 0;
    // The pages are drawn as glyphs placed by column: no text layout for each line.
    for (int b = 33; b < 256 && ok; ++b) {
        const std::string& text = utf8Table()[static_cast<std::size_t>(b)];
        cairo_glyph_t* glyphs = nullptr;
        int made = 0;
        ok = cairo_scaled_font_text_to_glyphs(scaled, 0, 0, text.c_str(),
                                              static_cast<int>(text.size()), &glyphs, &made,
                                              nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
             made == 1;
        if (ok) {
            f.glyph[static_cast<std::size_t>(b)] = glyphs[0].index;
        }
        cairo_glyph_free(glyphs);
    }
    cairo_scaled_font_destroy(scaled);
    if (!ok) {
        f.file.clear();
    }
    return f;
}

// Found once for the whole run of the program.
const Font& font() {
    static const Font f = loadFont();
    return f;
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
    std::string dir;
    std::string port;
    DateTime started;
    std::string tempPath;
    int fd = -1;
    int writeErr = 0;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;

    double left = kMarginX;
    double top = kMarginY;
    double lineHeight = 0;
    double baseline = 0;  // from the top of a line

    std::string line;  // the CP437 columns of the line being printed
    std::size_t col = 0;
    int lineNo = 0;  // lines used on the page
    bool pageOpen = false;
    int pages = 0;
    double columnWidth = 0;
    std::vector<cairo_glyph_t> glyphs;  // of the page, not yet drawn

    ~Impl() {
        if (cr != nullptr) {
            cairo_destroy(cr);
        }
        if (surface != nullptr) {
            cairo_surface_destroy(surface);
        }
        if (fd >= 0) {
            ::close(fd);
        }
        if (!tempPath.empty()) {
            ::unlink(tempPath.c_str());
        }
    }

    static cairo_status_t sink(void* closure, const unsigned char* data, unsigned int length) {
        auto* self = static_cast<Impl*>(closure);
        if (self->writeErr != 0) {
            return CAIRO_STATUS_WRITE_ERROR;
        }
        self->writeErr = fsutil::writeAll(
            self->fd, std::string_view(reinterpret_cast<const char*>(data), length));
        return self->writeErr == 0 ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
    }

    [[noreturn]] void failWrite() const {
        const std::string why =
            writeErr != 0 ? std::strerror(writeErr) : cairo_status_to_string(cairo_status(cr));
        throw DosError(ErrorKind::DeviceIO, port + ": " + dir + ": " + why);
    }

    void check() const {
        if (writeErr != 0 || cairo_status(cr) != CAIRO_STATUS_SUCCESS ||
            cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            failWrite();
        }
    }

    void showPage() {
        drawGlyphs();
        cairo_show_page(cr);
        ++pages;
        lineNo = 0;
        pageOpen = false;
        check();
    }

    void drawColumns(std::string_view cols) {
        const Font& f = font();
        const double y = top + lineNo * lineHeight + baseline;
        for (std::size_t i = 0; i < cols.size(); ++i) {
            const auto b = static_cast<unsigned char>(cols[i]);
            if (b > ' ') {
                glyphs.push_back({f.glyph[b], left + static_cast<double>(i) * columnWidth, y});
            }
        }
    }

    // The page's glyphs go to cairo in one call: the cost is per call more than per glyph.
    void drawGlyphs() {
        if (!glyphs.empty()) {
            cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
            glyphs.clear();
        }
    }

    // The line ends: drawn on as many page lines as its columns need.
    void endLine() {
        std::size_t used = line.find_last_not_of(' ');
        used = used == std::string::npos ? 0 : used + 1;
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

    void write(std::string_view bytes) {
        for (const char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            if (b >= 32) {
                put(c);
            } else if (c == '\n') {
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
    if (f.face == nullptr) {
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
    d.surface = cairo_pdf_surface_create_for_stream(&Impl::sink, &d, width, height);
    d.cr = cairo_create(d.surface);
    const std::string title = port + " " + std::to_string(started.year) + "-" +
                              twoDigits(started.month) + "-" + twoDigits(started.day) + " " +
                              twoDigits(started.hour) + ":" + twoDigits(started.minute) + ":" +
                              twoDigits(started.second);
    cairo_pdf_surface_set_metadata(d.surface, CAIRO_PDF_METADATA_TITLE, title.c_str());

    d.columnWidth = (width - 2 * kMarginX) / kColumns;
    const double size = d.columnWidth / f.advance;
    d.lineHeight = (height - 2 * kMarginY) / kLinesPerPage;
    // The glyphs' height split around the baseline as the font does.
    d.baseline = d.lineHeight * f.ascent / (f.ascent + f.descent);
    cairo_set_font_face(d.cr, f.face);
    cairo_set_font_size(d.cr, size);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(d.cr, options);
    cairo_font_options_destroy(options);
    cairo_set_source_rgb(d.cr, 0, 0, 0);
    d.check();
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
    cairo_destroy(d.cr);
    d.cr = nullptr;
    cairo_surface_finish(d.surface);
    const cairo_status_t status = cairo_surface_status(d.surface);
    cairo_surface_destroy(d.surface);
    d.surface = nullptr;
    // The temporary was made for this process alone; the PDF is for the office, as every other
    // file of the program.
    if (d.writeErr == 0 && ::fchmod(d.fd, createdFileMode()) != 0) {
        d.writeErr = errno;
    }
    if (d.writeErr == 0 && status == CAIRO_STATUS_SUCCESS && ::fsync(d.fd) != 0) {
        d.writeErr = errno;
    }
    if (d.writeErr == 0 && ::close(d.fd) != 0 && errno != EINTR) {
        d.writeErr = errno;
    }
    d.fd = -1;
    if (d.writeErr != 0 || status != CAIRO_STATUS_SUCCESS) {
        const std::string why =
            d.writeErr != 0 ? std::strerror(d.writeErr) : cairo_status_to_string(status);
        throw DosError(ErrorKind::DeviceIO, d.port + ": " + d.dir + ": " + why);
    }

    const DateTime& t = d.started;
    const std::string stem = d.port + "-" + std::to_string(t.year) + "-" + twoDigits(t.month) +
                             "-" + twoDigits(t.day) + "-" + twoDigits(t.hour) +
                             twoDigits(t.minute) + twoDigits(t.second);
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
