// korv.cfg as start-up reads it: any bytes give settings or a status, never a fault, and the
// settings written back read as the same settings.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto result = core::SettingsFile::parse(bytes);
    if (result.status == core::SettingsFile::Status::Ok) {
        // Written back, the settings read as what was written (a quote becomes a single one).
        const std::string written = core::SettingsFile::format(result.values);
        const auto again = core::SettingsFile::parse(written);
        if (again.status != core::SettingsFile::Status::Ok ||
            core::SettingsFile::format(again.values) != written) {
            std::abort();
        }
    }
    return 0;
}
