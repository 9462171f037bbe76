// The main form's menu bar: Print This Job, the help entries, Exit, Accounts, the job file
// commands, the file selection of Invoicing and Backup, the compression of the client file and
// the printed reports of billing.
#include "app/menu_wiring.h"

#include <string_view>

#include "billing/billing_menu.h"
#include "billing/reports_menu.h"
#include "boxes/form_links.h"
#include "boxes/help_topic.h"
#include "boxes/messages.h"
#include "clients/compression.h"
#include "core/app_state.h"
#include "core/office_lock.h"
#include "dos/console.h"
#include "dos/error.h"
#include "jobs/job_files.h"
#include "jobs/job_search.h"
#include "jobs/main_form.h"
#include "toolkit/toolkit.h"
#include "utilities/utility_forms.h"

namespace {

// The forms Exit unloads first, in this order; any other loaded form follows.
constexpr std::string_view kExitOrder[] = {"Filesel", "Calendar", "Korv1",   "Krvinp", "frmCalc",
                                           "Jobsrch", "Docs",     "Courrpt", "Korv2"};

}  // namespace

void PrintThisJob(Korv2& main) {
    try {
        boxes::SelectPrinterPort();
        main.PrintForm();
    } catch (const dos::DosError& e) {
        if (core::isPrinterFailure(e.kind())) {
            boxes::ShowPrinterNotReady();
        }
    }
}

void ExitMenu(Korv2& main) {
    if (main.HasUnsavedJob()) {
        const int answer =
            tk::MsgBox("The job on the screen is not saved.\rSave it before leaving?",
                       tk::MbYesNoCancel, "Exit");
        if (answer == tk::IdCancel) {
            return;
        }
        if (answer == tk::IdYes) {
            main.SaveJob();
            if (main.HasUnsavedJob()) {
                return;  // refused or failed: the job stays on the screen
            }
        }
    }
    ExitKorvane();
}

void ExitKorvane() {
    for (std::string_view name : kExitOrder) {
        if (tk::Form* f = tk::findForm(name)) {
            f->Unload();
        }
    }
    for (tk::Form* f : tk::loadedForms()) {
        f->Unload();
    }
    dos::Console& con = dos::console();
    con.clear(dos::Cell{' ', 7, 0, false});
    con.showCursor(true);
    con.present();
    tk::end(0);
}

void WireKorv2Menus(Korv2& main) {
    main.Searchbutton.Click = [] { tk::form<Jobsrch>().Show(); };

    // File
    main.acctchoice.Click = [&main] {
        main.StartNewJob();
        if (boxes::links().showClientList) {
            boxes::links().showClientList();  // the active client list, beside the main form
        }
    };
    main.printjobmnu.Click = [&main] { PrintThisJob(main); };
    main.loadmnu.Click = [&main] { LoadJobFile(main); };
    main.initfilemnu.Click = [&main] { InitializeJobFile(main); };
    main.exitmnu.Click = [&main] { ExitMenu(main); };

    // Help
    main.Maingenhelp.Click = [] { boxes::ShowHelp(1, "Error!"); };
    main.jobinphlp.Click = [] { boxes::ShowHelp(2, "Error!"); };
    main.repthelp.Click = [] { boxes::ShowHelp(6, "Error!"); };
    main.filehlpmnu.Click = [] { boxes::ShowHelp(7, "Error!"); };

    // Utility, Calculator, Calendar
    main.setupmnu.Click = utilities::ShowSetup;
    main.calcmnu.Click = utilities::ShowCalculator;
    main.calmnu.Click = utilities::ShowCalendar;
    main.comprmnu.Click = clients::CompressDatafile;

    // Invoicing and Backup > Select Files: the file selection in billing or backup mode.
    main.selfiles.Click = billing::ShowBillingSelection;
    main.buselect.Click = billing::ShowBackupSelection;

    // Invoicing > Print Envelopes, Reports > Billing and Courier: the printed reports of billing.
    // They read the work files of the last billing run (the courier report the job file in
    // use) while no other screen's billing run or backup changes them.
    main.printenvmnu.Click = [] {
        boxes::RunAsOfficeWork(core::OfficeWork::Envelopes, billing::PrintEnvelopes);
    };
    main.billrept.Click = [] {
        boxes::RunAsOfficeWork(core::OfficeWork::BillingReport, billing::PrintBillingReport);
    };
    main.Courreport.Click = [] {
        boxes::RunAsOfficeWork(core::OfficeWork::CourierReport, billing::ShowCourierReport);
    };
}
