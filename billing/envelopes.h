// Invoicing > Print Envelopes: one envelope for each client of the last billing run, in the
// order of the invoices, addressed from the client's first line of BILLING.TMP; the operator
// is asked for each client and replaces the envelope after each one.
#pragma once

namespace billing {

// The whole run, every question and message included.
void PrintEnvelopes();

}  // namespace billing
