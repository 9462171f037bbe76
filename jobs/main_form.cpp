// The main job screen: construction and load.
#include "jobs/main_form.h"

#include "boxes/messages.h"
#include "core/app_state.h"
#include "core/job_data_file.h"
#include "core/office_lock.h"
#include "dos/basic.h"
#include "dos/clock.h"
#include "dos/console.h"
#include "dos/error.h"

Korv2::Korv2()
    : Form("Korv2", "Korvane v1.0  MAIN", {0, 0, 25, 80}),
      // The typing limits of the boxes are those of the job screen, not the record widths: Via
      // (23), BillNo (31), Memo (40) and POD (37) stop one or two characters short of their
      // fields, and RefJob takes 14 for a field of 13 (the last is cut when saved).
      fields_{{
          {&destnamebox, 30, &destaddrbox, false},
          {&destaddrbox, 30, &destctybox, false},
          {&destctybox, 30, &Callernamebox, false},
          {&Callernamebox, 18, &pcsbox, false},
          {&pcsbox, 8, &Weightbox, false},
          {&Weightbox, 8, &ALbox, false},
          {&ALbox, 22, &ETAbox, false},
          {&ETAbox, 7, &airbillbox, false},
          {&airbillbox, 30, &jobnobox, false},
          {&jobnobox, 14, &Memobox, false},
          {&Memobox, 38, &Courbox, false},
          {&Courbox, 15, &PODbox, false},
          {&PODbox, 36, &Airchgbox, false},
          {&Airchgbox, 8, &couchgbox, true},
          {&couchgbox, 8, &Ag2chgbox, true},
          {&Ag2chgbox, 8, &Totchgbox, true},
          {&Totchgbox, 8, nullptr, true},
      }} {
    Clientnobox.SetBorder(true);
    Airchgbox.SetBorder(true);
    Totchgbox.SetBorder(true);
    Memobox.SetMultiLine(true);

    Nextbutton.Click = [this] { Nextbutton_Click(); };
    Backbutton.Click = [this] { Backbutton_Click(); };
    Newjobbutton.Click = [this] { Newjobbutton_Click(); };
    Savebutton.Click = [this] { Savebutton_Click(); };
    Clientnobox.KeyPress = [this](int& key) { Clientnobox_KeyPress(key); };
    destnamebox.KeyPress = [this](int& key) { destnamebox_KeyPress(key); };
    Totchgbox.KeyPress = [this](int& key) { Totchgbox_KeyPress(key); };
    for (const JobField& field : fields_) {
        if (field.box != &destnamebox && field.box != &Totchgbox) {
            const JobField* f = &field;
            field.box->KeyPress = [this, f](int& key) { JobField_KeyPress(*f, key); };
        }
    }

    // Until the job menus attach the full Exit, File > Exit ends the program.
    exitmnu.Click = [] { tk::end(); };
    if (WireMenus) {
        WireMenus(*this);
    }
}

void Korv2::Form_Load() {
    core::AppState& app = core::appState();
    SetWindowState(tk::Maximized);

    tk::Scheme& scheme = tk::screen();
    scheme.menuSelectedForeColor = 14;
    scheme.menuForeColor = 1;
    scheme.titleBarForeColor = 15;
    scheme.menuBackColor = 7;
    scheme.titleBarBackColor = 5;

    app.JobFileName = core::jobFileNameFor(dos::now());
    SetCaption("Korvane v1.0   Main    File: " + app.JobFileName.str());
    app.NewJobFlag = 1;

    core::JobDataFile& file = core::mainJobFile();
    try {
        file.open(app.JobFileName.trimmed());
        app.JobCount = file.count();
    } catch (const dos::DosError& e) {
        // Without the day's file no job can be taken: say why and end the run.
        file.close();
        tk::MsgBox("Cannot open the job file " + app.JobFileName.trimmed() + "\r" +
                       dos::errorText(e.kind()) + " - korvane ends",
                   tk::MbOk, "Error!");
        tk::end(1);
        return;
    }
    app.CurrentJob = static_cast<std::int16_t>(app.JobCount + 1);
    Korvnum.SetCaption(dos::basic::str(app.CurrentJob));
    // Before each key or click: what other screens saved meanwhile (one look at the file's
    // length; nothing at all while the operator does nothing).
    tk::setBeforeEvent([this] { FollowJobFile(); });
    FollowJobFile();
}

void Korv2::Form_Unload() {
    tk::setBeforeEvent(nullptr);
    dos::console().watch(-1);
}

void Korv2::FollowJobFile() {
    core::Office* const office = core::office();
    if (office == nullptr) {
        return;  // alone in the directory: the file changes only through this screen
    }
    core::JobDataFile& file = core::mainJobFile();
    core::AppState& app = core::appState();
    std::int16_t count = 0;
    try {
        if (!file.isOpen()) {
            return;
        }
        const std::filesystem::path& host = file.records().hostPath();
        office->markJobFileInUse(host);
        // Woken by a change while the operator does nothing (a local file): the wait for
        // input ends and this runs again.
        jobFileWatch_.watch(host);
        jobFileWatch_.drain();
        dos::console().watch(jobFileWatch_.descriptor());
        count = file.countWholeRecords();
    } catch (const dos::DosError&) {
        return;
    }
    if (count <= app.JobCount) {
        return;
    }
    app.JobCount = count;
    if (app.NewJobFlag == 1 && app.CurrentJob <= count) {
        if (FirstShownNumber == 0) {
            FirstShownNumber = app.CurrentJob;
        }
        app.CurrentJob = static_cast<std::int16_t>(count + 1);
        Korvnum.SetCaption(dos::basic::str(app.CurrentJob));
    }
}

bool Korv2::EnsureJobFileOpen() {
    core::JobDataFile& file = core::mainJobFile();
    if (file.isOpen()) {
        return true;
    }
    const core::AppState& app = core::appState();
    try {
        file.open(file.path().empty() ? app.JobFileName.trimmed() : file.path());
        return true;
    } catch (const dos::DosError&) {
        file.close();
        boxes::ShowDriveError(core::workingDrive());
        return false;
    }
}
