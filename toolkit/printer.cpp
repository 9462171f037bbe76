#include "toolkit/printer.h"

#include "dos/console.h"
#include "dos/error.h"
#include "dos/printer.h"
#include "toolkit/form.h"
#include "toolkit/render.h"

namespace tk {

void FormPrinter::SetPort(std::string_view port) {
    try {
        dos::printers().select(port);
        missingPort_.clear();
    } catch (const dos::DosError& e) {
        if (e.kind() != dos::ErrorKind::BadFileNameOrNumber) {
            throw;
        }
        // A port this machine does not have (a hand-edited korv.cfg): what is printed next
        // finds no printer there.
        missingPort_ = std::string(port);
    }
}

std::string FormPrinter::Port() const {
    return missingPort_.empty() ? dos::printers().selected() : missingPort_;
}

void FormPrinter::checkPort() const {
    if (!missingPort_.empty()) {
        throw dos::DosError(dos::ErrorKind::DeviceUnavailable, missingPort_);
    }
}

void FormPrinter::Print(std::string_view text) {
    checkPort();
    dos::printers().print(text);
}

void FormPrinter::PrintLine(std::string_view text) {
    checkPort();
    dos::printers().printLine(text);
}

void FormPrinter::NewPage() {
    checkPort();
    dos::printers().newPage();
}

void FormPrinter::EndDoc() {
    checkPort();
    dos::printers().endDoc();
}

void FormPrinter::EndSheet() {
    checkPort();
    dos::printers().endSheet();
}

bool FormPrinter::FeedsItself() const {
    return dos::printers().feedsItself();
}

void FormPrinter::PrintForm(const Form& form) {
    checkPort();
    // Draw the form alone on a page of its own and print its rows.
    dos::VirtualConsole page;
    drawForm(form, page, false);
    Rect r = form.screenRect();
    for (int row = r.top; row <= r.bottom() && row < dos::Console::kRows; ++row) {
        std::string line = page.rowText(0, row + 1);
        std::string part =
            r.left < static_cast<int>(line.size())
                ? line.substr(static_cast<std::size_t>(r.left), static_cast<std::size_t>(r.width))
                : std::string();
        while (!part.empty() && part.back() == ' ')
            part.pop_back();
        dos::printers().printLine(part);
    }
    dos::printers().endDoc();
}

FormPrinter& printer() {
    static FormPrinter p;
    return p;
}

}  // namespace tk
