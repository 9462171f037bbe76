// The text-to-number rule on any text, and the rounding into 16-bit integers that follows it
// wherever a number is stored.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "dos/basic.h"
#include "dos/error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    double v = 0;
    try {
        v = dos::basic::val(text);
    } catch (const dos::DosError& e) {
        if (e.kind() != dos::ErrorKind::Overflow) {
            std::abort();
        }
        return 0;
    }
    if (!std::isfinite(v)) {
        std::abort();  // val either reads a number or reports an overflow
    }
    (void)dos::basic::roundHalfEven(v);
    (void)dos::basic::Currency::fromDouble(std::fmod(v, 1e14));
    try {
        (void)dos::basic::cint(v);
    } catch (const dos::DosError&) {
    }
    return 0;
}
