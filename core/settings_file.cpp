#include "core/settings_file.h"

#include <algorithm>

#include "dos/basic.h"
#include "dos/error.h"
#include "dos/textfile.h"

namespace core {

namespace {

bool holdsLineEnd(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

Settings SettingsFile::defaults() {
    return Settings{std::string(kDefaultCompanyName), std::string(kDefaultPrinterPort)};
}

SettingsFile::Result SettingsFile::parse(std::string_view bytes) {
    const Result corrupted{Status::Corrupted, defaults()};
    Settings values;
    try {
        dos::TextReader reader = dos::TextReader::fromBytes(std::string(bytes));
        values.CompanyName = reader.readItem();
        values.PrinterPort = reader.readItem();
    } catch (const dos::DosError&) {
        return corrupted;
    }
    if (holdsLineEnd(values.CompanyName) || holdsLineEnd(values.PrinterPort)) {
        return corrupted;  // a quote left open swallowed the line end
    }
    std::string port = dos::basic::upper(dos::basic::rtrim(dos::basic::ltrim(values.PrinterPort)));
    if (port.empty()) {
        port = kDefaultPrinterPort;
    }
    // Any other port name is kept as written: printing to it reports a printer not ready.
    values.PrinterPort = port;
    return Result{Status::Ok, values};
}

SettingsFile::Result SettingsFile::read(dos::FileSystem& fs) {
    try {
        if (!fs.exists(kFileName)) {
            return Result{Status::Missing, defaults()};
        }
        return parse(fs.readAll(kFileName));
    } catch (const dos::DosError&) {
        return Result{Status::Corrupted, defaults()};
    }
}

std::string SettingsFile::format(const Settings& settings) {
    // A double quote could not be read back inside the quotes: it is written as a single one,
    // in the name and in a port name read as written from a hand-made file alike.
    const auto quotable = [](std::string text) {
        std::replace(text.begin(), text.end(), '"', '\'');
        return text;
    };
    return "\"" + quotable(settings.CompanyName) + "\",\"" + quotable(settings.PrinterPort) +
           "\"\r\n";
}

void SettingsFile::write(const Settings& settings, dos::FileSystem& fs) {
    fs.replaceAll(kFileName, format(settings));
}

std::string companyBanner(const std::string& companyName) {
    if (companyName.empty()) {
        return "";
    }
    const std::string mark(1, static_cast<char>(254));
    return mark + " " + companyName + " " + mark;
}

}  // namespace core
