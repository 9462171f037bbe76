// The file picker of Load File: a name box, the files of a directory that match a pattern,
// the directory tree and the drives. Shown modally; the caller sets AppState PickPattern (and
// keeps PickedFile from the last choice, the directory the picker opens in). On return
// PickedFlag is -1 and PickedFile the chosen file's full DOS path, or PickedFlag is 0.
#pragma once

#include <string>
#include <string_view>

#include "toolkit/toolkit.h"

// A directory as the picker's label shows it: paths longer than 30 characters become their
// drive and root, "...\" and the last directory name ("C:\...\DATA").
std::string shortDirectoryLabel(std::string_view dosPath);

class Getfile : public tk::Form {
  public:
    Getfile();

    // What the operator touched last.
    enum { TypedName = 0, ClickedFile = 1, ChangedDirectory = 2 };

    tk::Label Label2{
        *this,
        "Label2",
        {.top = 2, .left = 3, .height = 1, .width = 11, .caption = "Filename:", .tabIndex = 1}};
    tk::TextBox Text1{
        *this, "Text1", {.top = 1, .left = 14, .height = 3, .width = 38, .tabIndex = 5}};
    tk::CommandButton Command1{
        *this,
        "Command1",
        {.top = 1, .left = 54, .height = 3, .width = 8, .caption = "OK", .tabIndex = 9}};
    tk::CommandButton Command2{
        *this,
        "Command2",
        {.top = 4, .left = 54, .height = 3, .width = 8, .caption = "Cancel", .tabIndex = 10}};
    tk::Label Label3{
        *this,
        "Label3",
        {.top = 4, .left = 3, .height = 1, .width = 9, .caption = "Files:", .tabIndex = 2}};
    tk::Label Label1{
        *this, "Label1", {.top = 4, .left = 21, .height = 1, .width = 31, .tabIndex = 0}};
    tk::FileListBox File1{
        *this, "File1", {.top = 5, .left = 2, .height = 14, .width = 16, .tabIndex = 6}};
    tk::Label Label4{
        *this,
        "Label4",
        {.top = 6, .left = 21, .height = 1, .width = 17, .caption = "Directories:", .tabIndex = 3}};
    tk::DirListBox Dir1{
        *this, "Dir1", {.top = 7, .left = 19, .height = 12, .width = 27, .tabIndex = 7}};
    tk::Label Label5{
        *this,
        "Label5",
        {.top = 7, .left = 49, .height = 1, .width = 12, .caption = "Drives:", .tabIndex = 4}};
    tk::DriveListBox Drive1{
        *this, "Drive1", {.top = 8, .left = 49, .height = 1, .width = 13, .tabIndex = 8}};

    int PickState = ChangedDirectory;

    void Form_Load() override;

    void Text1_KeyPress(int& key);
    void Text1_Change();
    void File1_Click();
    void File1_DblClick();
    void Dir1_Click();
    void Dir1_Change();
    void Drive1_Change();
    void Command1_Click();
    void Command2_Click();

  private:
    void ShowDirectory();
    // OK after a typed name: a file is taken, anything else moves the lists.
    void TakeTypedName();
    void ReportDriveError(int kind);

    bool applyingTypedName_ = false;   // the name box's text is being given to File1
    bool followingDirectory_ = false;  // the drive list follows the directory list
};
