// The billing run that Begin starts on the file selection in billing mode: the jobs of the
// selected day files into BILLING.TMP, the unrated jobs list, then one numbered invoice per
// client on the printer and a summary line per invoice in BILLING.RPT.
#pragma once

#include <string>
#include <vector>

#include "ledger/extraction.h"

namespace billing {

// The billing type chosen on the file selection: which jobs a run takes.
using BillingType = ledger::BillingType;

// Told the index in the selection of each job file as the run starts reading it (the file
// selection highlights that entry, so a failure leaves the failing file selected).
using FileStarted = ledger::FileStarted;

// Runs the billing over the selected job files (bare names relative to the working
// directory, in selection order). Every failure is reported to the operator inside. A cancel
// at the unrated jobs list ends the run before any invoice; the selection's mode stays.
void RunBilling(const std::vector<std::string>& selection, BillingType type,
                const FileStarted& fileStarted = {});

}  // namespace billing
