// Small data files for the export tests, made to the stored layouts: client and job records
// byte by byte, the billing work files through the program's own item writer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/client_record.h"
#include "core/job_record.h"
#include "dos/textfile.h"

namespace exporttest {

inline std::string bytesOf(const auto& rec) {
    const auto b = rec.toBytes();
    return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

inline std::string client(std::string_view name, std::string_view phone, std::int16_t billing,
                          std::string_view address = "1 Main St",
                          std::string_view city = "Springfield IL 62701",
                          std::string_view contact = "Ann") {
    core::ClientRecord r;
    r.Name = name;
    r.Address = address;
    r.City = city;
    r.Phone = phone;
    r.Contact = contact;
    r.BillingFrequency = billing;
    return bytesOf(r);
}

inline std::string vacantClient() {
    return bytesOf(core::ClientRecord::vacant());
}

inline std::string job(std::string_view clientName, std::string_view dest, std::string_view total,
                       std::int16_t clientNo = 1, std::string_view courier = "Smith") {
    core::JobRecord r;
    r.ClientName = clientName;
    r.ClientAddress = "1 Main St";
    r.ClientCity = "Springfield";
    r.DestName = dest;
    r.Caller = "Bob";
    r.Pieces = "2";
    r.Weight = "10";
    r.RefJob = "R-7";
    r.Courier = courier;
    r.AirlineCharge = "";
    r.CourierCharge = "12.5";
    r.AgentCharge = "0";
    r.TotalCharge = total;
    r.ClientNumber = clientNo;
    r.BillingFrequency = 1;
    return bytesOf(r);
}

// A line of BILLING.TMP: eleven items, the texts quoted with their padding.
inline std::string billingLine(std::string_view name, std::string_view total, int jobNo) {
    dos::TextWriter w;
    w.textItem(core::FixedText<30>(name).view())
        .textItem(core::FixedText<30>("1 Main St").view())
        .textItem(core::FixedText<30>("Springfield").view())
        .textItem(core::FixedText<30>("Acme Freight").view())
        .textItem(core::FixedText<13>("R-7").view())
        .textItem(core::FixedText<8>("").view())
        .textItem(core::FixedText<8>("12.5").view())
        .textItem(core::FixedText<8>("0").view())
        .textItem(core::FixedText<8>(total).view())
        .textItem("05-01-95")
        .integerItem(jobNo)
        .endItems();
    return w.bytes();
}

// A line of BILLING.RPT: name, the four sums as plain decimal text, the date, the number.
inline std::string invoiceLine(std::string_view name, std::string_view total, long long number) {
    dos::TextWriter w;
    w.textItem(core::FixedText<30>(name).view());
    std::string line = w.bytes() + "," + std::string(total) + ",1.5,12.5,0";
    dos::TextWriter rest;
    rest.textItem("05-01-1995").integerItem(number).endItems();
    return line + "," + rest.bytes();
}

}  // namespace exporttest
