// The printer of the forms: text with or without a line end, new page, end of document, on
// the chosen port of dos::printers(). Every failure reaches the caller as dos::DosError.
// While a delivery takes longer than a moment (a pipe: command still running, a busy device)
// a small "Printing..." box shows; Esc, or a click on its "Cancel", abandons the print, which
// then fails as a printer that is not ready (DeviceFault).
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace tk {

class Form;

// The watch of a slow delivery (dos::DeliveryWatch) that the printer sets while it prints.
class PrintingWatch {
  public:
    // How long a delivery runs before the box shows.
    static constexpr std::chrono::milliseconds kMoment{500};
    static constexpr const char* kText = "Printing...  Esc = Cancel";

    // Removes the box from the screen when it showed.
    ~PrintingWatch();
    // Shows the box once elapsed reaches kMoment, then reads the keys and clicks waiting (other
    // keys are dropped while it shows). False: the operator abandons the print.
    bool operator()(std::chrono::milliseconds elapsed);
    bool shown() const { return shown_; }

  private:
    bool shown_ = false;
};

class FormPrinter {
  public:
    // "LPT1", "LPT2" or "LPT3"; the default is LPT1. Any other name is taken too, and what
    // is printed to it then fails as a printer that is not there (DeviceUnavailable).
    void SetPort(std::string_view port);
    std::string Port() const;

    void Print(std::string_view text);      // no line end
    void PrintLine(std::string_view text);  // text and CR LF
    void NewPage();                         // form feed
    void EndDoc();                          // the run goes to the port now
    // The end of a sheet, where a hand-fed printer needs a new one (see dos::Printers).
    void EndSheet();
    // What the port holds of the run goes to the printer now: before a question to the operator
    // in the middle of a run (see dos::Printers::deliver).
    void Deliver();
    // True when the port's printer feeds its own sheets: sheet-only questions are skipped.
    bool FeedsItself() const;
    // The image of a form: its texts in their screen positions, one printed line per row of
    // the form (trailing blanks dropped), then EndDoc.
    void PrintForm(const Form& form);

  private:
    void checkPort() const;
    std::string missingPort_;  // the port name last set when this machine has no such port
};

FormPrinter& printer();

}  // namespace tk
