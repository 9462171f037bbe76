// The sums of courier charges per courier of one day's job file, as the courier report adds
// them up: names compared as their full 15-character fields in upper case, the spelling seen
// first kept, room for 499 couriers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/job_data_file.h"
#include "ledger/courier_file.h"

namespace ledger {

struct CourierSum {
    std::string name;  // 15 characters with their padding, as first seen
    float sum = 0;     // single precision, as the report keeps it
};

class CourierTable {
  public:
    static constexpr std::size_t kCapacity = 499;

    // Adds a charge to the courier's sum, appending the courier when new; false (and no
    // change) when the courier is new and the table is full. A sum beyond the single's range
    // is an Overflow (dos::DosError).
    bool add(std::string_view name, double charge);
    const std::vector<CourierSum>& couriers() const { return couriers_; }

  private:
    // Each spelling met to its entry, so that a name is upper-cased once: open addressing
    // over at least twice as many slots as spellings, keyed on the name's bytes.
    class Spellings {
      public:
        static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
        // The entry of the spelling, or kNone; the hash and the free slot are kept for add.
        std::size_t find(std::string_view name);
        // Adds the spelling that find did not find.
        void add(std::string_view name, std::size_t entry);

      private:
        struct Slot {
            std::uint64_t hash = 0;
            std::size_t name = 0;   // in names_
            std::size_t entry = 0;  // 0: free; else the entry + 1
        };
        void grow();
        std::vector<Slot> slots_ = std::vector<Slot>(1024);
        std::vector<std::string> names_;
        std::uint64_t hash_ = 0;
        std::size_t free_ = 0;
    };
    std::vector<CourierSum> couriers_;
    std::unordered_map<std::string, std::size_t> index_;  // upper-case name to entry
    Spellings spellings_;
    std::string key_;
};

// A line of the report's list: the name, eleven spaces and the sum in "$#####0.00".
std::string courierListLine(const CourierSum& c);

// What building the report found.
struct CourierTally {
    CourierTable table;
    bool tooMany = false;  // a 500th courier was met: the report stops there
};

// Writes Courier.RPT for jobs 1 to count of the file (the courier name, the charge as typed,
// the job number) and tallies the jobs in job order, up to the first courier the table has no
// room for. Once the file is written, rateMissing is called for each tallied job whose courier
// charge reads as 0 (the job that found the table full included), with the courier's
// 15-character name and the job number. The day file is read in large blocks through the
// open file. Failures of the files (and a sum that overflows) throw dos::DosError, before any
// call of rateMissing.
CourierTally buildCourierTally(core::JobDataFile& file, int count,
                               const std::function<void(std::string_view, int)>& rateMissing);

}  // namespace ledger
