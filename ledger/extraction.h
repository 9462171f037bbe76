// The first half of the billing run: the jobs of the selected day files that the billing type
// takes, written to BILLING.TMP, and the unrated ones among them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ledger {

// The billing type chosen for a run: which jobs it takes.
enum class BillingType { Monthly, Immediate, BiMonthly, All };

// Told the index in the selection of each job file as the run starts reading it.
using FileStarted = std::function<void(std::size_t index)>;

// Whether a run of the billing type takes a job of the billing frequency code: Monthly takes
// code 1, Immediate 2, Bi-Monthly 3, ALL every job (code 0 included).
bool takesJob(BillingType type, std::int16_t billingFrequency);

// A job is unrated when its total charge, read as a number and rounded to a whole number
// (halves to the even neighbour), is below 1: "0.50", "" and "-3" are, "0.51" is not.
bool isUnrated(std::string_view totalCharge);

// The unrated jobs list line of a job: the client name (30), the job date (8), seven blanks
// and the job number with its leading blank.
std::string unratedListLine(std::string_view clientName, std::string_view jobDate,
                            long long jobNumber);

struct Extraction {
    long long jobs = 0;                // lines written to BILLING.TMP
    std::vector<std::string> unrated;  // the unrated jobs list, in the order of the file
};

// Writes BILLING.TMP anew with a BillingEntry for every job of the selected files (in
// selection order, then job order) that the billing type takes; the new file replaces the old
// one only when it is whole. A listed file that no longer exists contributes no jobs and is
// not created. Failures throw dos::DosError; the old BILLING.TMP then stays as it was. fileStarted
// (when set) is told each file's index first.
Extraction extractJobs(const std::vector<std::string>& selection, BillingType type,
                       const FileStarted& fileStarted = {});

}  // namespace ledger
