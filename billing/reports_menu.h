// The entries of the main form's menus that print the reports of billing and show the courier
// sums: Reports > Billing (billrept), Invoicing > Print Envelopes (printenvmnu) and
// Reports > Courier (Courreport).
#pragma once

namespace billing {

void PrintBillingReport();  // Reports > Billing
void PrintEnvelopes();      // Invoicing > Print Envelopes
void ShowCourierReport();   // Reports > Courier

}  // namespace billing
