/*
 * Converts client records to and from their fixed byte form through the layout templates, builds
 * the record left for a removed client, and holds the tests that recognise one. The tests look at
 * different parts of the name, so a record can be vacant for one caller and in use for another.
 */
#include "core/client_record.h"

#include <string>

namespace core {

std::string_view billingName(int code) {
    switch (code) {
        case kBillingMonthly:
            return "Monthly";
        case kBillingImmediate:
            return "Immediate";
        case kBillingBiMonthly:
            return "Bi-Monthly";
        default:
            return "";
    }
}

ClientRecord::Bytes ClientRecord::toBytes() const {
    return layout::encode(*this);
}

ClientRecord ClientRecord::fromBytes(std::span<const std::uint8_t, kSize> bytes) {
    return layout::decode<ClientRecord>(bytes);
}

ClientRecord ClientRecord::fromPartialBytes(std::span<const std::uint8_t> bytes) {
    return layout::decodePartial<ClientRecord>(bytes);
}

ClientRecord ClientRecord::vacant() {
    ClientRecord rec;
    rec.Name = std::string(1, kVacantMark) + " EMPTY";
    rec.BillingFrequency = kBillingNone;
    return rec;
}

bool nameStartsWithVacantMark(const ClientRecord& rec) {
    return rec.Name.front() == kVacantMark;
}

// A blank first character counts as well, so an all-blank name is refused here although
// nameStartsWithVacantMark is false for it.
bool isVacantForJob(const ClientRecord& rec) {
    return rec.Name.front() == kVacantMark || rec.Name.front() == ' ';
}

bool nameHoldsVacantMark(const ClientRecord& rec) {
    return holdsVacantMark(rec.Name.view());
}

bool holdsVacantMark(std::string_view text) {
    return text.find(kVacantMark) != std::string_view::npos;
}

}  // namespace core
