#include "jobs/job_finder.h"

#include <array>
#include <bit>
#include <cstdint>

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

// The largest read of a step: a step through the whole file reads it in a few blocks.
constexpr std::size_t kBlockBytes = 1 << 20;

// Whether the text field at hand holds the search text (upper-cased): a field of 8 to 64
// bytes marked where it stands, a shorter one compared place by place.
bool fieldHolds(const dos::scan::UpperNeedle& upper, std::string_view field) {
    if (field.size() < 8 || field.size() > dos::scan::UpperNeedle::kWindow || upper.size() == 0 ||
        upper.never()) {
        return upper.in(field);
    }
    for (std::uint64_t places = upper.places(upper.marks(field.data(), field.size()), field.size());
         places != 0; places &= places - 1) {
        if (upper.standsAt(field.data() + std::countr_zero(places))) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool JobSteps::next(core::JobDataFile& file, std::int16_t& pos, int last, int index,
                    std::string_view needle, core::JobRecord& out) {
    const bool textField = index >= 1 && index < kClientNumberIndex;
    const dos::scan::UpperNeedle upper(needle);
    const std::size_t firstBlock =
        lastLooked_ > 0 ? lastLooked_ * JobRecord::kSize : dos::RecordReader::kFirstBlockBytes;
    core::RecordScan<JobRecord> scan(file, pos + 1, last, kBlockBytes, firstBlock);
    const int from = pos;
    while (scan.next()) {
        bool hit = false;
        if (textField) {
            hit = fieldHolds(upper, scan.text(kTextFields[static_cast<std::size_t>(index)]));
        } else if (index == kClientNumberIndex) {
            hit = upper.in(dos::basic::str(scan.value<&JobRecord::ClientNumber>()));
        }
        pos = static_cast<std::int16_t>(scan.number());
        if (hit) {
            out = scan.record();
            lastLooked_ = static_cast<std::size_t>(pos - from);
            return true;
        }
    }
    lastLooked_ = 0;
    return false;
}

bool findNextJob(core::JobDataFile& file, std::int16_t& pos, int last, int index,
                 std::string_view needle, core::JobRecord& out) {
    JobSteps steps;
    return steps.next(file, pos, last, index, needle, out);
}

}  // namespace jobs
