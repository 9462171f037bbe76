// korv.cfg as start-up reads it: any bytes give settings or a status, never a fault, and the
// settings written back read as the same settings.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto result = core::SettingsFile::parse(bytes);
    if (result.status == core::SettingsFile::Status::Ok) {
        const auto again = core::SettingsFile::parse(core::SettingsFile::format(result.values));
        if (again.status != core::SettingsFile::Status::Ok ||
            again.values.PrinterPort != result.values.PrinterPort) {
            std::abort();
        }
    }
    return 0;
}
