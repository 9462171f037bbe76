// The pdf: ports of these tests draw their pages as the program does.
#include "dos/pdf_document.h"

namespace {

const bool installed = (dos::PdfDocument::install(), true);

}  // namespace
