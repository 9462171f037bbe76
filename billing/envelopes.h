// Invoicing > Print Envelopes: one envelope for each client of the last billing run, in the
// order of the invoices, addressed from the client's first line of BILLING.TMP; the operator
// is asked for each client and replaces the envelope after each one.
#pragma once

#include <string>
#include <vector>

#include "billing/report_files.h"

namespace billing {

// The printed lines of one envelope (19 lines).
std::vector<std::string> envelopeLines(const reports::BilledClient& client);

// The whole run, every question and message included.
void PrintEnvelopes();

}  // namespace billing
