// The billing run that Begin starts on the file selection in billing mode: the jobs of the
// selected day files into BILLING.TMP, the unrated jobs list, then one numbered invoice per
// client on the printer and a summary line per invoice in BILLING.RPT.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace billing {

// The billing type chosen on the file selection: which jobs a run takes.
enum class BillingType { Monthly, Immediate, BiMonthly, All };

// Told the index in the selection of each job file as the run starts reading it (the file
// selection highlights that entry, so a failure leaves the failing file selected).
using FileStarted = std::function<void(std::size_t index)>;

// Runs the billing over the selected job files (bare names relative to the working
// directory, in selection order). Every failure is reported to the operator inside. When the
// operator cancels at the unrated jobs list, AppState FileSelMode is 0 on return.
void RunBilling(const std::vector<std::string>& selection, BillingType type,
                const FileStarted& fileStarted = {});

}  // namespace billing
