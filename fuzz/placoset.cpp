// placoset.cfg as the installation reads it: a configuration, or the end of the run with a
// report of a short file.
#include <cstdint>
#include <string>

#include "installer/config.h"
#include "installer/state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        (void)placo::ParseInstallerConfig(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const placo::EndProgram&) {
    }
    return 0;
}
