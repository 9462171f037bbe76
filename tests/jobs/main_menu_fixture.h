// What the tests of the main form's menus, the file picker and the job search share: the main
// screen with its menu handlers attached, and finding and clicking texts on the screen.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/menu_wiring.h"
#include "dos/basic.h"
#include "tests/jobs/main_form_fixture.h"

namespace korvtest {

class MenuTest : public korvtest::Korv2Test {
  protected:
    MenuTest() { Korv2::WireMenus = WireKorv2Menus; }
    ~MenuTest() override { Korv2::WireMenus = nullptr; }

    std::pair<int, int> where(std::string_view text, int fromRow = 1) const {
        return h.find(text, fromRow);
    }
    void clickText(std::string_view text, int fromRow = 1) { h.clickText(text, fromRow); }
    void doubleClickText(std::string_view text, int fromRow = 1) {
        h.doubleClickText(text, fromRow);
    }

    // A menu entry chosen from the keyboard: Alt and the title's letter, then the item's.
    void choose(char title, char item = 0) {
        h.press(dos::key::alt(title));
        if (item != 0) {
            h.press(item);
        }
    }

    void writeJobs(std::string_view name, const std::vector<core::JobRecord>& recs) {
        h.dir().write(name, bytesOf(recs));
    }
    // The text of a main form box without its padding.
    static std::string trimmed(const tk::TextBox& box) { return dos::basic::rtrim(box.Text()); }
};

}  // namespace korvtest
