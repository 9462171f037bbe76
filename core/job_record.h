// One delivery job as stored in a day's job file: 416 bytes, fields in this order with no
// padding (offsets in the comments). The job number is the record number in the file.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <type_traits>

#include "core/fixed_text.h"
#include "core/record_layout.h"

namespace core {

struct JobRecord {
    static constexpr std::size_t kSize = 416;

    FixedText<30> ClientName;           //   0 client's name
    FixedText<30> ClientAddress;        //  30
    FixedText<30> ClientCity;           //  60 city/state/ZIP
    FixedText<30> DestName;             //  90 destination company
    FixedText<30> DestAddress;          // 120
    FixedText<30> DestCity;             // 150
    FixedText<18> Caller;               // 180 person who called the job in
    FixedText<8> Pieces;                // 198
    FixedText<8> Weight;                // 206
    FixedText<23> Via;                  // 214 airline and flight
    FixedText<7> ETA;                   // 237
    FixedText<31> BillNo;               // 244 bus or air bill number
    FixedText<13> RefJob;               // 275 client's reference or job number
    FixedText<40> Memo;                 // 288
    FixedText<15> Courier;              // 328
    FixedText<37> POD;                  // 343 proof of delivery
    FixedText<8> AirlineCharge;         // 380 charges are stored as typed text
    FixedText<8> CourierCharge;         // 388
    FixedText<8> AgentCharge;           // 396
    FixedText<8> TotalCharge;           // 404
    std::int16_t ClientNumber = 0;      // 412 the client's record number in CLIENT.DAT
    std::int16_t BillingFrequency = 0;  // 414 1 monthly, 2 immediate, 3 bi-monthly

    using Bytes = std::array<std::uint8_t, kSize>;
    Bytes toBytes() const;
    static JobRecord fromBytes(std::span<const std::uint8_t, kSize> bytes);
    // A record of which only the first bytes.size() bytes exist (the partial last record of a
    // file): missing text reads as blanks, missing numbers as 0.
    static JobRecord fromPartialBytes(std::span<const std::uint8_t> bytes);

    friend bool operator==(const JobRecord&, const JobRecord&) = default;
};

// The fields of a job record in file order; the one definition of the layout.
template <class R, class F>
    requires std::same_as<std::remove_const_t<R>, JobRecord>
constexpr void visitFields(R& r, F&& f) {
    f(r.ClientName);
    f(r.ClientAddress);
    f(r.ClientCity);
    f(r.DestName);
    f(r.DestAddress);
    f(r.DestCity);
    f(r.Caller);
    f(r.Pieces);
    f(r.Weight);
    f(r.Via);
    f(r.ETA);
    f(r.BillNo);
    f(r.RefJob);
    f(r.Memo);
    f(r.Courier);
    f(r.POD);
    f(r.AirlineCharge);
    f(r.CourierCharge);
    f(r.AgentCharge);
    f(r.TotalCharge);
    f(r.ClientNumber);
    f(r.BillingFrequency);
}

static_assert(layout::recordWidth<JobRecord>() == JobRecord::kSize);

}  // namespace core
