/*
 * Turns the configuration text into an InstallerConfig, taking seven settings by position and the
 * remaining lines as file names. ReadInstallerConfig only adds the reading from disk. ReadCount
 * serves the editor as well, so a count is judged there by the same rounding.
 */
#include "installer/config.h"

#include <climits>
#include <cmath>
#include <string>

#include "dos/basic.h"
#include "dos/error.h"
#include "dos/textfile.h"

namespace placo {

int ReadCount(std::string_view line) {
    double value = dos::basic::roundHalfEven(dos::basic::val(line));
    if (std::isnan(value)) {
        return 0;
    }
    // Clamped before the cast, since converting a double outside the range of int is undefined;
    // 2.5 simply becomes 2.
    if (value >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (value <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

bool InstallerConfigPresent(dos::FileSystem& fs) {
    return fs.exists(kConfigWriteName) && fs.fileSize(kConfigWriteName) > 0;
}

InstallerConfig ParseInstallerConfig(std::string bytes) {
    dos::TextReader reader = dos::TextReader::fromBytes(std::move(bytes));
    std::string settings[7];
    // All seven lines are read before any is interpreted, so a short file is reported ahead of a
    // bad count.
    for (int i = 0; i < 7; ++i) {
        if (reader.eof()) {
            throw EndProgram(1, std::string(kConfigReadName) + " is too short: it holds " +
                                    std::to_string(i) + (i == 1 ? " line" : " lines") +
                                    ", and an installation needs at least 7");
        }
        settings[i] = reader.readLine();
    }
    InstallerConfig config;
    try {
        config.FileCount = ReadCount(settings[0]);
    } catch (const dos::DosError& e) {
        // A count beyond the range of numbers overflows, which ends the run; it is reported
        // with the file and line rather than as a bare overflow.
        if (e.kind() != dos::ErrorKind::Overflow) {
            throw;
        }
        throw EndProgram(
            1, std::string(kConfigReadName) + ": the file count on line 1 is too large a number");
    }
    // Only the directory and the file names are upper-cased; the other settings keep their case,
    // and the copy stage compares with capital "Y", "E" and "N".
    config.InstallRuntime = settings[1];
    config.ProgramName = settings[2];
    config.DefaultDirectory = dos::basic::upper(settings[3]);
    config.AllowSubdirectory = settings[4];
    config.AddToPath = settings[5];
    config.TargetMode = settings[6];
    while (!reader.eof()) {
        config.FileNames.push_back(dos::basic::upper(reader.readLine()));
    }
    return config;
}

InstallerConfig ReadInstallerConfig(dos::FileSystem& fs) {
    return ParseInstallerConfig(fs.readAll(kConfigReadName));
}

}  // namespace placo
