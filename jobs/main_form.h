// The main job screen: the operator takes down each delivery job phoned in, one job per
// screen, saves it into the job file of the day and pages through the stored jobs. The hub of
// korvane: the menu bar reaches every other form, and some of them write into its controls
// (by the names below), so the controls and the shared routines are public.
//
// Working states (AppState NewJobFlag, CurrentJob, and the lock of Clientnobox):
//   new job, no client:       NewJobFlag 1, CurrentJob = JobCount + 1, Clientnobox unlocked
//   new job, client accepted: NewJobFlag 1, CurrentJob = JobCount + 1, Clientnobox locked
//   stored job shown:         NewJobFlag 0, CurrentJob 1 .. JobCount,  Clientnobox locked
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "boxes/form_links.h"
#include "core/client_record.h"

#include "core/job_data_file.h"
#include "core/job_record.h"
#include "dos/file_watch.h"
#include "toolkit/toolkit.h"

class Korv2 : public tk::Form, public boxes::MainScreen {
  public:
    Korv2();
    // Run at the end of construction, so that the menu handlers can be attached to the menus
    // declared below. The job menus set it.
    static inline std::function<void(Korv2&)> WireMenus;

    // ---- Controls, in the order of the form's design. ----
    tk::Label Label1{*this,
                     "Label1",
                     {.top = 0,
                      .left = 0,
                      .height = 1,
                      .width = 13,
                      .caption = " Client Name:",
                      .tabIndex = 21}};
    tk::Label Label2{
        *this,
        "Label2",
        {.top = 2, .left = 0, .height = 1, .width = 13, .caption = " Address    :", .tabIndex = 0}};
    tk::Label Clientname{
        *this,
        "Clientname",
        {.top = 0, .left = 13, .height = 1, .width = 26, .caption = "", .tabIndex = 22}};
    tk::Label Clientaddress{
        *this,
        "Clientaddress",
        {.top = 2, .left = 13, .height = 1, .width = 36, .caption = "", .tabIndex = 23}};
    tk::Label Ctystatezip{*this,
                          "Ctystatezip",
                          {.top = 0,
                           .left = 39,
                           .height = 1,
                           .width = 16,
                           .caption = " City/State/ZIP:",
                           .tabIndex = 24}};
    tk::Label Callername{
        *this,
        "Callername",
        {.top = 4, .left = 49, .height = 1, .width = 8, .caption = " Caller:", .tabIndex = 25}};
    tk::Label Clientcty{
        *this,
        "Clientcty",
        {.top = 0, .left = 55, .height = 1, .width = 23, .caption = "", .tabIndex = 26}};
    tk::TextBox Callernamebox{
        *this,
        "Callernamebox",
        {.top = 4, .left = 57, .height = 1, .width = 21, .caption = "", .tabIndex = 5}};
    tk::Label Label3{*this,
                     "Label3",
                     {.top = 4,
                      .left = 0,
                      .height = 1,
                      .width = 16,
                      .caption = " To (Company)  :",
                      .tabIndex = 27}};
    tk::Label Label4{*this,
                     "Label4",
                     {.top = 5,
                      .left = 0,
                      .height = 1,
                      .width = 16,
                      .caption = " Dest. Address :",
                      .tabIndex = 28}};
    tk::Label Label5{*this,
                     "Label5",
                     {.top = 6,
                      .left = 0,
                      .height = 1,
                      .width = 16,
                      .caption = " City/State/ZIP:",
                      .tabIndex = 29}};
    tk::Label Label6{*this,
                     "Label6",
                     {.top = 9,
                      .left = 0,
                      .height = 1,
                      .width = 16,
                      .caption = " Courier       :",
                      .tabIndex = 30}};
    tk::TextBox destnamebox{
        *this,
        "destnamebox",
        {.top = 4, .left = 16, .height = 1, .width = 33, .caption = "", .tabIndex = 2}};
    tk::TextBox destaddrbox{
        *this,
        "destaddrbox",
        {.top = 5, .left = 16, .height = 1, .width = 33, .caption = "", .tabIndex = 3}};
    tk::TextBox destctybox{
        *this,
        "destctybox",
        {.top = 6, .left = 16, .height = 1, .width = 33, .caption = "", .tabIndex = 4}};
    tk::TextBox Courbox{
        *this,
        "Courbox",
        {.top = 9, .left = 16, .height = 1, .width = 16, .caption = "", .tabIndex = 13}};
    tk::Label clnumlbl{
        *this,
        "clnumlbl",
        {.top = 2, .left = 49, .height = 1, .width = 9, .caption = " Client#:", .tabIndex = 31}};
    tk::TextBox Clientnobox{
        *this,
        "Clientnobox",
        {.top = 1, .left = 58, .height = 3, .width = 20, .caption = "", .tabIndex = 1}};
    tk::Label Label7{
        *this,
        "Label7",
        {.top = 5, .left = 49, .height = 1, .width = 8, .caption = " Pieces:", .tabIndex = 32}};
    tk::Label Label8{
        *this,
        "Label8",
        {.top = 6, .left = 49, .height = 1, .width = 8, .caption = " Weight:", .tabIndex = 33}};
    tk::TextBox pcsbox{
        *this,
        "pcsbox",
        {.top = 5, .left = 57, .height = 1, .width = 21, .caption = "", .tabIndex = 6}};
    tk::TextBox Weightbox{
        *this,
        "Weightbox",
        {.top = 6, .left = 57, .height = 1, .width = 21, .caption = "", .tabIndex = 7}};
    tk::Label Label9{
        *this,
        "Label9",
        {.top = 8, .left = 49, .height = 1, .width = 7, .caption = " Memo:", .tabIndex = 34}};
    tk::TextBox Memobox{
        *this,
        "Memobox",
        {.top = 7, .left = 56, .height = 4, .width = 22, .caption = "", .tabIndex = 12}};
    tk::Label Label10{
        *this,
        "Label10",
        {.top = 9, .left = 32, .height = 1, .width = 8, .caption = "Ref/Job:", .tabIndex = 35}};
    tk::TextBox jobnobox{
        *this,
        "jobnobox",
        {.top = 9, .left = 40, .height = 1, .width = 15, .caption = "", .tabIndex = 11}};
    tk::TextBox airbillbox{
        *this,
        "airbillbox",
        {.top = 8, .left = 16, .height = 1, .width = 33, .caption = "", .tabIndex = 10}};
    tk::Label Label11{*this,
                      "Label11",
                      {.top = 8,
                       .left = 0,
                       .height = 1,
                       .width = 16,
                       .caption = " Bill#(Bus/Air):",
                       .tabIndex = 36}};
    tk::Label Label12{*this,
                      "Label12",
                      {.top = 10,
                       .left = 0,
                       .height = 1,
                       .width = 16,
                       .caption = " P.O.D.        :",
                       .tabIndex = 37}};
    tk::TextBox PODbox{
        *this,
        "PODbox",
        {.top = 10, .left = 16, .height = 1, .width = 39, .caption = "", .tabIndex = 14}};
    tk::Frame Frame1{
        *this,
        "Frame1",
        {.top = 12, .left = 0, .height = 5, .width = 78, .caption = "Charges", .tabIndex = 38}};
    tk::Label Label13{
        *this,
        "Label13",
        {.top = 14, .left = 1, .height = 1, .width = 10, .caption = "Airline: $", .tabIndex = 39}};
    tk::Label Label14{
        *this,
        "Label14",
        {.top = 13, .left = 27, .height = 1, .width = 10, .caption = "Courier :$", .tabIndex = 40}};
    tk::Label Label15{
        *this,
        "Label15",
        {.top = 15, .left = 27, .height = 1, .width = 10, .caption = "Agent(s):$", .tabIndex = 41}};
    tk::Label Label16{
        *this,
        "Label16",
        {.top = 14, .left = 51, .height = 1, .width = 8, .caption = "Total: $", .tabIndex = 42}};
    tk::TextBox Airchgbox{
        *this,
        "Airchgbox",
        {.top = 13, .left = 11, .height = 3, .width = 15, .caption = "", .tabIndex = 15}};
    tk::TextBox Totchgbox{
        *this,
        "Totchgbox",
        {.top = 13, .left = 59, .height = 3, .width = 17, .caption = "", .tabIndex = 18}};
    tk::TextBox couchgbox{
        *this,
        "couchgbox",
        {.top = 13, .left = 37, .height = 1, .width = 13, .caption = "", .tabIndex = 16}};
    tk::TextBox Ag2chgbox{
        *this,
        "Ag2chgbox",
        {.top = 15, .left = 37, .height = 1, .width = 13, .caption = "", .tabIndex = 17}};
    tk::Label Label17{
        *this,
        "Label17",
        {.top = 11, .left = 56, .height = 1, .width = 12, .caption = " Tracer #:", .tabIndex = 43}};
    tk::Label Korvnum{
        *this,
        "Korvnum",
        {.top = 11, .left = 67, .height = 1, .width = 11, .caption = "", .tabIndex = 46}};
    tk::Label Label18{*this,
                      "Label18",
                      {.top = 7,
                       .left = 0,
                       .height = 1,
                       .width = 16,
                       .caption = " VIA (A/L FLT) :",
                       .tabIndex = 44}};
    tk::TextBox ALbox{
        *this,
        "ALbox",
        {.top = 7, .left = 16, .height = 1, .width = 25, .caption = "", .tabIndex = 8}};
    tk::Label Label19{
        *this,
        "Label19",
        {.top = 7, .left = 41, .height = 1, .width = 5, .caption = " ETA:", .tabIndex = 45}};
    tk::TextBox ETAbox{
        *this,
        "ETAbox",
        {.top = 7, .left = 46, .height = 1, .width = 9, .caption = "", .tabIndex = 9}};
    tk::CommandButton Backbutton{
        *this,
        "Backbutton",
        {.top = 18, .left = 11, .height = 3, .width = 11, .caption = "<< &Back", .tabIndex = 48}};
    tk::CommandButton Searchbutton{
        *this,
        "Searchbutton",
        {.top = 18, .left = 0, .height = 3, .width = 11, .caption = "&Search", .tabIndex = 47}};
    tk::CommandButton Savebutton{
        *this,
        "Savebutton",
        {.top = 18, .left = 67, .height = 3, .width = 11, .caption = "S&Ave", .tabIndex = 20}};
    tk::CommandButton Newjobbutton{
        *this,
        "Newjobbutton",
        {.top = 18, .left = 56, .height = 3, .width = 11, .caption = "New &Job", .tabIndex = 19}};
    tk::CommandButton Nextbutton{
        *this,
        "Nextbutton",
        {.top = 18, .left = 22, .height = 3, .width = 11, .caption = "&Next >>", .tabIndex = 49}};
    // The client's billing frequency code as text with a leading blank, for the save.
    tk::Label Billinglbl{*this,
                         "Billinglbl",
                         {.top = 1,
                          .left = 13,
                          .height = 1,
                          .width = 9,
                          .caption = "",
                          .tabIndex = 50,
                          .visible = false}};
    // The company banner at the foot; shown once the company name is known.
    tk::Label Label20{*this,
                      "Label20",
                      {.top = 21,
                       .left = 0,
                       .height = 1,
                       .width = 77,
                       .caption = "Label20",
                       .tabIndex = 51,
                       .visible = false}};

    // ---- The menu bar (its handlers live with the job menus, see WireMenus). ----
    tk::Menu filemnu{*this, "filemnu", "&File"};
    tk::Menu acctchoice{filemnu, "acctchoice", "Accounts"};
    tk::Menu printjobmnu{filemnu, "printjobmnu", "Print This Job"};
    tk::Menu loadmnu{filemnu, "loadmnu", "Load File"};
    tk::Menu initfilemnu{filemnu, "initfilemnu", "Initialize File"};
    tk::Menu sep{filemnu, "sep", "-"};
    tk::Menu exitmnu{filemnu, "exitmnu", "E&Xit"};
    tk::Menu invmnu{*this, "invmnu", "&Invoicing"};
    tk::Menu selfiles{invmnu, "selfiles", "Select Files"};
    tk::Menu printenvmnu{invmnu, "printenvmnu", "Print Envelopes"};
    tk::Menu backupmnu{*this, "backupmnu", "Bac&Kup"};
    tk::Menu buselect{backupmnu, "buselect", "Select Files"};
    tk::Menu reportmnu{*this, "reportmnu", "&Reports"};
    tk::Menu billrept{reportmnu, "billrept", "Billing"};
    tk::Menu Courreport{reportmnu, "Courreport", "Courier"};
    tk::Menu helpmnuchoice{*this, "helpmnuchoice", "&Help"};
    tk::Menu Maingenhelp{helpmnuchoice, "Maingenhelp", "General"};
    tk::Menu jobinphlp{helpmnuchoice, "jobinphlp", "Job Input"};
    tk::Menu repthelp{helpmnuchoice, "repthelp", "Report Help"};
    tk::Menu filehlpmnu{helpmnuchoice, "filehlpmnu", "File Help"};
    tk::Menu utilmnu{*this, "utilmnu", "&Utility"};
    tk::Menu comprmnu{utilmnu, "comprmnu", "Compress Datafile"};
    tk::Menu setupmnu{utilmnu, "setupmnu", "Setup"};
    tk::Menu calcmnu{*this, "calcmnu", "&Calculator"};
    tk::Menu calmnu{*this, "calmnu", "Calen&Dar"};

    // The form's job record buffer: ShowJob puts it on the screen, SaveJob fills it.
    core::JobRecord JobBuffer;
    // The stored job on the screen as the file held it when shown (or last saved from here):
    // a rewrite asks first when another screen has changed it since.
    std::optional<core::JobRecord> StoredJob;
    // The Tracer # the new job on the screen showed before other screens' saves moved it on
    // (0 while they have not): the number the operator may have read out.
    int FirstShownNumber = 0;

    // ---- Routines shared with the other job forms and menus. ----
    // Puts JobBuffer on the screen and leaves new-job mode (a save now rewrites the job).
    void ShowJob();
    // Empties the seventeen job fields, Clientnobox and the three client labels.
    void ClearJobFields();
    // New Job: empties the screen, unlocks Clientnobox and starts job JobCount + 1 (or warns
    // when the day is full).
    void StartNewJob();
    // Save: checks the entries and writes the job; errors are reported and change nothing.
    void SaveJob();
    // The job file in use, reopened when an earlier failure left it closed. False (after
    // telling the operator) when it cannot be opened.
    bool EnsureJobFileOpen();
    // Other screens' saves: JobCount follows the job file in use as it grows, and the number
    // of a new job on the screen with it. Only while other screens may share the file.
    void FollowJobFile();
    // Whether the screen holds work a save would keep: a new job with anything typed, or a
    // stored job whose fields differ from the file's.
    bool HasUnsavedJob();

    void Form_Load() override;
    void Form_Unload() override;

    // ---- What the other forms ask of the main job screen (boxes::MainScreen). ----
    void TakeClientIntoNewJob(const core::ClientRecord& rec, int clientNo) override;
    void SetCompanyName(const std::string& companyName) override;
    void ShowCompanyBanner() override;
    void WarnJobLimit() override;
    void Activate() override { SetFocus(); }
    void FollowClientRenumbering(const std::function<int(int)>& newNumberOf) override;

    // ---- Event handlers. ----
    void Nextbutton_Click();
    void Backbutton_Click();
    void Newjobbutton_Click() { StartNewJob(); }
    void Savebutton_Click() { SaveJob(); }
    void Clientnobox_KeyPress(int& key);
    void destnamebox_KeyPress(int& key);
    void Totchgbox_KeyPress(int& key);

  private:
    // A job field's key rule: its limit, the field Enter moves to, the comma refusal.
    struct JobField {
        tk::TextBox* box;
        int limit;
        tk::TextBox* next;  // nullptr for Totchgbox, whose Enter asks to save
        bool charge;
    };
    void JobField_KeyPress(const JobField& field, int& key);
    // The part of the key rule after its special first steps: Enter and the length limit.
    void EnterAndLength(const JobField& field, int& key);
    const JobField& fieldOf(const tk::TextBox& box) const;

    // The seventeen job boxes paired with their record fields, in Enter order.
    template <class Rec, class F>
    void visitJobBoxes(Rec& rec, F&& f);

    // Takes the live client the look-up found into the new job.
    void AcceptClient(const core::ClientRecord& rec);
    void ClearClient();
    void ReportSaveError(int kind);
    // The two ways a save writes: a new job, numbered under the file's lock, and a stored one.
    bool SaveNewJob(core::JobDataFile& file, const core::JobRecord& rec);
    bool SaveStoredJob(core::JobDataFile& file, const core::JobRecord& rec);

    std::array<JobField, 17> fields_;
    // The job file in use, watched so that an idle screen shows other screens' saves.
    dos::FileWatch jobFileWatch_;
};

template <class Rec, class F>
void Korv2::visitJobBoxes(Rec& rec, F&& f) {
    f(destnamebox, rec.DestName);
    f(destaddrbox, rec.DestAddress);
    f(destctybox, rec.DestCity);
    f(Callernamebox, rec.Caller);
    f(pcsbox, rec.Pieces);
    f(Weightbox, rec.Weight);
    f(ALbox, rec.Via);
    f(ETAbox, rec.ETA);
    f(airbillbox, rec.BillNo);
    f(jobnobox, rec.RefJob);
    f(Memobox, rec.Memo);
    f(Courbox, rec.Courier);
    f(PODbox, rec.POD);
    f(Airchgbox, rec.AirlineCharge);
    f(couchgbox, rec.CourierCharge);
    f(Ag2chgbox, rec.AgentCharge);
    f(Totchgbox, rec.TotalCharge);
}
