// The main job screen: saving the job on the screen into the job file in use.
#include <algorithm>
#include <optional>
#include <string>
#include <type_traits>

#include "boxes/messages.h"
#include "core/app_state.h"
#include "core/job_data_file.h"
#include "core/office_lock.h"
#include "core/shared_saves.h"
#include "dos/basic.h"
#include "dos/error.h"
#include "jobs/main_form.h"

namespace {

// A client number as typed for a save without an accepted client: not above the client count,
// and at least 1 once rounded to a whole number (2.6 is client 3); 0, negative numbers and
// text that is no number are refused.
bool isClientNumber(double n, int count) {
    return n <= count && dos::basic::roundHalfEven(n) >= 1;
}

// The number a box's text reads as; 0 for a number too large for any (VAL's overflow), which
// no check takes for a client.
double numberIn(const std::string& text) {
    try {
        return dos::basic::val(text);
    } catch (const dos::DosError&) {
        return 0;
    }
}

// A number read from a label or box, rounded into 16 bits (0 when it does not fit).
std::int16_t recordNumber(const std::string& text) {
    const double value = dos::basic::roundHalfEven(numberIn(text));
    if (value < -32768 || value > 32767) {
        return 0;
    }
    return static_cast<std::int16_t>(value);
}

}  // namespace

void Korv2::SaveJob() {
    core::AppState& app = core::appState();
    // Empty means no text at all: a destination of blanks (a stored job's padding) is kept.
    if (destnamebox.Text().empty()) {
        tk::MsgBox("Destination Name field cannot be blank\r  Press New Job button to start over",
                   tk::MbOk, "Cannot Save");
        destnamebox.SetFocus();
        return;
    }
    if (Clientnobox.Enabled()) {
        // No client accepted for this new job: the typed number must name a client.
        const std::string& typed = Clientnobox.Text();
        if (typed.empty() || !isClientNumber(numberIn(typed), app.ClientCount)) {
            tk::MsgBox("Invalid Client Number, Input\rclient # or go to Accounts", tk::MbOk, "");
            return;
        }
    } else if (Clientnobox.Text().empty()) {
        tk::MsgBox("Input client data first or go to Accounts", tk::MbOk, "");
        return;
    }
    if (app.CurrentJob > core::kJobLimit) {
        WarnJobLimit();  // the job stays on the screen, nothing is written
        return;
    }

    core::JobRecord& rec = JobBuffer;
    rec.ClientName = Clientname.Caption();
    rec.ClientAddress = Clientaddress.Caption();
    rec.ClientCity = Clientcty.Caption();
    visitJobBoxes(rec, [](tk::TextBox& box, auto& field) { field = box.Text(); });
    rec.ClientNumber = recordNumber(Clientnobox.Text());
    rec.BillingFrequency = recordNumber(Billinglbl.Caption());

    core::JobDataFile& file = core::mainJobFile();
    try {
        file.open(file.path().empty() ? app.JobFileName.trimmed() : file.path());
        if (app.NewJobFlag == 1) {
            SaveNewJob(file, rec);
        } else {
            SaveStoredJob(file, rec);
        }
    } catch (const dos::DosError& e) {
        file.close();
        ReportSaveError(e.code());
    }
}

bool Korv2::SaveNewJob(core::JobDataFile& file, const core::JobRecord& rec) {
    core::AppState& app = core::appState();
    const int expected = app.CurrentJob;
    // The number is the one after the file's last job, read again under the file's lock: the
    // one shown, unless the file holds more whole jobs than this screen knows of (another
    // screen has saved since).
    const int known = app.JobCount;
    const core::SaveOutcome saved =
        core::saveNewRecord<core::JobRecord>(file, rec, [expected, known](core::JobDataFile& f) {
            const int whole = core::office() == nullptr ? 0 : f.countWholeRecords();
            const int next = whole > known ? whole + 1 : expected;
            return next <= core::kJobLimit ? next : 0;
        });
    switch (saved.result) {
        case core::SaveResult::Saved:
            break;
        case core::SaveResult::Full:
            FollowJobFile();
            WarnJobLimit();  // the job stays on the screen, nothing is written
            return false;
        case core::SaveResult::Busy:
        case core::SaveResult::GivenUp:
        case core::SaveResult::Changed:
            boxes::ShowOfficeBusy(saved.busy);
            return false;
    }
    // The number the operator saw for this job: the one on the screen, or the one it showed
    // before other screens' saves moved it on.
    const int shown =
        FirstShownNumber > 0 && FirstShownNumber < saved.number ? FirstShownNumber : expected;
    StartNewJob();
    app.JobCount = static_cast<std::int16_t>(std::max<int>(saved.number, app.JobCount));
    app.CurrentJob = static_cast<std::int16_t>(app.JobCount + 1);
    Korvnum.SetCaption(dos::basic::str(app.CurrentJob));
    if (saved.number != shown) {
        const std::string first =
            saved.number == shown + 1
                ? "another screen saved job " + std::to_string(shown) + " first"
                : "other screens saved jobs " + std::to_string(shown) + " to " +
                      std::to_string(saved.number - 1) + " first";
        tk::MsgBox("Saved as job " + std::to_string(saved.number) + ": " + first, tk::MbOk,
                   "Message");
    }
    return true;
}

bool Korv2::SaveStoredJob(core::JobDataFile& file, const core::JobRecord& rec) {
    core::AppState& app = core::appState();
    const int n = app.CurrentJob;
    // Alone in the directory nothing but this screen changes the job.
    const std::optional<core::JobRecord> shown =
        core::office() != nullptr ? StoredJob : std::nullopt;
    core::JobRecord onDisk;
    core::SaveOutcome saved = core::rewriteRecord(file, n, rec, shown, onDisk);
    if (saved.result == core::SaveResult::Changed) {
        const int answer = tk::MsgBox("Job " + std::to_string(n) +
                                          " was changed on another screen since you opened "
                                          "it.\rSave your version over it?",
                                      tk::MbYesNo, "Message");
        if (answer != tk::IdYes) {
            JobBuffer = onDisk;  // the stored version, as the other screen saved it
            ShowJob();
            return false;
        }
        saved = core::rewriteRecord(file, n, rec, std::optional<core::JobRecord>{}, onDisk);
    }
    if (saved.result != core::SaveResult::Saved) {
        boxes::ShowOfficeBusy(saved.busy);
        return false;
    }
    StoredJob = rec;
    return true;
}

void Korv2::ReportSaveError(int kind) {
    using dos::ErrorKind;
    switch (static_cast<ErrorKind>(kind)) {
        case ErrorKind::DiskFull:
            tk::beep();
            boxes::ShowDiskFull(core::workingDrive());
            break;
        default:
            // Device I/O, bad name, device unavailable, disk not ready, and every other kind
            // (a write-protected or read-only job file among them): a job that was not
            // written must never look saved, and a rewritten stored job stays on the screen
            // either way.
            boxes::ShowDriveError(core::workingDrive());
            break;
    }
}

bool Korv2::HasUnsavedJob() {
    const core::AppState& app = core::appState();
    const bool storedShown =
        app.NewJobFlag == 0 && app.CurrentJob >= 1 && app.CurrentJob <= app.JobCount;
    bool unsaved = false;
    if (storedShown) {
        visitJobBoxes(JobBuffer, [&unsaved](tk::TextBox& box, const auto& field) {
            std::remove_cvref_t<decltype(field)> typed;
            typed = box.Text();
            unsaved = unsaved || !(typed == field);
        });
        return unsaved;
    }
    unsaved = !Clientnobox.Text().empty();
    for (const JobField& field : fields_) {
        unsaved = unsaved || !field.box->Text().empty();
    }
    return unsaved;
}
