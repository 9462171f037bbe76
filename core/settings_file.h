// korv.cfg: the company name and the printer port, one CR LF line of two quoted items,
// "Acme","LPT2". Read once at start, rewritten whole by Setup.
#pragma once

#include <string>
#include <string_view>

#include "dos/filesystem.h"

namespace core {

struct Settings {
    std::string CompanyName;
    std::string PrinterPort;
};

inline constexpr std::string_view kDefaultCompanyName = "Your Company Name";
inline constexpr std::string_view kDefaultPrinterPort = "LPT1";

class SettingsFile {
  public:
    static constexpr std::string_view kFileName = "korv.cfg";

    enum class Status {
        Ok,         // both values read
        Missing,    // no korv.cfg
        Corrupted,  // unreadable, fewer than two values, or not settings at all
    };
    struct Result {
        Status status = Status::Missing;
        Settings values;  // the defaults unless status is Ok
    };

    static Settings defaults();

    // Reads korv.cfg from the working directory of fs. Never throws: a failure to read is a
    // Corrupted result.
    static Result read(dos::FileSystem& fs = dos::files());
    // The free-format reading of the file's bytes: the first two items. An empty port is
    // LPT1; any other port is kept as written, upper-cased. A value running over a line end
    // (a quote left open), or fewer than two items, make the file Corrupted.
    static Result parse(std::string_view bytes);

    // The bytes of the file for these settings: "name","port" CR LF. A double quote in the
    // name or the port, which could not be read back as part of it, is written as a single
    // quote.
    static std::string format(const Settings& settings);
    // Replaces korv.cfg whole (temporary file, synced, renamed). Throws dos::DosError.
    static void write(const Settings& settings, dos::FileSystem& fs = dos::files());
};

// The company banner of the main form's foot line: the name between two small squares, or ""
// for none.
std::string companyBanner(const std::string& companyName);

}  // namespace core
