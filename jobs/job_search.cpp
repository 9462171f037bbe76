// The job search: its load, starting a search, the steps through the jobs, the jump to a job
// number and showing a hit on the main form.
#include "jobs/job_search.h"

#include "boxes/messages.h"
#include "core/app_state.h"
#include "core/job_data_file.h"
#include "dos/basic.h"
#include "dos/error.h"
#include "jobs/main_form.h"

namespace {

void reportReadError(const core::JobDataFile& file) {
    // A file never opened by a path is looked for on the current drive.
    boxes::ShowDriveError(core::driveOfPath(file.path()));
}

}  // namespace

Jobsrch::Jobsrch() : Form("Jobsrch", "Job Data Search", {14, 0, 9, 32}) {
    Exitburron.SetCancel(true);  // Esc anywhere on the search closes it
    List1.DblClick = [this] { List1_DblClick(); };
    List1.KeyPress = [this](int& key) { List1_KeyPress(key); };
    Nextbutton.Click = [this] { Nextbutton_Click(); };
    Exitburron.Click = [this] { Exitburron_Click(); };
}

void Jobsrch::Form_Load() {
    for (std::string_view name : kFieldNames) {
        List1.AddItem(std::string(name));
    }
    List1.SetListIndex(0);
}

void Jobsrch::List1_DblClick() {
    StartSearch();
}

void Jobsrch::List1_KeyPress(int& key) {
    if (key == dos::key::Esc) {
        key = 0;
        Unload();
    } else if (key == dos::key::Enter) {
        key = dos::key::Tab;
        StartSearch();
    }
}

void Jobsrch::StartSearch() {
    core::AppState& app = core::appState();
    app.SearchPos = 0;
    steps_ = {};
    Nextbutton.SetEnabled(true);

    app.SearchText =
        tk::InputBox("Please input search-string:", "Job Record Search", app.SearchText);
    if (app.SearchText.empty()) {
        return;
    }

    if (List1.ListIndex() != 0) {
        // Reopened by the path it was loaded from, so that a file picked in another
        // directory is the one searched.
        core::JobDataFile& file = core::mainJobFile();
        try {
            file.open(file.path().empty() ? app.JobFileName.trimmed() : file.path());
        } catch (const dos::DosError&) {
            file.close();
            reportReadError(file);
            return;
        }
        Nextbutton_Click();
        return;
    }

    double n = 0;
    try {
        n = dos::basic::roundHalfEven(dos::basic::val(app.SearchText));
    } catch (const dos::DosError&) {
        n = 0;  // a number beyond any job number
    }
    if (n > app.JobCount || n <= 0) {
        tk::MsgBox("No such record", tk::MbOk, "Out of Range");
        return;
    }
    const int job = static_cast<int>(n);
    if (!tk::form<Korv2>().EnsureJobFileOpen() || !ReadJob(job)) {
        return;
    }
    Nextbutton.SetEnabled(false);
    ShowFound(job);
}

void Jobsrch::Nextbutton_Click() {
    core::AppState& app = core::appState();
    if (!tk::form<Korv2>().EnsureJobFileOpen()) {
        return;
    }
    const std::string s = dos::basic::upper(app.SearchText);
    core::JobDataFile& file = core::mainJobFile();
    try {
        if (steps_.next(file, app.SearchPos, app.JobCount, List1.ListIndex(), s, buffer_)) {
            ShowFound(app.SearchPos);
            return;
        }
    } catch (const dos::DosError&) {
        // The failed job was not looked at: the next step tries it again.
        file.close();
        reportReadError(file);
        return;
    }
    tk::MsgBox("No more matches found", tk::MbOk, "Done");
    app.SearchPos = 0;
}

bool Jobsrch::ReadJob(int n) {
    core::JobDataFile& file = core::mainJobFile();
    try {
        file.read(n, buffer_);
        return true;
    } catch (const dos::DosError&) {
        file.close();
        reportReadError(file);
        return false;
    }
}

void Jobsrch::ShowFound(int n) {
    core::AppState& app = core::appState();
    Korv2& main = tk::form<Korv2>();
    app.CurrentJob = static_cast<std::int16_t>(n);
    main.Korvnum.SetCaption(dos::basic::str(n));
    main.JobBuffer = buffer_;
    main.ShowJob();
}

void Jobsrch::Exitburron_Click() {
    Unload();
}
