#include "jobs/job_finder.h"

#include <array>

#include "core/record_scan.h"
#include "dos/basic.h"
#include "dos/scan_text.h"

namespace jobs {

namespace {

using core::JobRecord;
using core::layout::fieldOf;
using core::layout::FieldSpan;

// Field spans by list index; {0, 0} where the entry is not a text field.
constexpr std::array<FieldSpan, 20> kTextFields = {
    FieldSpan{0, 0},
    fieldOf(&JobRecord::DestName),
    fieldOf(&JobRecord::DestAddress),
    fieldOf(&JobRecord::DestCity),
    fieldOf(&JobRecord::Caller),
    fieldOf(&JobRecord::Pieces),
    fieldOf(&JobRecord::Weight),
    fieldOf(&JobRecord::Via),
    fieldOf(&JobRecord::ETA),
    fieldOf(&JobRecord::BillNo),
    fieldOf(&JobRecord::RefJob),
    fieldOf(&JobRecord::Memo),
    fieldOf(&JobRecord::Courier),
    fieldOf(&JobRecord::POD),
    fieldOf(&JobRecord::AirlineCharge),
    fieldOf(&JobRecord::CourierCharge),
    fieldOf(&JobRecord::AgentCharge),
    fieldOf(&JobRecord::TotalCharge),
    fieldOf(&JobRecord::ClientName),
    FieldSpan{0, 0},
};
constexpr int kClientNumberIndex = 19;

}  // namespace

bool findNextJob(core::JobDataFile& file, std::int16_t& pos, int last, int index,
                 std::string_view needle, core::JobRecord& out) {
    const bool textField = index >= 1 && index < kClientNumberIndex;
    const dos::scan::UpperNeedle upper(needle);
    core::RecordScan<JobRecord> scan(file, pos + 1, last);
    while (scan.next()) {
        bool hit = false;
        if (textField) {
            hit = upper.in(scan.text(kTextFields[static_cast<std::size_t>(index)]));
        } else if (index == kClientNumberIndex) {
            hit = upper.in(dos::basic::str(scan.value<&JobRecord::ClientNumber>()));
        }
        pos = static_cast<std::int16_t>(scan.number());
        if (hit) {
            out = scan.record();
            return true;
        }
    }
    return false;
}

}  // namespace jobs
