// The job and client record readers: any bytes, whole or a partial last record, decode; a
// whole record written back gives the same bytes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "core/client_record.h"
#include "core/job_record.h"

namespace {

template <class Rec>
void check(const std::uint8_t* data, std::size_t size) {
    const auto partial =
        Rec::fromPartialBytes(std::span<const std::uint8_t>(data, std::min(size, Rec::kSize)));
    (void)partial.toBytes();
    if (size >= Rec::kSize) {
        const auto rec =
            Rec::fromBytes(std::span<const std::uint8_t, Rec::kSize>(data, Rec::kSize));
        const auto back = rec.toBytes();
        if (!std::equal(back.begin(), back.end(), data) || !(partial == rec)) {
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    check<core::JobRecord>(data, size);
    check<core::ClientRecord>(data, size);
    return 0;
}
