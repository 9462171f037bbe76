// The "Client Input" window: a new client (add mode, opened by the client list's Add on the
// next free number, and staying open for the next one after each save) or an existing one
// (edit mode, opened by Detail on the selected client, with Remove). It writes single
// records of CLIENT.DAT at the number it shows.
#pragma once

#include <cstddef>
#include <optional>

#include "core/client_record.h"
#include "toolkit/toolkit.h"

class Krvinp : public tk::Form {
  public:
    Krvinp();

    tk::Label Custnamelbl{
        *this,
        "Custnamelbl",
        {.top = 1, .left = 12, .height = 1, .width = 5, .caption = "Name:", .tabIndex = 0}};
    tk::Label Custaddrlbl{
        *this,
        "Custaddrlbl",
        {.top = 2, .left = 9, .height = 1, .width = 8, .caption = "Address:", .tabIndex = 1}};
    tk::Label Ctylbl{*this,
                     "Ctylbl",
                     {.top = 3,
                      .left = 2,
                      .height = 1,
                      .width = 15,
                      .caption = "City/State/ZIP:",
                      .tabIndex = 2}};
    tk::Label Phonelbl{*this,
                       "Phonelbl",
                       {.top = 4,
                        .left = 1,
                        .height = 1,
                        .width = 16,
                        .caption = "Phone#(Account):",
                        .tabIndex = 3}};
    tk::Label Contlbl{
        *this,
        "Contlbl",
        {.top = 5, .left = 9, .height = 1, .width = 9, .caption = "Contact:", .tabIndex = 4}};
    tk::TextBox Namebox{
        *this, "Namebox", {.top = 1, .left = 18, .height = 1, .width = 33, .tabIndex = 5}};
    tk::TextBox Addrbox{
        *this, "Addrbox", {.top = 2, .left = 18, .height = 1, .width = 33, .tabIndex = 6}};
    tk::TextBox Ctybox{
        *this, "Ctybox", {.top = 3, .left = 18, .height = 1, .width = 33, .tabIndex = 7}};
    tk::TextBox Phonebox{
        *this, "Phonebox", {.top = 4, .left = 18, .height = 1, .width = 18, .tabIndex = 8}};
    tk::TextBox Ctcbox{
        *this, "Ctcbox", {.top = 5, .left = 18, .height = 1, .width = 23, .tabIndex = 9}};
    tk::Frame Frame1{*this,
                     "Frame1",
                     {.top = 6,
                      .left = 0,
                      .height = 3,
                      .width = 55,
                      .caption = "Billing Frequency",
                      .tabIndex = 10}};
    tk::OptionButton Billmo{
        *this,
        "Billmo",
        {.top = 7, .left = 2, .height = 1, .width = 12, .caption = "Monthly", .tabIndex = 11}};
    tk::OptionButton Billimm{
        *this,
        "Billimm",
        {.top = 7, .left = 19, .height = 1, .width = 15, .caption = "Immediate", .tabIndex = 12}};
    tk::OptionButton billbi{
        *this,
        "billbi",
        {.top = 7, .left = 38, .height = 1, .width = 15, .caption = "Bi-Monthly", .tabIndex = 13}};
    tk::CommandButton Rembutton{
        *this,
        "Rembutton",
        {.top = 9, .left = 24, .height = 3, .width = 10, .caption = "&Remove", .tabIndex = 16}};
    tk::CommandButton Savebutton{
        *this,
        "Savebutton",
        {.top = 9, .left = 34, .height = 3, .width = 11, .caption = "S&Ave", .tabIndex = 14}};
    tk::CommandButton Exitbutton{
        *this,
        "Exitbutton",
        {.top = 9, .left = 45, .height = 3, .width = 10, .caption = "E&Xit", .tabIndex = 15}};
    tk::Label Label1{
        *this,
        "Label1",
        {.top = 9, .left = 1, .height = 1, .width = 9, .caption = "Client #:", .tabIndex = 17}};
    // The number of the client the window works on (the main form has a text box of the same
    // name).
    tk::Label Clientnobox{
        *this, "Clientnobox", {.top = 9, .left = 10, .height = 1, .width = 12, .tabIndex = 18}};

    // The client Detail opened, as the file held it then (or as this window last saved it).
    std::optional<core::ClientRecord> ShownClient;

    void Form_Load() override;
    void Form_Unload() override;

    // ---- Event handlers. ----
    void Namebox_KeyPress(int& key);
    void Addrbox_KeyPress(int& key);
    void Ctybox_KeyPress(int& key);
    void Phonebox_KeyPress(int& key);
    void Ctcbox_KeyPress(int& key);
    void Billmo_KeyPress(int& key) { BillingOption_KeyPress(key); }
    void Billimm_KeyPress(int& key) { BillingOption_KeyPress(key); }
    void billbi_KeyPress(int& key) { BillingOption_KeyPress(key); }
    void Savebutton_Click();
    void Rembutton_Click();
    void Exitbutton_Click();

    // Empties the five text boxes.
    void EmptyBoxes();
    // Puts a client record into the boxes and the billing choice (the stored version, after
    // the operator chose not to save over another screen's change).
    void ShowClient(const core::ClientRecord& rec);

  private:
    // A text box's key rule: the lowest refused code, the longest text, the beep.
    struct FieldRule {
        int lowestRefused;
        std::size_t limit;
        bool beep;
    };
    // Enter on any of the three billing options: it moves on and asks to save.
    void BillingOption_KeyPress(int& key);
    static void ApplyLimit(const tk::TextBox& box, const FieldRule& rule, int& key);
    // Enter in the contact box or on an option button: "Save client record ?".
    void AskToSave();
    // The billing code of the option button that is on; 0 when none is.
    int BillingChoice() const;
};
