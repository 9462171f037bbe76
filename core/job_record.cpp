/*
 * Hands the conversion between a JobRecord and its file bytes to the layout templates, for whole
 * and partial records.
 */
#include "core/job_record.h"

namespace core {

JobRecord::Bytes JobRecord::toBytes() const {
    return layout::encode(*this);
}

JobRecord JobRecord::fromBytes(std::span<const std::uint8_t, kSize> bytes) {
    return layout::decode<JobRecord>(bytes);
}

JobRecord JobRecord::fromPartialBytes(std::span<const std::uint8_t> bytes) {
    return layout::decodePartial<JobRecord>(bytes);
}

}  // namespace core
