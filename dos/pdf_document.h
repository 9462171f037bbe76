// A print run of a pdf: printer target: the printer bytes (CP437 text, CR LF, form feeds)
// drawn as pages of one PDF file, as a printer with a paper tray would print them.
//
// A page holds kLinesPerPage lines of kColumns columns, the same on letter and A4 paper: every
// sheet the program counts out fits on one page (the longest, the client number list, has 57
// lines; the invoices put their footer on lines 53 and 54), and a list that is not cut into
// sheets goes on over as many pages as it needs. The 80 columns fill the width of the page
// between its margins. A form feed ends the page, and so does a full page before the next
// line; a page is never left empty by a form feed. A line longer than 80 columns is wrapped:
// its columns 81 on continue on the next line, as on the office's printers. The text is drawn
// in DejaVu Sans Mono (fonts-dejavu-core), which has a glyph for every CP437 character.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "dos/clock.h"
#include "dos/devices.h"
#include "dos/page_document.h"

namespace dos {

class PdfDocument : public PageDocument {
  public:
    static constexpr int kLinesPerPage = 66;
    static constexpr int kColumns = 80;

    // Starts the run's file in dir (made if missing) under a temporary name. Throws DosError
    // DeviceUnavailable when the directory cannot be made or written, or there is no font.
    PdfDocument(const std::string& dir, const std::string& port, PrinterTarget::Paper paper,
                DateTime started);
    // A document not finished is abandoned: its temporary file is removed.
    ~PdfDocument() override;
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    // Printer bytes; throws DosError DeviceIO when the file cannot be written.
    void write(std::string_view bytes) override;
    // Ends the last page and gives the file its name, port-date-time.pdf ("LPT1-2026-12-20-
    // 101502.pdf", then "-2", "-3" ... so that no earlier file is replaced). Returns the path.
    // Throws DosError DeviceIO, the temporary file removed.
    std::string finish() override;

    // The font file the pages are drawn with; "" when none is found.
    static std::string fontFile();
    // Makes PdfDocument the backend of the pdf: ports.
    static void install();

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace dos
