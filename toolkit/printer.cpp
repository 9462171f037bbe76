#include "toolkit/printer.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

#include "dos/error.h"
#include "dos/printer.h"
#include "dos/virtual_console.h"
#include "toolkit/application.h"
#include "toolkit/form.h"
#include "toolkit/render.h"

namespace tk {

namespace {

// The box: three rows in the middle of the screen, black on white.
constexpr int kBoxTop = 11;
constexpr int kBoxWidth = 31;
constexpr int kBoxLeft = (dos::Console::kCols - kBoxWidth) / 2 + 1;
constexpr int kBoxFg = 0;
constexpr int kBoxBg = 7;

dos::Console* consoleOrNull() {
    try {
        return &dos::console();
    } catch (const std::logic_error&) {
        return nullptr;  // no screen: the delivery is waited for
    }
}

void drawBox(dos::Console& c) {
    const std::string inner(kBoxWidth - 2, '\xC4');
    std::string text = std::string("  ") + PrintingWatch::kText;
    text.resize(kBoxWidth - 2, ' ');
    c.write(kBoxTop, kBoxLeft, "\xDA" + inner + "\xBF", kBoxFg, kBoxBg);
    c.write(kBoxTop + 1, kBoxLeft, "\xB3" + text + "\xB3", kBoxFg, kBoxBg);
    c.write(kBoxTop + 2, kBoxLeft, "\xC0" + inner + "\xD9", kBoxFg, kBoxBg);
    c.present();
}

bool onCancel(const dos::Event& e) {
    const std::string_view text = PrintingWatch::kText;
    const int cancelCol = kBoxLeft + 3 + static_cast<int>(text.find("Cancel"));
    return e.row == kBoxTop + 1 && e.col >= cancelCol && e.col < cancelCol + 6;
}

// Sets a watch on the printers for the length of one printer call.
class Watched {
  public:
    Watched() : printers_(dos::printers()), old_(printers_.deliveryWatch()) {
        printers_.setDeliveryWatch(std::ref(watch_));
    }
    ~Watched() { printers_.setDeliveryWatch(std::move(old_)); }
    Watched(const Watched&) = delete;
    Watched& operator=(const Watched&) = delete;

  private:
    dos::Printers& printers_;
    dos::DeliveryWatch old_;
    PrintingWatch watch_;
};

}  // namespace

PrintingWatch::~PrintingWatch() {
    if (shown_ && consoleOrNull() != nullptr) {
        try {
            refreshScreen();
        } catch (...) {
            // The next redraw of the screen removes the box.
        }
    }
}

bool PrintingWatch::operator()(std::chrono::milliseconds elapsed) {
    if (elapsed < kMoment) {
        return true;
    }
    dos::Console* c = consoleOrNull();
    if (c == nullptr) {
        return true;
    }
    if (!shown_) {
        shown_ = true;
        drawBox(*c);
    }
    while (const auto e = c->waitEvent(std::chrono::milliseconds(0))) {
        if ((e->type == dos::Event::Type::Key && e->key == dos::key::Esc) ||
            (e->type == dos::Event::Type::Click && onCancel(*e))) {
            return false;
        }
    }
    return true;
}

void FormPrinter::SetPort(std::string_view port) {
    // A delivery made outside these calls (the end of a command's run, dos::PrintRun) shows the
    // same box and can be abandoned the same way.
    dos::printers().setWatchMaker([] {
        auto watch = std::make_shared<PrintingWatch>();
        return dos::DeliveryWatch(
            [watch](std::chrono::milliseconds elapsed) { return (*watch)(elapsed); });
    });
    const Watched w;  // selecting another port delivers the run in progress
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
    const Watched w;
    dos::printers().print(text);
}

void FormPrinter::PrintLine(std::string_view text) {
    checkPort();
    const Watched w;
    dos::printers().printLine(text);
}

void FormPrinter::NewPage() {
    checkPort();
    const Watched w;
    dos::printers().newPage();
}

void FormPrinter::EndDoc() {
    checkPort();
    const Watched w;
    dos::printers().endDoc();
}

void FormPrinter::EndSheet() {
    checkPort();
    const Watched w;
    dos::printers().endSheet();
}

void FormPrinter::Deliver() {
    if (!missingPort_.empty()) {
        return;  // nothing reached a port that is not there
    }
    const Watched w;
    dos::printers().deliver();
}

bool FormPrinter::FeedsItself() const {
    return missingPort_.empty() && dos::printers().feedsItself();
}

void FormPrinter::PrintForm(const Form& form) {
    checkPort();
    const dos::PrintRun run;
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
        while (!part.empty() && part.back() == ' ') {
            part.pop_back();
        }
        PrintLine(part);
    }
    EndDoc();
}

FormPrinter& printer() {
    static FormPrinter p;
    return p;
}

}  // namespace tk
