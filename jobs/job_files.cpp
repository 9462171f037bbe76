// Load File and Initialize File of the main form's File menu.
#include "jobs/job_files.h"

#include <optional>
#include <string>

#include "boxes/messages.h"
#include "core/app_state.h"
#include "core/job_data_file.h"
#include "core/office_lock.h"
#include "core/program_files.h"
#include "dos/basic.h"
#include "dos/error.h"
#include "dos/filesystem.h"
#include "jobs/file_picker.h"
#include "jobs/main_form.h"

namespace {

// The bare name of a DOS path: the part after its last "\".
std::string bareName(const std::string& path) {
    const std::size_t cut = path.rfind('\\');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Opens path again as the file in use after a failed switch; stays closed when it cannot.
void reopen(const std::string& path) {
    core::JobDataFile& file = core::mainJobFile();
    if (path.empty()) {
        return;
    }
    try {
        file.open(path);
    } catch (const dos::DosError&) {
        file.close();
    }
}

void reportInitializeError(dos::ErrorKind kind) {
    using dos::ErrorKind;
    switch (kind) {
        case ErrorKind::BadFileNameOrNumber:
        case ErrorKind::DeviceIO:
        case ErrorKind::BadFileName:
        case ErrorKind::DeviceUnavailable:
        case ErrorKind::DiskNotReady:
        case ErrorKind::PathFileAccess:
            tk::MsgBox("Error Loading File", tk::MbOk, "Error!");
            break;
        case ErrorKind::DiskFull:
            tk::beep();
            boxes::ShowDiskFull(core::workingDrive());
            break;
        default:
            break;
    }
}

// The screen of a file just opened: empty, at the number of the file's next job.
void startAtNextJob(Korv2& main) {
    core::AppState& app = core::appState();
    app.CurrentJob = static_cast<std::int16_t>(app.JobCount + 1);
    main.Korvnum.SetCaption(dos::basic::str(app.CurrentJob));
    main.FirstShownNumber = 0;
}

}  // namespace

void ShowJobFileCaption(Korv2& main) {
    main.SetCaption("Korvane v1.0   Main    File: " + core::appState().JobFileName.str());
}

bool IsJobFileDateName(std::string_view answer) {
    if (answer.size() > 8 || answer.size() < 6 || answer[2] != '-' || answer[5] != '-') {
        return false;
    }
    if (answer == "." || answer == "..") {
        return false;
    }
    return answer.find_first_of("\\/:") == std::string_view::npos;
}

void LoadJobFile(Korv2& main) {
    core::AppState& app = core::appState();
    app.PickPattern = "*.krv";
    tk::form<Getfile>().ShowModal();

    if (app.PickedFlag == tk::True && core::isProgramFile(app.PickedFile, dos::files().config())) {
        tk::beep();
        tk::MsgBox(bareName(app.PickedFile) + " is one of the program's own files,\r" +
                       "not a job file: it was not loaded",
                   tk::MbOk, "Message");
    } else if (app.PickedFlag == tk::True) {
        // The file stays open by its full path, so that every later save and search goes to
        // the file that was picked, wherever it lies.
        core::JobDataFile& file = core::mainJobFile();
        const std::string previous = file.path();
        std::int16_t count = 0;
        bool opened = false;
        try {
            file.open(app.PickedFile);
            count = file.countWholeRecords();
            opened = true;
        } catch (const dos::DosError& e) {
            file.close();
            boxes::ShowDriveError(e.drive() != 0 ? core::driveText(e.drive())
                                                 : core::driveOfPath(app.PickedFile));
            reopen(previous);  // the file in use stays what it was
        }
        if (opened) {
            app.JobFileName = bareName(app.PickedFile);
            app.JobCount = count;
            startAtNextJob(main);
            main.ClearJobFields();
        }
    }
    ShowJobFileCaption(main);
    tk::unload<Getfile>();
}

void InitializeJobFile(Korv2& main) {
    core::AppState& app = core::appState();
    core::JobDataFile& file = core::mainJobFile();
    const std::string previousPath = file.path();
    const core::FixedText<12> previousName = app.JobFileName;
    const std::int16_t previousCount = app.JobCount;
    bool switched = false;
    try {
        const int go = tk::MsgBox(
            "     This option will create a file YOU\r"
            "    specify if it doesn't already exist\r"
            "see FILES help for more info before proceeding\r"
            "            or Cancel to Quit       ",
            tk::MbOkCancel, "Continue?");
        if (go != tk::IdOk) {
            return;
        }
        const std::string answer =
            tk::InputBox("Please enter file-name\ras a date Formatted as:\rMM-DD-YY",
                         "Initialize Job-Data file", "");
        if (answer.empty()) {
            return;
        }
        if (!IsJobFileDateName(answer)) {
            tk::beep();
            tk::MsgBox("Invalid format", tk::MbOk, "Error!");
            return;
        }
        const std::string name = answer + ".KRV";
        // The whole office: two screens never make one file at once.
        std::optional<core::OfficeWorkLock> office(std::in_place, core::OfficeWork::InitializeFile);
        if (!boxes::OfficeWorkHeld(*office)) {
            return;
        }
        if (dos::files().exists(name)) {
            office.reset();
            tk::beep();
            tk::MsgBox(name + " already exists.", tk::MbOk, "Aborting");
            return;
        }

        main.ClearJobFields();
        app.JobFileName = name;
        ShowJobFileCaption(main);
        app.NewJobFlag = 1;
        switched = true;

        file.close();
        file.open(app.JobFileName.trimmed());  // creates the empty file in the working directory
        app.JobCount = file.count();
        startAtNextJob(main);
        office.reset();  // the file is made: the office is free while the operator reads on
        tk::MsgBox(app.JobFileName.str() + " now initialized and loaded", tk::MbOk, "Message");
    } catch (const dos::DosError& e) {
        file.close();
        reportInitializeError(e.kind());
        // The file that was in use stays in use, so that saving, paging and the search go on
        // working with it.
        reopen(previousPath);
        if (switched) {
            app.JobFileName = previousName;
            app.JobCount = previousCount;
            ShowJobFileCaption(main);
            startAtNextJob(main);
        }
    }
}
