// KORV.HLP cut into sections: the first byte picks the section asked for, the rest is the file.
#include <cstdint>
#include <string_view>

#include "utilities/help_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const int topic = static_cast<int>(static_cast<std::int8_t>(data[0]));
    (void)utilities::helpSection(
        std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), topic);
    return 0;
}
