// What the tests of the utilities share: the main screen with its menus and the utilities
// connected, the operator's menu choices, and finding texts on the screen.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "app/form_links.h"
#include "app/menu_wiring.h"
#include "app/startup.h"
#include "boxes/form_links.h"
#include "core/app_state.h"
#include "core/job_data_file.h"
#include "dos/faults.h"
#include "dos/keys.h"
#include "jobs/main_form.h"
#include "tests/support/harness.h"
#include "tests/support/program_state.h"

namespace korvtest {

class UtilitiesTest : public ::testing::Test {
  protected:
    UtilitiesTest() { app::connectForms(); }
    ~UtilitiesTest() override { app::disconnectForms(); }

    core::AppState& app() { return core::appState(); }

    // The main screen, as the operator has it after the About box.
    void showMain() { h.show<Korv2>(); }

    // A menu entry chosen from the keyboard: Alt and the title's letter, then the item's.
    void choose(char title, char item = 0) {
        h.press(dos::key::alt(title));
        if (item != 0) {
            h.press(item);
        }
    }

    std::pair<int, int> where(std::string_view text, int fromRow = 1) const {
        return h.find(text, fromRow);
    }
    void clickText(std::string_view text, int fromRow = 1) { h.clickText(text, fromRow); }

    // Answers the open message box with a key and returns what it said.
    tk::Dialog answer(int key = dos::key::Enter) {
        EXPECT_TRUE(h.openMessage().has_value()) << h.screenText();
        tk::Dialog d = h.openMessage().value_or(tk::Dialog{});
        h.press(key);
        return d;
    }

    korvtest::Harness h;
    korvtest::ProgramState state_;
};

}  // namespace korvtest
