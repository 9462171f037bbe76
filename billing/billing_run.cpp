// The billing run: the taken jobs of the selected day files into BILLING.TMP under the
// Please Wait window, the unrated jobs list, then the invoices.
#include "billing/billing_run.h"

#include "billing/extraction.h"
#include "billing/invoices.h"
#include "billing/run_errors.h"
#include "billing/unrated_list.h"
#include "boxes/please_wait.h"
#include "dos/error.h"
#include "toolkit/toolkit.h"

namespace billing {

namespace {

void showWorking() {
    Waitfr& w = tk::form<Waitfr>();
    w.Label1.SetVisible(true);
    w.Label2.SetVisible(false);
    w.Label3.SetVisible(false);
    boxes::showWaitWindow();
}

// Shows the unrated jobs modally; true when the operator cancelled the run there.
bool runCancelledAtUnratedList(std::vector<std::string> lines) {
    tk::unload<Problist>();  // a list left from before starts empty
    Problist& list = tk::form<Problist>();
    for (std::string& line : lines) {
        list.List1.AddItem(std::move(line));
    }
    bool cancelled = false;
    list.RunCancelled = [&cancelled] { cancelled = true; };
    list.ShowModal();
    return cancelled;
}

}  // namespace

void RunBilling(const std::vector<std::string>& selection, BillingType type,
                const FileStarted& fileStarted) {
    showWorking();
    Extraction jobs;
    try {
        jobs = extractJobs(selection, type, fileStarted);
    } catch (const dos::DosError& e) {
        tk::unload<Waitfr>();
        reportRunFileError(e);
        return;
    }
    if (!jobs.unrated.empty() && runCancelledAtUnratedList(std::move(jobs.unrated))) {
        tk::unload<Waitfr>();
        return;
    }
    tk::unload<Waitfr>();
    PrintInvoices();
}

}  // namespace billing
