// The parallel printer ports LPT1 to LPT3 and their targets from devices.cfg:
// "file:PATH" appends, "pipe:COMMAND" feeds a /bin/sh command one job per print run,
// "device:PATH" writes to a device node, "pdf:DIR" makes one PDF file per print run in DIR.
// Bytes are CP437 text with CR LF line ends. A port with feed=tray (pdf: by default) has a
// printer that feeds its own sheets: a form feed ends each sheet.
#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "dos/devices.h"

namespace dos {

class PageDocument;

// Watches a delivery that takes time (a pipe command still running, a busy device): called
// about every 50 ms with the time since the delivery began. Returning false abandons it: the
// command is ended and the print fails with DeviceFault (25).
using DeliveryWatch = std::function<bool(std::chrono::milliseconds elapsed)>;

class Printers {
  public:
    // baseDir is where relative file: targets live (the working directory).
    Printers(const DeviceConfig& config, std::string baseDir);
    ~Printers();  // delivers a run left without endDoc
    Printers(const Printers&) = delete;
    Printers& operator=(const Printers&) = delete;

    // Directs the following output to a port: "LPT1", "LPT2" or "LPT3" (case blind).
    // An unknown name: DosError BadFileNameOrNumber (52).
    void select(std::string_view port);
    const std::string& selected() const { return port_; }

    // Output of the current run; file and device targets receive it as it is printed, a pipe
    // target at endDoc. Selecting another port ends the run in progress. Failures throw DosError:
    // DeviceUnavailable (68) when the target cannot be opened, DeviceIO (57) on a failed write,
    // DeviceFault (25) when a pipe command fails or exits non-zero (reported at endDoc) or the
    // delivery is abandoned, OutOfPaper (27) when a device says so, and the kind of an armed
    // FileOp::Print failure. A pdf: target makes its directory and starts the file at the run's
    // first byte (DeviceUnavailable when it cannot) and names the file at endDoc; a run that
    // fails leaves no file under a final name.
    void print(std::string_view text);      // without line end
    void printLine(std::string_view text);  // text + CR LF
    void newPage();                         // form feed
    void endDoc();                          // ends the run: a pipe gets its whole job now
    // The end of a printed sheet, where a hand-fed printer needs a new sheet. A plain port
    // (feed=sheets) sends nothing here; a port whose printer feeds itself (feed=tray) gets a
    // form feed.
    void endSheet();
    // Whether the selected port's printer feeds its own sheets, so that a question that only
    // asks the operator to put in a new sheet is not asked.
    bool feedsItself() const;

    // Whether the port's target can take output now (file creatable, device writable,
    // pipe command's program found, pdf directory makeable and writable with the font found).
    // An armed FileOp::Print failure makes every port not ready.
    bool ready(std::string_view port) const;

    // The watch of slow deliveries (none: the delivery is waited for).
    void setDeliveryWatch(DeliveryWatch watch) { watch_ = std::move(watch); }
    const DeliveryWatch& deliveryWatch() const { return watch_; }

    // The path of the last PDF file a pdf: port finished ("" before the first).
    const std::string& lastPdf() const { return lastPdf_; }

    // Test support: every byte printed on a port since start (kept for all target kinds),
    // while keepPrinted is on (the default). The program turns it off: a long run's bytes are
    // not held in memory.
    const std::string& printed(std::string_view port) const;
    void setKeepPrinted(bool keep) { keepPrinted_ = keep; }

  private:
    int index(std::string_view port) const;
    void flushRun();
    void send(std::string_view bytes);
    void closeRun();
    void abandonRun();  // after a failure: the run's pending bytes are dropped

    std::array<std::string, 3> targets_;
    std::array<std::optional<PrinterTarget>, 3> parsed_;
    std::string baseDir_;
    std::string port_ = "LPT1";
    std::string run_;  // bytes of the run not yet delivered
    std::array<std::string, 3> printed_;
    bool keepPrinted_ = true;
    int runPort_ = -1;                   // the port of the run in progress (0-2), -1 when none
    int fd_ = -1;                        // the open file or device of that run
    std::unique_ptr<PageDocument> pdf_;  // the document of a pdf: run
    std::string lastPdf_;
    DeliveryWatch watch_;
};

Printers& printers();
void setPrinters(Printers* p);

}  // namespace dos
