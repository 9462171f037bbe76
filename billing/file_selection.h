// The file selection window: the operator double-clicks day files (*.KRV of the working
// directory) into a list of at most 31, then Begin starts the billing run over them (billing
// mode, with a billing type) or backs them up to another drive (backup mode, Copy or Move).
// One window serves both modes; the mode decides which group shows at the right. Modeless;
// the list lasts while the window stays loaded.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "billing/billing_run.h"
#include "toolkit/toolkit.h"

class Filesel : public tk::Form {
  public:
    // The selection list holds at most this many files.
    static constexpr int kMaxFiles = 31;

    Filesel();

    // The billing run Begin starts in billing mode (tests replace it).
    static inline std::function<void(const std::vector<std::string>&, billing::BillingType,
                                     const billing::FileStarted&)>
        RunBillingHook = billing::RunBilling;

    tk::Label Label3{
        *this,
        "Label3",
        {.top = 0, .left = 0, .height = 1, .width = 21, .caption = "Double-Click", .tabIndex = 10}};
    tk::Label Label4{
        *this,
        "Label4",
        {.top = 1, .left = 4, .height = 1, .width = 12, .caption = "to Select", .tabIndex = 11}};
    tk::Label Label5{*this,
                     "Label5",
                     {.top = 3,
                      .left = 0,
                      .height = 1,
                      .width = 20,
                      .caption = "[ESC] or EXit",
                      .tabIndex = 12}};
    tk::Label Label6{
        *this,
        "Label6",
        {.top = 4, .left = 4, .height = 1, .width = 12, .caption = "To Quit", .tabIndex = 13}};
    tk::FileListBox File1{
        *this, "File1", {.top = 5, .left = 1, .height = 17, .width = 18, .tabIndex = 0}};
    tk::Label Numfileslbl{
        *this,
        "Numfileslbl",
        {.top = 1, .left = 20, .height = 1, .width = 6, .caption = "", .tabIndex = 6}};
    tk::Label Label1{
        *this,
        "Label1",
        {.top = 1, .left = 26, .height = 1, .width = 11, .caption = "Files", .tabIndex = 7}};
    tk::ListBox List1{
        *this, "List1", {.top = 2, .left = 20, .height = 20, .width = 17, .tabIndex = 1}};

    // Billing mode.
    tk::Frame Frame1{*this,
                     "Frame1",
                     {.top = 1,
                      .left = 37,
                      .height = 12,
                      .width = 17,
                      .caption = "Billing Type",
                      .tabIndex = 5}};
    tk::OptionButton mobilchoice{
        *this,
        "mobilchoice",
        {.top = 3, .left = 39, .height = 1, .width = 12, .caption = "Monthly", .tabIndex = 14}};
    tk::OptionButton Immbilchoice{
        *this,
        "Immbilchoice",
        {.top = 5, .left = 39, .height = 1, .width = 14, .caption = "Immediate", .tabIndex = 16}};
    tk::OptionButton Bimobilchoice{
        *this,
        "Bimobilchoice",
        {.top = 7, .left = 39, .height = 1, .width = 14, .caption = "Bi-Monthly", .tabIndex = 15}};
    tk::OptionButton Allbillchoice{
        *this,
        "Allbillchoice",
        {.top = 10, .left = 39, .height = 1, .width = 11, .caption = "ALL", .tabIndex = 17}};

    // Backup mode. Copy and Move stand where the billing frame is, so an unseen frame of their
    // own keeps them a group apart from the billing types.
    tk::Frame Copymoveframe{
        *this, "Copymoveframe", {.top = 4, .left = 39, .height = 3, .width = 12, .visible = false}};
    tk::OptionButton Copyopt{
        *this,
        "Copyopt",
        {.top = 4, .left = 39, .height = 1, .width = 12, .caption = "Copy", .tabIndex = 18}};
    tk::OptionButton Moveopt{
        *this,
        "Moveopt",
        {.top = 6, .left = 39, .height = 1, .width = 12, .caption = "Move", .tabIndex = 19}};
    tk::Label Label2{
        *this,
        "Label2",
        {.top = 8, .left = 39, .height = 1, .width = 12, .caption = "Target Drive", .tabIndex = 9}};
    tk::DriveListBox Drive1{
        *this, "Drive1", {.top = 9, .left = 39, .height = 1, .width = 12, .tabIndex = 8}};

    tk::CommandButton Beginbutton{
        *this,
        "Beginbutton",
        {.top = 13, .left = 40, .height = 3, .width = 11, .caption = "&Begin", .tabIndex = 2}};
    tk::CommandButton Rembutton{
        *this,
        "Rembutton",
        {.top = 16, .left = 40, .height = 3, .width = 11, .caption = "&Remove", .tabIndex = 4}};
    tk::CommandButton Exitbutton{
        *this,
        "Exitbutton",
        {.top = 19, .left = 40, .height = 3, .width = 11, .caption = "E&Xit", .tabIndex = 3}};

    tk::Menu helpmnu{*this, "helpmnu", "&Help"};

    void Form_Load() override;

    // The two ways the window opens; the list, the billing type and the drive are kept.
    void OpenForBilling();
    void OpenForBackup();

    // The selection list's names, first to last.
    std::vector<std::string> Selection() const;
    // The billing type of the four option buttons.
    billing::BillingType ChosenBillingType() const;
    // Writes the list's count into Numfileslbl (" 3").
    void ShowFileCount();

    // ---- Event handlers. ----
    void File1_DblClick();
    void File1_KeyPress(int& key);
    void Rembutton_Click();
    void Exitbutton_Click();
    void Beginbutton_Click();
    void Moveopt_Click();
    void helpmnu_Click();

  private:
    // Adds the file under the cursor of File1 to the list.
    void AddFile();
    // Shows the group of one mode and hides the other's.
    void ShowBillingGroup(bool billing);
    // Reads the working directory again, so that a day file made since shows.
    void RefreshFiles();
};
