// devices.cfg: any text gives a machine or a DeviceConfigError naming the line.
#include <cstdint>
#include <string>
#include <string_view>

#include "dos/devices.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const dos::DeviceConfig config =
            dos::parseDeviceConfig(text, "devices.cfg", "/usr/local/bin:/usr/bin:/bin");
        (void)dos::hostToDos(config.drives, "/home/office/data");
    } catch (const dos::DeviceConfigError&) {
    }
    return 0;
}
