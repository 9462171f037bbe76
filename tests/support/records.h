// The record builders the tests share: small clients and jobs, the bytes of a file of them,
// and record n read back out of a file's bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/client_record.h"
#include "core/job_record.h"

namespace korvtest {

inline std::string padded(const std::string& s, std::size_t n) {
    return s + std::string(n - s.size(), ' ');
}

inline core::ClientRecord client(const std::string& name, const std::string& phone,
                                 std::int16_t billing = 1) {
    core::ClientRecord rec;
    rec.Name = name;
    rec.Address = name + " ADDRESS";
    rec.City = name + " CITY";
    rec.Phone = phone;
    rec.Contact = "CONTACT";
    rec.BillingFrequency = billing;
    return rec;
}

inline core::ClientRecord client(const std::string& name, std::int16_t billing = 1) {
    return client(name, "555-0100", billing);
}

inline core::JobRecord job(const std::string& dest, std::int16_t clientNo = 1) {
    core::JobRecord rec;
    rec.ClientName = "CLIENT OF " + dest;
    rec.ClientAddress = "1 MAIN ST";
    rec.ClientCity = "PORTSIDE";
    rec.DestName = dest;
    rec.DestCity = "DOVER";
    rec.Caller = "SMITH";
    rec.TotalCharge = "12.50";
    rec.ClientNumber = clientNo;
    rec.BillingFrequency = 1;
    return rec;
}

// The bytes of a record file holding recs, in order.
template <class Rec>
std::string bytesOf(const std::vector<Rec>& recs) {
    std::string out;
    for (const Rec& r : recs) {
        const auto b = r.toBytes();
        out.append(b.begin(), b.end());
    }
    return out;
}

// Record n (from 1) of a record file's bytes.
template <class Rec>
Rec recordAt(const std::string& fileBytes, int n) {
    typename Rec::Bytes b{};
    const std::size_t start = static_cast<std::size_t>(n - 1) * Rec::kSize;
    for (std::size_t i = 0; i < b.size(); ++i) {
        b[i] = static_cast<std::uint8_t>(fileBytes.at(start + i));
    }
    return Rec::fromBytes(b);
}

inline core::ClientRecord clientAt(const std::string& fileBytes, int n) {
    return recordAt<core::ClientRecord>(fileBytes, n);
}
inline core::JobRecord jobAt(const std::string& fileBytes, int n) {
    return recordAt<core::JobRecord>(fileBytes, n);
}

}  // namespace korvtest
