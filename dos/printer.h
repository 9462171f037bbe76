// The parallel printer ports LPT1 to LPT3 and their targets from devices.cfg:
// "file:PATH" appends, "pipe:COMMAND" feeds a /bin/sh command one job per print run,
// "device:PATH" writes to a device node, "pdf:DIR" makes one PDF file per print run in DIR.
// Bytes are CP437 text with CR LF line ends. A port with feed=tray (pdf: by default) has a
// printer that feeds its own sheets: a form feed ends each sheet. A pipe: port with feed=sheets
// has a printer fed by hand: each sheet goes to the command as one job when it ends, before the
// operator is asked for the next.
#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "dos/aligned_buffer.h"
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

    // Output of the current run. File and device targets receive it by the block: a block of
    // kBlock bytes as it fills (a larger piece of text as it is), and what is held at each
    // sheet end of a hand-fed printer (feed=sheets), at deliver() and at endDoc. A pipe target
    // receives it at each sheet end (feed=sheets) or at endDoc (feed=tray). Selecting another
    // port ends the run in progress. Failures throw DosError, from the call that delivers the
    // bytes: DeviceUnavailable (68) when the target cannot be opened (at the run's first byte),
    // DeviceIO (57) on a failed write (a reader that went away included),
    // DeviceFault (25) when a pipe command fails, exits non-zero or ends without reading its
    // whole job, or the delivery is abandoned, OutOfPaper (27) when a device says so, and the
    // kind of an armed FileOp::Print failure. A pdf: target makes its directory and starts the
    // file at the run's first byte (DeviceUnavailable when it cannot) and names the file at
    // endDoc; a run that fails leaves no file under a final name. A failure ends the run: what
    // of it had not reached the printer is dropped, or kept in a file (setKeepUnsent).
    void print(std::string_view text);      // without line end
    void printLine(std::string_view text);  // text + CR LF
    void newPage();                         // form feed
    // Ends the run: a pipe gets its job now. On a feed=tray port a sheet with something on it
    // since its last form feed ends first, so that every run leaves its printer at a new sheet.
    void endDoc();
    // The end of a printed sheet, where a hand-fed printer needs a new sheet. A plain port
    // (feed=sheets) sends nothing here, and a pipe: one delivers the sheet as a job of its own;
    // a port whose printer feeds itself (feed=tray) gets a form feed.
    void endSheet();
    // What a file or device target holds of the run reaches the printer now, as wherever the
    // operator is asked something while the run goes on (the printer prints while the question
    // waits). A pipe's job and a pdf: file wait for their sheet end or the run's end.
    void deliver();
    // Whether a run is in progress (printed and not yet ended).
    bool runOpen() const { return runPort_ >= 0; }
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
    // Makes a watch for each delivery made while none is set (the end of a command's run in
    // PrintRun's destructor), so that such a delivery can be seen and abandoned too.
    void setWatchMaker(std::function<DeliveryWatch()> make) { watchMaker_ = std::move(make); }

    // Whether the bytes of a run that fail to reach the printer are kept, in a file of the
    // working directory named after the port and the time of the dos clock,
    // "LPT1-UNSENT-1995-05-01-100000.PRN" ("-2", "-3" ... added rather than replace a file),
    // written whole and synced: what a print command has counted as printed is never lost.
    // Kept: a pipe job that fails or is abandoned, the bytes a file or device did not take,
    // the whole run of a pdf: port that fails. PrintRun sets it for its command.
    void setKeepUnsent(bool keep) { keepUnsent_ = keep; }
    bool keepsUnsent() const { return keepUnsent_; }
    // The name of the file kept last ("" when none since the last take); taking it clears it.
    std::string takeUnsent();

    // The path of the last PDF file a pdf: port finished ("" before the first).
    const std::string& lastPdf() const { return lastPdf_; }

    // Test support: every byte printed on a port since start (kept for all target kinds; of a
    // file or device target, the bytes it has taken), while keepPrinted is on (the default).
    // The program turns it off: a long run's bytes are not held in memory.
    const std::string& printed(std::string_view port) const;
    void setKeepPrinted(bool keep) { keepPrinted_ = keep; }

    // The block of a file or device target: what it holds is written when it is full. A
    // billing run delivers at each question anyway; between them, one large write costs the
    // run less than several small ones.
    static constexpr std::size_t kBlock = std::size_t{1} << 20;

  private:
    friend class PrintRun;

    int index(std::string_view port) const;
    DeliveryWatch watchNow() const;
    void flushRun();
    // The bytes of one print call: text, then more (a line end).
    void send(std::string_view text, std::string_view more = {});
    // File and device targets: the bytes into the block, the block written when it fills.
    void hold(std::string_view text, std::string_view more);
    void writeHeld();
    // Writes bytes to the run's file or device; on a failure the run fails, what was not
    // taken of them kept with unsent (bytes of the call not yet in the block).
    void writeOut(std::string_view bytes, std::string_view unsentA = {},
                  std::string_view unsentB = {});
    void closeRun();
    // After a failure: the run ends, its bytes not yet delivered (in run_ or the block) and
    // undelivered (of the failed call) are kept when asked, else dropped.
    void failRun(std::initializer_list<std::string_view> undelivered = {});
    void keepUnsentBytes(std::initializer_list<std::string_view> parts);

    std::array<std::string, 3> targets_;
    std::array<std::optional<PrinterTarget>, 3> parsed_;
    std::string baseDir_;
    std::string port_ = "LPT1";
    int selected_ = 0;  // the index of port_
    // Bytes of the run not yet delivered: a pipe's job, or a pdf: run's bytes while they are kept.
    std::string run_;
    std::array<std::string, 3> printed_;
    bool keepPrinted_ = true;
    int runPort_ = -1;     // the port of the run in progress (0-2), -1 when none
    int fd_ = -1;          // the open file or device of that run
    AlignedBuffer block_;  // its bytes not yet written: held_ of them
    std::size_t held_ = 0;
    std::unique_ptr<PageDocument> pdf_;  // the document of a pdf: run
    std::string lastPdf_;
    DeliveryWatch watch_;
    std::function<DeliveryWatch()> watchMaker_;
    bool keepUnsent_ = false;
    std::string unsent_;
    bool sheetOpen_ = false;  // something printed since the last form feed
    bool inCommand_ = false;  // a PrintRun holds the printers
};

Printers& printers();
void setPrinters(Printers* p);

// The print run of one print command, held for the command's length. However the command
// leaves (done, cancelled, a failed file, any exception), the run it printed ends with it:
// delivered as printed so far, as file: and device: ports have had those bytes already, so
// that nothing of it stays open to be joined to the next command's run or PDF. A guard inside
// another one leaves the run to the outer one.
class PrintRun {
  public:
    enum class Unsent { Dropped, Kept };  // whether undelivered bytes are kept (setKeepUnsent)
    explicit PrintRun(Unsent unsent = Unsent::Dropped);
    // Ends a run still open. A failure of that delivery is not thrown: the command is leaving
    // already (on its own failure, when it did not end the run); bytes kept stay to be taken.
    ~PrintRun();
    PrintRun(const PrintRun&) = delete;
    PrintRun& operator=(const PrintRun&) = delete;

  private:
    Printers& printers_;
    bool outer_;
    bool keptBefore_;
};

}  // namespace dos
