// pdf: printer ports: one file per print run, its pages and their text read back with
// pdftotext, the file's name, paper sizes, and directories that cannot take the file.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "dos/clock.h"
#include "dos/cp437.h"
#include "dos/faults.h"
#include "dos/pdf_document.h"
#include "dos/printer.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using dos::ErrorKind;
using korvtest::errorOf;
using korvtest::TempDir;

dos::DeviceConfig ports(const std::string& lpt1) {
    dos::DeviceConfig c = dos::DeviceConfig::defaults("");
    c.lpt = {lpt1, "file:LPT2.PRN", "file:LPT3.PRN"};
    return c;
}

bool havePoppler() {
    return std::system(
               "command -v pdftotext >/dev/null 2>&1 && command -v pdfinfo "
               ">/dev/null 2>&1") == 0;
}

std::string run(const std::string& command) {
    std::string out;
    if (std::FILE* f = ::popen(command.c_str(), "r")) {
        char buf[4096];
        std::size_t n = 0;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
            out.append(buf, n);
        }
        ::pclose(f);
    }
    return out;
}

// A line as pdftotext gives it back: blanks at the ends dropped, each run of blanks one space
// (pdftotext keeps the order of the text and its lines, but not every blank).
std::string squeezed(const std::string& line) {
    std::string out;
    for (const char c : line) {
        if (c == ' ') {
            if (!out.empty() && out.back() != ' ') {
                out += ' ';
            }
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ') {
        out.pop_back();
    }
    return out;
}

// The text of each page, its lines squeezed, empty lines left out.
std::vector<std::vector<std::string>> pagesOf(const fs::path& pdf) {
    const std::string text = run("pdftotext -layout '" + pdf.string() + "' -");
    std::vector<std::vector<std::string>> pages(1);
    std::string line;
    for (const char c : text) {
        if (c == '\f') {
            pages.emplace_back();
        } else if (c == '\n') {
            if (!squeezed(line).empty()) {
                pages.back().push_back(squeezed(line));
            }
            line.clear();
        } else {
            line += c;
        }
    }
    pages.pop_back();  // pdftotext ends each page with a form feed
    return pages;
}

int pageCount(const fs::path& pdf) {
    const std::string info = run("pdfinfo '" + pdf.string() + "'");
    const auto at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

std::vector<fs::path> filesIn(const fs::path& dir) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        out.push_back(e.path().filename());
    }
    std::sort(out.begin(), out.end());
    return out;
}

class PdfPort : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!havePoppler()) {
            GTEST_SKIP() << "pdftotext and pdfinfo (poppler-utils) are not installed";
        }
        if (dos::PdfDocument::fontFile().empty()) {
            GTEST_SKIP() << "no DejaVu Sans Mono (fonts-dejavu-core)";
        }
        dos::setFixedTime(dos::DateTime{2026, 12, 20, 10, 15, 2});
    }
    void TearDown() override { dos::setFixedTime(std::nullopt); }

    TempDir tmp;
};

TEST_F(PdfPort, ARunIsOneFileWithAPageForEachSheet) {
    dos::Printers p(ports("pdf:invoices"), tmp.path().string());
    EXPECT_TRUE(p.ready("LPT1"));
    EXPECT_TRUE(p.feedsItself());
    // Box drawing, the small squares, accented letters: CP437 bytes.
    p.printLine("\xDA\xC4\xC4\xC4\xBF  \xFE ACME COURIERS \xFE");
    p.printLine(
        "\xB3 1 \xB3  Caf\x82 M\x81nchen, \x9A"
        "ber \x85 la carte");
    p.printLine("\xC0\xC4\xC4\xC4\xD9");
    p.endSheet();
    p.print("Total Charges: ");
    p.printLine("$1234.50");
    p.endSheet();  // the end of the run: no empty page after it
    EXPECT_TRUE(filesIn(tmp / "invoices").size() == 1);  // only the temporary file so far
    p.endDoc();

    const fs::path pdf = tmp / "invoices" / "LPT1-2026-12-20-101502.pdf";
    EXPECT_EQ(p.lastPdf(), pdf.string());
    EXPECT_EQ(filesIn(tmp / "invoices"), std::vector<fs::path>{pdf.filename()});
    EXPECT_EQ(pageCount(pdf), 2);
    const std::vector<std::vector<std::string>> expected = {
        {"┌───┐ ■ ACME COURIERS ■", "│ 1 │ Café München, Über à la carte", "└───┘"},
        {"Total Charges: $1234.50"},
    };
    EXPECT_EQ(pagesOf(pdf), expected);
}

TEST_F(PdfPort, AFullPageGoesOnToTheNextAndALongLineIsWrapped) {
    dos::Printers p(ports("pdf:out feed=sheets"), tmp.path().string());
    EXPECT_FALSE(p.feedsItself());
    const std::string heading =
        std::string("    Name/Addr/Contact:                         Phone/City:   Client #:") +
        "    " + std::string(72, '-');
    ASSERT_EQ(heading.size(), 146U);
    p.printLine(heading);
    for (int n = 2; n <= dos::PdfDocument::kLinesPerPage + 3; ++n) {
        p.printLine("line " + std::to_string(n));
    }
    p.endSheet();  // feed=sheets: nothing
    p.endDoc();

    const fs::path pdf = tmp / "out" / "LPT1-2026-12-20-101502.pdf";
    ASSERT_EQ(pageCount(pdf), 2);
    const auto pages = pagesOf(pdf);
    ASSERT_EQ(pages.size(), 2U);
    // Columns 81 on continue on the next line: nothing of the heading is lost.
    ASSERT_GE(pages[0].size(), 2U);
    EXPECT_EQ(pages[0][0], "Name/Addr/Contact: Phone/City: Client #: " + std::string(6, '-'));
    EXPECT_EQ(pages[0][1], std::string(66, '-'));
    // The heading takes two of the 66 lines: lines 2 to 65 are on the first page.
    EXPECT_EQ(pages[0].size(), 66U);
    EXPECT_EQ(pages[0].back(), "line 65");
    EXPECT_EQ(pages[1], (std::vector<std::string>{"line 66", "line 67", "line 68", "line 69"}));
}

TEST_F(PdfPort, EachRunIsANewFileAndNoneIsReplaced) {
    tmp.write("out/LPT1-2026-12-20-101502.pdf", "an earlier file");
    dos::Printers p(ports("pdf:out paper=a4"), tmp.path().string());
    p.endDoc();  // an empty run makes no file
    for (int run = 1; run <= 2; ++run) {
        p.printLine("run " + std::to_string(run));
        p.endDoc();
    }
    dos::setFixedTime(dos::DateTime{2027, 1, 2, 3, 4, 5});
    p.printLine("next year");
    p.endDoc();
    EXPECT_EQ(filesIn(tmp / "out"),
              (std::vector<fs::path>{"LPT1-2026-12-20-101502-2.pdf", "LPT1-2026-12-20-101502-3.pdf",
                                     "LPT1-2026-12-20-101502.pdf", "LPT1-2027-01-02-030405.pdf"}));
    EXPECT_EQ(korvtest::readHost(tmp / "out/LPT1-2026-12-20-101502.pdf"), "an earlier file");
    EXPECT_EQ(pagesOf(tmp / "out/LPT1-2026-12-20-101502-3.pdf"),
              std::vector<std::vector<std::string>>{{"run 2"}});
    EXPECT_NE(
        run("pdfinfo '" + (tmp / "out/LPT1-2027-01-02-030405.pdf").string() + "'").find("(A4)"),
        std::string::npos);
}

TEST_F(PdfPort, TheFileIsReadableAsEveryFileTheProgramMakes) {
    const mode_t mask = ::umask(022);
    ::umask(mask);
    dos::Printers p(ports("pdf:out"), tmp.path().string());
    p.printLine("for the office's mailer");
    p.endDoc();
    struct stat st {};
    ASSERT_EQ(::stat(p.lastPdf().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST_F(PdfPort, ADirectoryThatCannotBeMadeOrWrittenIsAPrinterNotReady) {
    tmp.write("a-file", "x");
    tmp.mkdir("locked");
    ::chmod((tmp / "locked").c_str(), 0500);
    std::vector<std::string> targets = {"pdf:a-file", "pdf:a-file/below"};
    if (!korvtest::runningAsRoot()) {
        targets.push_back("pdf:locked");
        targets.push_back("pdf:locked/new");
    }
    for (const std::string& target : targets) {
        dos::Printers p(ports(target), tmp.path().string());
        EXPECT_FALSE(p.ready("LPT1")) << target;
        EXPECT_EQ(errorOf([&] { p.printLine("x"); }), ErrorKind::DeviceUnavailable) << target;
        EXPECT_NO_THROW(p.endDoc()) << target;
    }
    EXPECT_TRUE(filesIn(tmp / "locked").empty());
    dos::Printers made(ports("pdf:new/nested"), tmp.path().string());
    EXPECT_TRUE(made.ready("LPT1"));  // made at the first print
    EXPECT_FALSE(fs::exists(tmp / "new"));
}

TEST_F(PdfPort, AFailedRunLeavesNoFile) {
    // A disk that fills while the pages are written.
    korvtest::withFileSizeLimit(20000, [&] {
        dos::Printers p(ports("pdf:out"), tmp.path().string());
        int failed = 0;
        try {
            for (int page = 0; page < 200; ++page) {
                p.printLine("page " + std::to_string(page) + std::string(70, '#'));
                p.endSheet();
            }
            p.endDoc();
        } catch (const dos::DosError& e) {
            failed = e.kind() == ErrorKind::DeviceIO ? 1 : 2;
        }
        const bool empty = filesIn(tmp / "out").empty();
        return (failed == 1 ? 0 : 1) | (empty ? 0 : 2);
    });
    EXPECT_TRUE(filesIn(tmp / "out").empty());

    // A failure armed on the printer abandons the run.
    dos::Printers p(ports("pdf:out"), tmp.path().string());
    p.printLine("lost");
    dos::failNext(dos::FileOp::Print, ErrorKind::DeviceFault);
    EXPECT_EQ(errorOf([&] { p.endDoc(); }), ErrorKind::DeviceFault);
    dos::clearFaults();
    EXPECT_TRUE(filesIn(tmp / "out").empty());
}

// Every printable CP437 byte, the ones a PDF string escapes among them, comes back as its own
// character (but the no-break space, 255, which reads back as a blank), from a file that
// poppler reads without a complaint.
TEST_F(PdfPort, EveryCharacterComesBackAsItselfFromAWellFormedFile) {
    dos::Printers p(ports("pdf:out"), tmp.path().string());
    std::vector<std::string> expected;
    for (int first = 33; first < 255; first += 40) {
        std::string line;
        std::string text;
        for (int b = first; b < std::min(255, first + 40); ++b) {
            line += static_cast<char>(b);
            // A blank after each, so that pdftotext keeps every character apart.
            line += ' ';
            dos::appendUtf8(text, dos::cp437ToUnicode(static_cast<std::uint8_t>(b)));
            text += ' ';
        }
        p.printLine(line);
        expected.push_back(squeezed(text));
    }
    p.printLine("(unbalanced \\ (parentheses");
    expected.emplace_back("(unbalanced \\ (parentheses");
    p.endDoc();

    const fs::path pdf = tmp / "out" / "LPT1-2026-12-20-101502.pdf";
    EXPECT_EQ(pagesOf(pdf), std::vector<std::vector<std::string>>{expected});
    EXPECT_EQ(run("pdftotext '" + pdf.string() + "' /dev/null 2>&1"), "");
    EXPECT_NE(run("pdffonts '" + pdf.string() + "'").find("DejaVuSansMono"), std::string::npos);
}

// Every printable character draws in its own column and line: the page rendered by poppler
// has ink in the cell of each one (the font embedded in the file holds every glyph printed).
TEST_F(PdfPort, EveryCharacterDrawsInItsCell) {
    if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "no pdftoppm (poppler-utils)";
    }
    dos::Printers p(ports("pdf:out"), tmp.path().string());
    // 20 characters a line, four columns apart, on every other line.
    constexpr int kPerLine = 20;
    for (int first = 33; first < 255; first += kPerLine) {
        std::string line;
        for (int b = first; b < std::min(255, first + kPerLine); ++b) {
            line += static_cast<char>(b);
            line += "   ";
        }
        p.printLine(line);
        p.printLine("");
    }
    p.endDoc();
    const fs::path pdf = tmp / "out" / "LPT1-2026-12-20-101502.pdf";
    const fs::path image = tmp / "page";
    ASSERT_EQ(std::system(("pdftoppm -r 144 -gray -singlefile '" + pdf.string() + "' '" +
                           image.string() + "'")
                              .c_str()),
              0);
    // The grey map: "P5", width, height, 255, then a byte a pixel.
    const std::string pgm = korvtest::readHost(image.string() + ".pgm");
    int width = 0, height = 0, depth = 0, used = 0;
    ASSERT_EQ(std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &width, &height, &depth, &used), 3);
    const std::size_t pixels = static_cast<std::size_t>(used) + 1;
    ASSERT_EQ(pgm.size(), pixels + static_cast<std::size_t>(width) * height);
    // A letter page at 144 dpi: 2 pixels a point; half an inch of margin; 80 columns, 66 lines.
    const double column = (612.0 - 72) / 80 * 2, line = (792.0 - 72) / 66 * 2, margin = 72;
    for (int b = 33; b < 255; ++b) {
        const int at = b - 33;
        const int x0 = static_cast<int>(margin + (at % kPerLine) * 4 * column);
        const int y0 = static_cast<int>(margin + (at / kPerLine) * 2 * line);
        // The cell and half of the empty cells around it (the underscore lies below the line).
        int darkest = 255;
        for (int y = y0 - static_cast<int>(line / 2); y < y0 + static_cast<int>(1.5 * line); ++y) {
            for (int x = x0 - static_cast<int>(column / 2); x < x0 + static_cast<int>(1.5 * column);
                 ++x) {
                darkest = std::min<int>(darkest,
                                        static_cast<unsigned char>(
                                            pgm[pixels + static_cast<std::size_t>(y) * width + x]));
            }
        }
        EXPECT_LT(darkest, 128) << "no ink for CP437 byte " << b;
    }
}

TEST(PdfFont, TheFontHasEveryCharacterThatIsPrinted) {
    const std::string font = dos::PdfDocument::fontFile();
    if (font.empty()) {
        GTEST_SKIP() << "no DejaVu Sans Mono (fonts-dejavu-core)";
    }
    EXPECT_NE(font.find("DejaVuSansMono"), std::string::npos) << font;
}

}  // namespace
