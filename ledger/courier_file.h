// Courier.RPT, the courier report's work file: one CourierEntry per job of the day file, in
// job order: the courier (15 characters with their padding) and the courier charge (the 8
// characters as typed), both quoted, and the job number. Lines follow the item rule of
// ledger/work_items.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ledger {

inline constexpr std::string_view kCourierWorkFile = "Courier.RPT";

struct CourierEntry {
    std::string Courier;  // 15
    std::string Charge;   // 8, as typed
    std::int32_t JobNumber = 0;
};

// The line of an entry, CR LF included, appended to out.
void writeCourierEntry(std::string& out, std::string_view courier, std::string_view charge,
                       int jobNumber);
// The entry of one line (without its line end); fewer than three items throw CutEntry.
CourierEntry readCourierEntry(std::string_view line);

}  // namespace ledger
