// The invoices of a billing run as the operator sees them: the core's invoice run
// (ledger/invoice_run.h) with the questions asked in message boxes and the sheets printed on
// the port of AppState PrinterPort, then its closing message.
#pragma once

namespace billing {

// The run, then "No Account data in selected file(s)", the totals ("Billing Data"), or the
// message of a failure.
void PrintInvoices();

}  // namespace billing
