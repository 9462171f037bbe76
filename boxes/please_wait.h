// The "Please Wait" window, shown while a long piece of work reads the client file (the client
// search, the choice of a new client number, the compression, the billing run). No buttons:
// whoever shows it unloads it. Label2 and Label3 carry progress counts for the works that
// report them.
#pragma once

#include <chrono>

#include "core/file_lock.h"
#include "toolkit/toolkit.h"

class Waitfr : public tk::Form {
  public:
    Waitfr();

    tk::Label Label1{*this,
                     "Label1",
                     {.top = 2, .left = 5, .height = 1, .width = 17, .caption = "Working . . ."}};
    tk::Label Label2{
        *this, "Label2", {.top = 1, .left = 2, .height = 1, .width = 21, .visible = false}};
    tk::Label Label3{
        *this, "Label3", {.top = 3, .left = 2, .height = 1, .width = 21, .visible = false}};

    void Form_Load() override;
};

namespace boxes {

// Shows Waitfr (loading it) and draws the screen at once, since the work that follows keeps
// the event loop from drawing until it ends.
void showWaitWindow();

// A wait for another screen's lock as the operator sees it: after half a second the Please Wait
// window (unless one is already up), and Esc gives the wait up. The program installs it with
// setLockWait.
class PleaseWaitLockWait : public core::LockWait {
  public:
    static constexpr std::chrono::milliseconds kShowAfter{500};

    bool keepWaiting(std::chrono::milliseconds waited) override;
    void waitEnded() override;

  private:
    bool shown_ = false;
};

}  // namespace boxes
