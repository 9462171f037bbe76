// A print run drawn as the pages of a document file, as a printer with a paper tray would print
// it (the pdf: ports). The drawing lives in a backend of its own, which only the programs that
// print pages link and install at start; without one a pdf: port is a printer that is not
// ready.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "dos/clock.h"
#include "dos/devices.h"

namespace dos {

class PageDocument {
  public:
    virtual ~PageDocument() = default;
    // Printer bytes (CP437 text, CR LF, form feeds); throws DosError DeviceIO when the file
    // cannot be written.
    virtual void write(std::string_view bytes) = 0;
    // Ends the last page and gives the file its final name. Returns the path.
    virtual std::string finish() = 0;
};

struct PageBackend {
    // Starts a run's document in dir for port; throws DosError DeviceUnavailable when it cannot.
    std::function<std::unique_ptr<PageDocument>(const std::string& dir, const std::string& port,
                                                PrinterTarget::Paper paper, DateTime started)>
        open;
    // The font file the pages are drawn with; "" when none is found.
    std::function<std::string()> fontFile;
};

// The backend of the pdf: ports; an empty one (the default) makes them not ready.
void setPageBackend(PageBackend backend);
const PageBackend& pageBackend();

}  // namespace dos
