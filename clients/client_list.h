// The "Active Client List": the operator's way into CLIENT.DAT. A search lists the clients
// whose name, phone or number holds the search string, in alphabetical order of name; a pick
// in the list is the selected client (for the client editor's Detail), and a double-click or
// Enter on it takes the client into a new job on the main form. Add opens the client editor
// on the next free number. Shown modeless beside the main form.
//
// Two sizes: 6 rows with the list hidden (nothing listed) and 17 rows with the list shown.
#pragma once

#include <cstdint>

#include "core/client_record.h"
#include "toolkit/toolkit.h"

class Korv1 : public tk::Form {
  public:
    static constexpr int kEmptyHeight = 6;
    static constexpr int kListHeight = 17;

    Korv1();

    tk::CommandButton Searchbutton{
        *this,
        "Searchbutton",
        {.top = 0, .left = 1, .height = 3, .width = 10, .caption = "&Search", .tabIndex = 3}};
    tk::CommandButton Detailbutton{
        *this,
        "Detailbutton",
        {.top = 0, .left = 18, .height = 3, .width = 10, .caption = "&Detail", .tabIndex = 4}};
    tk::CommandButton Addbutton{
        *this,
        "Addbutton",
        {.top = 0, .left = 35, .height = 3, .width = 10, .caption = "&Add", .tabIndex = 5}};
    tk::CommandButton Exitbutton{
        *this,
        "Exitbutton",
        {.top = 0, .left = 52, .height = 3, .width = 10, .caption = "E&Xit", .tabIndex = 6}};
    tk::Label Namelbl{
        *this,
        "Namelbl",
        {.top = 3, .left = 1, .height = 1, .width = 12, .caption = "Name:", .tabIndex = 0}};
    tk::Label Acctlbl{
        *this,
        "Acctlbl",
        {.top = 3, .left = 39, .height = 1, .width = 10, .caption = "Account #:", .tabIndex = 1}};
    tk::Label Label1{
        *this,
        "Label1",
        {.top = 3, .left = 52, .height = 1, .width = 9, .caption = "Client #:", .tabIndex = 7}};
    tk::ListBox Clientlist{
        *this, "Clientlist", {.top = 4, .left = 0, .height = 10, .width = 64, .tabIndex = 2}};

    tk::Menu helpmnu{*this, "helpmnu", "&Help"};
    tk::Menu printmnu{*this, "printmnu", "&Print"};
    tk::Menu clientlistprint{printmnu, "clientlistprint", "Print Client Numbers"};
    tk::Menu Clientsprint{printmnu, "Clientsprint", "Print Client List"};

    // The last client record read (by Select) and its number.
    core::ClientRecord ClientBuffer;
    int BufferClientNo = 0;

    void Form_Load() override;
    void Form_Unload() override;

    // ---- Event handlers. ----
    void Searchbutton_Click();
    void Clientlist_Click();
    void Clientlist_DblClick();
    void Clientlist_KeyPress(int& key);
    void Detailbutton_Click();
    void Addbutton_Click();
    void Exitbutton_Click();
    void helpmnu_Click();
    void clientlistprint_Click();
    void Clientsprint_Click();

    // The window without a list (6 rows) or with its list of matches (17 rows).
    void ShowEmpty();
    void ShowList();

  private:
    // Empties the list (line 0 removed until none is left).
    void EmptyList();
    // Reads client n into ClientBuffer and the selection; false (after telling the operator)
    // on a disk error.
    bool ReadSelected(int n);
    // Choose for the job: takes the selected client into a new job on the main form.
    void ChooseForJob();
};
