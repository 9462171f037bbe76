// The job search beside the main form: the operator picks a field, types a search text and
// steps with Next >> through the jobs of the file in use whose field holds that text, case
// ignored; each hit is shown on the main form as a stored job. "Tracer #" jumps straight to a
// job number. Modeless: the shown job can be corrected and saved between two steps.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/job_record.h"
#include "jobs/job_finder.h"
#include "toolkit/toolkit.h"

class Jobsrch : public tk::Form {
  public:
    Jobsrch();

    // The fields offered, in list order; entry 0 is the job number itself.
    static constexpr std::array<std::string_view, 20> kFieldNames = {
        "Tracer #",    "To (Company)",   "Dest. Address", "City/State/Zip",
        "Caller",      "Pieces",         "Weight",        "VIA (A/L FLT)",
        "ETA",         "Bill#(Bus/Air)", "Ref/Job ",      "Memo",
        "Courier Nm.", "P.O.D.",         "Airline",       "Courier Amt.",
        "Agent(s)$",   "Total Amt.",     "Client Name",   "Client Number"};

    tk::ListBox List1{
        *this, "List1", {.top = 1, .left = 0, .height = 6, .width = 18, .tabIndex = 0}};
    tk::Label Label1{*this,
                     "Label1",
                     {.top = 0,
                      .left = 1,
                      .height = 1,
                      .width = 23,
                      .caption = "Select search field",
                      .tabIndex = 1}};
    tk::CommandButton Nextbutton{
        *this,
        "Nextbutton",
        {.top = 1, .left = 18, .height = 3, .width = 11, .caption = "&Next >>", .tabIndex = 2}};
    tk::CommandButton Exitburron{
        *this,
        "Exitburron",
        {.top = 4, .left = 18, .height = 3, .width = 11, .caption = "E&Xit", .tabIndex = 3}};

    void Form_Load() override;

    void List1_DblClick();
    void List1_KeyPress(int& key);
    void Nextbutton_Click();
    void Exitburron_Click();

  private:
    // Asks for the search text and takes the first step (or the jump to a job number).
    void StartSearch();
    // Reads job n of the file in use into the search's buffer; false after telling the
    // operator of a disk error.
    bool ReadJob(int n);
    // Puts the search's buffer on the main form as its stored job n.
    void ShowFound(int n);

    core::JobRecord buffer_;
    jobs::JobSteps steps_;  // the steps of the search under way
};
