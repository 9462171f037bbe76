// What the tests of the main form's menus, the file picker and the job search share: the main
// screen with its menu handlers attached, and finding and clicking texts on the screen.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dos/basic.h"
#include "jobs/korv2_menu.h"
#include "korv2_fixture.h"

namespace menutest {

using korv2test::bytesOf;
using korv2test::client;
using korv2test::job;
using korv2test::jobAt;

class MenuTest : public korv2test::Korv2Test {
  protected:
    MenuTest() {
        Korv2::WireMenus = WireKorv2Menus;
        ShowHelpViewer = nullptr;
    }
    ~MenuTest() override {
        Korv2::WireMenus = nullptr;
        ShowHelpViewer = nullptr;
    }

    // The first place (row, column from 1) where text shows, or {0, 0}.
    std::pair<int, int> where(std::string_view text, int fromRow = 1) const {
        for (int r = fromRow; r <= dos::Console::kRows; ++r) {
            const std::size_t c = h.row(r).find(text);
            if (c != std::string::npos) {
                return {r, static_cast<int>(c) + 1};
            }
        }
        return {0, 0};
    }
    void clickText(std::string_view text, int fromRow = 1) {
        const auto [r, c] = where(text, fromRow);
        ASSERT_NE(r, 0) << "not on the screen: " << text << "\n" << h.screenText();
        h.click(r, c);
    }
    void doubleClickText(std::string_view text, int fromRow = 1) {
        const auto [r, c] = where(text, fromRow);
        ASSERT_NE(r, 0) << "not on the screen: " << text << "\n" << h.screenText();
        h.doubleClick(r, c);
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

}  // namespace menutest
