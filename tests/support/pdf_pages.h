// The pages of the pdf: ports drawn as the program draws them, for the length of a test (the
// test program links korv_dos_pdf).
#pragma once

#include "dos/page_document.h"
#include "dos/pdf_document.h"

namespace korvtest {

class PdfPages {
  public:
    explicit PdfPages(bool wanted = true) : wanted_(wanted) {
        if (wanted_) {
            dos::PdfDocument::install();
        }
    }
    ~PdfPages() {
        if (wanted_) {
            dos::setPageBackend({});
        }
    }
    PdfPages(const PdfPages&) = delete;
    PdfPages& operator=(const PdfPages&) = delete;

  private:
    bool wanted_;
};

}  // namespace korvtest
