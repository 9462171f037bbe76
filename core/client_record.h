// One client account of CLIENT.DAT: 127 bytes, fields in this order with no padding. The client
// number is the record number. A removed client is overwritten with the vacant record, whose
// name begins with the vacant mark, byte 254.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

#include "core/fixed_text.h"
#include "core/record_layout.h"

namespace core {

// Billing frequency codes, the same in client records, job records and the billing choice.
enum BillingCode : std::int16_t {
    kBillingNone = 0,  // vacant record
    kBillingMonthly = 1,
    kBillingImmediate = 2,
    kBillingBiMonthly = 3,
};
// "Monthly", "Immediate", "Bi-Monthly"; "" for any other code.
std::string_view billingName(int code);

struct ClientRecord {
    static constexpr std::size_t kSize = 127;

    FixedText<30> Name;                 //   0
    FixedText<30> Address;              //  30
    FixedText<30> City;                 //  60 city, state and ZIP
    FixedText<15> Phone;                //  90 also the client's account number
    FixedText<20> Contact;              // 105
    std::int16_t BillingFrequency = 0;  // 125 BillingCode

    using Bytes = std::array<std::uint8_t, kSize>;
    Bytes toBytes() const;
    static ClientRecord fromBytes(std::span<const std::uint8_t, kSize> bytes);
    // A record of which only the first bytes.size() bytes exist (the partial last record of a
    // file): missing text reads as blanks, missing numbers as 0.
    static ClientRecord fromPartialBytes(std::span<const std::uint8_t> bytes);

    // The record that marks a removed client: the mark, " EMPTY", blanks; billing code 0.
    static ClientRecord vacant();

    friend bool operator==(const ClientRecord&, const ClientRecord&) = default;
};

template <class R, class F>
    requires std::same_as<std::remove_const_t<R>, ClientRecord>
constexpr void visitFields(R& r, F&& f) {
    f(r.Name);
    f(r.Address);
    f(r.City);
    f(r.Phone);
    f(r.Contact);
    f(r.BillingFrequency);
}

static_assert(layout::recordWidth<ClientRecord>() == ClientRecord::kSize);

// The vacant mark, the small filled square of the PC character set.
inline constexpr char kVacantMark = static_cast<char>(254);

// The four ways readers recognise a vacant client:
// the name begins with the mark (printed lists, compression, the editor's Detail);
bool nameStartsWithVacantMark(const ClientRecord& rec);
// the name begins with the mark or a blank, so it has no usable name (choosing a client for a
// job, from the client list or by number on the job screen);
bool isVacantForJob(const ClientRecord& rec);
// the mark anywhere in the name (choosing the number of a new client);
bool nameHoldsVacantMark(const ClientRecord& rec);
// the mark anywhere in a text, such as a client list line (client list search).
bool holdsVacantMark(std::string_view text);

}  // namespace core
