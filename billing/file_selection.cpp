// The file selection window: construction, the two openings, the selection list (add and
// remove), Begin, the Move warning and Help.
#include "billing/file_selection.h"

#include <initializer_list>

#include "billing/backup.h"
#include "boxes/help_topic.h"
#include "boxes/messages.h"
#include "core/app_state.h"
#include "core/office_lock.h"
#include "dos/basic.h"
#include "dos/error.h"
#include "dos/filesystem.h"
#include "dos/fs_util.h"
#include "dos/keys.h"

namespace {

constexpr int kBillingMode = 2;
constexpr int kBackupMode = 3;
constexpr int kHelpTopic = 4;  // the file selection's section of KORV.HLP

}  // namespace

Filesel::Filesel() : Form("Filesel", "Billing file Selection", {0, 22, 25, 57}) {
    File1.SetPattern("*.KRV");
    File1.DblClick = [this] { File1_DblClick(); };
    File1.KeyPress = [this](int& key) { File1_KeyPress(key); };
    Rembutton.Click = [this] { Rembutton_Click(); };
    Exitbutton.Click = [this] { Exitbutton_Click(); };
    Beginbutton.Click = [this] { Beginbutton_Click(); };
    Moveopt.Click = [this] { Moveopt_Click(); };
    helpmnu.Click = [this] { helpmnu_Click(); };
}

void Filesel::Form_Load() {
    try {
        File1.SetPath(dos::files().currentDirectory());
    } catch (const dos::DosError&) {
        // An unreadable working directory lists nothing; the window still opens.
    }
    Copyopt.SetEnabled(true);
    Moveopt.SetEnabled(true);
    Copyopt.SetValue(true);
    Moveopt.SetValue(false);
    mobilchoice.SetValue(true);
}

void Filesel::ShowBillingGroup(bool billing) {
    Label2.SetVisible(!billing);
    Drive1.SetVisible(!billing);
    const std::initializer_list<tk::Control*> billingGroup = {&Frame1, &mobilchoice, &Immbilchoice,
                                                              &Bimobilchoice, &Allbillchoice};
    for (tk::Control* c : billingGroup) {
        c->SetVisible(billing);
    }
    Copyopt.SetVisible(!billing);
    Moveopt.SetVisible(!billing);
}

void Filesel::RefreshFiles() {
    try {
        File1.Refresh();
    } catch (const dos::DosError&) {
        // An unreadable directory lists nothing.
    }
    // The cursor on the first file, so that Enter adds the file that shows as marked.
    if (File1.ListCount() > 0 && File1.ListIndex() < 0) {
        File1.SetListIndex(0);
    }
}

void Filesel::OpenForBilling() {
    // The unrated jobs list of an earlier run goes, so that the next run starts it empty.
    if (tk::Form* problems = tk::findForm("Problist")) {
        problems->Unload();
    }
    core::appState().FileSelMode = kBillingMode;
    SetCaption("Billing file Selection");
    ShowBillingGroup(true);
    RefreshFiles();
    Show();
}

void Filesel::OpenForBackup() {
    core::appState().FileSelMode = kBackupMode;
    Copyopt.SetValue(true);
    SetCaption("Backup file Selection");
    ShowBillingGroup(false);
    RefreshFiles();
    Show();
}

std::vector<std::string> Filesel::Selection() const {
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(List1.ListCount()));
    for (int i = 0; i < List1.ListCount(); ++i) {
        names.push_back(List1.List(i));
    }
    return names;
}

billing::BillingType Filesel::ChosenBillingType() const {
    if (Immbilchoice.Value()) {
        return billing::BillingType::Immediate;
    }
    if (Bimobilchoice.Value()) {
        return billing::BillingType::BiMonthly;
    }
    if (Allbillchoice.Value()) {
        return billing::BillingType::All;
    }
    return billing::BillingType::Monthly;
}

void Filesel::ShowFileCount() {
    Numfileslbl.SetCaption(dos::basic::str(List1.ListCount()));
}

void Filesel::File1_DblClick() {
    AddFile();
}

void Filesel::File1_KeyPress(int& key) {
    if (key == dos::key::Enter) {
        AddFile();
    } else if (key == dos::key::Esc) {
        Unload();
    }
}

void Filesel::AddFile() {
    const int mode = core::appState().FileSelMode;
    if (mode != kBillingMode && mode != kBackupMode) {
        return;
    }
    const std::string name = File1.FileName();
    if (name.empty() || !dos::fsutil::isBareDosName(name)) {
        return;  // nothing under the cursor (an empty directory), or no name of this directory
    }
    if (List1.ListCount() > kMaxFiles - 1) {
        tk::MsgBox("Maximum of 31 files already reached", tk::MbOk, "");
        return;
    }
    bool duplicate = false;
    for (int i = 0; i < List1.ListCount(); ++i) {
        List1.SetListIndex(i);
        if (List1.Text() == name) {
            tk::MsgBox(name + " already selected", tk::MbOk, "Duplicate Selection");
            duplicate = true;
        }
    }
    if (duplicate) {
        return;
    }
    List1.AddItem(name);
    ShowFileCount();
    List1.SetListIndex(List1.ListCount() - 1);
}

void Filesel::Rembutton_Click() {
    if (List1.Text().empty()) {
        tk::MsgBox("Please select a file to remove", tk::MbOk, "Message");
        return;
    }
    List1.RemoveItem(List1.ListIndex());
    ShowFileCount();
}

void Filesel::Exitbutton_Click() {
    Unload();
}

void Filesel::Beginbutton_Click() {
    if (List1.ListCount() == 0) {
        tk::MsgBox("Please select files first", tk::MbOk, "");
        return;
    }
    core::AppState& app = core::appState();
    if (app.FileSelMode == kBillingMode) {
        if (RunBillingHook) {
            // The whole office: the run writes the work files and takes the invoice numbers.
            boxes::RunAsOfficeWork(core::OfficeWork::BillingRun, [this] {
                // The run selects each entry as it reads that file.
                RunBillingHook(Selection(), ChosenBillingType(), [this](std::size_t index) {
                    List1.SetListIndex(static_cast<int>(index));
                });
            });
        }
        // Cancelled at the unrated jobs or not, the window stays in billing mode with its
        // list, so that after correcting the jobs the operator only presses Begin again.
    } else if (app.FileSelMode == kBackupMode) {
        // The backup is told the selection, the choice and the drive; the window follows what
        // it reports: the entry being copied selected, a moved file gone from both lists.
        class Progress : public billing::BackupProgress {
          public:
            explicit Progress(Filesel& form) : form_(form) {}
            void handling(std::size_t place) override {
                form_.List1.SetListIndex(static_cast<int>(place));
            }
            void removed(std::size_t place) override {
                form_.List1.RemoveItem(static_cast<int>(place));
                form_.ShowFileCount();
                form_.File1.Refresh();
            }
            void completed() override { form_.ShowFileCount(); }

          private:
            Filesel& form_;
        };
        Progress progress(*this);
        const billing::BackupRequest request{Selection(), Moveopt.Value(), Drive1.Drive()};
        if (request.move) {
            // Moving deletes the job files: no other screen saves into them meanwhile.
            boxes::RunAsOfficeWork(core::OfficeWork::BackupMove,
                                   [&] { billing::RunBackup(request, progress); });
        } else {
            billing::RunBackup(request, progress);
        }
    }
}

void Filesel::Moveopt_Click() {
    tk::beep();
    tk::MsgBox("  NOTE that this option\rwill delete original files\r      after copying", tk::MbOk,
               "WARNING");
    Beginbutton.SetFocus();
}

void Filesel::helpmnu_Click() {
    boxes::ShowHelp(kHelpTopic, "File Error");
}
