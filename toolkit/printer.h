// The printer of the forms: text with or without a line end, new page, end of document, on
// the chosen port of dos::printers(). Every failure reaches the caller as dos::DosError.
#pragma once

#include <string>
#include <string_view>

namespace tk {

class Form;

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
