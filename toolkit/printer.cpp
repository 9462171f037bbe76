#include "toolkit/printer.h"

#include "dos/console.h"
#include "dos/printer.h"
#include "toolkit/form.h"
#include "toolkit/render.h"

namespace tk {

void FormPrinter::SetPort(std::string_view port) {
    dos::printers().select(port);
}

std::string FormPrinter::Port() const {
    return dos::printers().selected();
}

void FormPrinter::Print(std::string_view text) {
    dos::printers().print(text);
}

void FormPrinter::PrintLine(std::string_view text) {
    dos::printers().printLine(text);
}

void FormPrinter::NewPage() {
    dos::printers().newPage();
}

void FormPrinter::EndDoc() {
    dos::printers().endDoc();
}

void FormPrinter::EndSheet() {
    dos::printers().endSheet();
}

bool FormPrinter::FeedsItself() const {
    return dos::printers().feedsItself();
}

void FormPrinter::PrintForm(const Form& form) {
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
