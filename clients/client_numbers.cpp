/*
 * Carries the number changes of a compression into the application state and the open editor,
 * client list and main form. followRenumbering is the entry point, and old numbers go through
 * Renumbering::map, where 0 means the client has no place in the new file. CLIENT.DAT must already
 * be the new file, because reselecting a list line reads the record again. Run it once per
 * compression: a second pass would map numbers that are already new.
 */
#include "clients/client_numbers.h"

#include <algorithm>
#include <string>

#include "boxes/form_links.h"
#include "clients/client_editor.h"
#include "clients/client_line.h"
#include "clients/client_list.h"
#include "core/app_state.h"
#include "core/client_file.h"
#include "dos/basic.h"

namespace clients {

namespace {

// Rebuilds the whole list from its own text, without searching the file again. The new lines are
// gathered before Clear, which would otherwise destroy their source.
void renumberList(Korv1& list, const Renumbering& numbers) {
    const int selected = list.Clientlist.ListIndex();
    const std::string selectedLine = list.Clientlist.Text();
    std::vector<std::string> lines;
    std::string keep;  // the selected line with its new number
    for (int i = 0; i < list.Clientlist.ListCount(); ++i) {
        const std::string line = list.Clientlist.List(i);
        const int n = numbers.map(lineClientNumber(line));
        if (n == 0) {
            continue;  // not a client of the new file
        }
        // Keeps the 52 characters before the number (2 blanks, name 30, 5 blanks, phone 15); str
        // supplies the blank in front of the digits, so client 12 ends in " 12".
        std::string renumbered = line.substr(0, kLineNumberColumn - 1) + dos::basic::str(n);
        if (i == selected) {
            keep = renumbered;
        }
        lines.push_back(std::move(renumbered));
    }
    list.Clientlist.Clear();
    for (std::string& line : lines) {
        list.Clientlist.AddItem(std::move(line));
    }
    // Moves with the lines, so the buffered record still matches its client; 0 if that client is
    // gone.
    list.BufferClientNo = numbers.map(list.BufferClientNo);
    if (!keep.empty()) {
        for (int i = 0; i < list.Clientlist.ListCount(); ++i) {
            // Found by text, since sorting may have moved the line; its unique number keeps
            // clients with equal names apart.
            if (list.Clientlist.List(i) == keep) {
                list.Clientlist.SetListIndex(i);  // its Click reads the client afresh
                break;
            }
        }
    }
}

void renumberEditor(Krvinp& editor, const Renumbering& numbers) {
    core::AppState& app = core::appState();
    // The caption is range-checked as a double before the cast to int. In add mode the number
    // isn't yet a client's, so it is not mapped.
    const double shown = dos::basic::val(editor.Clientnobox.Caption());
    const int n = app.ClientEditMode == 1 && shown >= 1 && shown <= core::kMaxClientRecords
                      ? numbers.map(static_cast<int>(shown))
                      : 0;
    if (n != 0) {
        editor.Clientnobox.SetCaption(dos::basic::str(n));
        return;
    }
    // A new client, or one whose record was removed: the file has no vacant record now, so
    // the next client goes after the last one.
    app.ClientEditMode = 0;
    // The same button states as Addbutton_Click sets for a new client. With 40 clients left, the
    // caption becomes "41".
    editor.Rembutton.SetEnabled(false);
    editor.Savebutton.SetEnabled(true);
    editor.Clientnobox.SetCaption(dos::basic::ltrim(dos::basic::str(numbers.newCount + 1)));
}

}  // namespace

void followRenumbering(const Renumbering& numbers) {
    core::AppState& app = core::appState();
    // Limited while still 32 bits wide, so the narrowing to 16 bits cannot wrap.
    app.ClientCount = static_cast<std::int16_t>(
        std::min<std::int32_t>(numbers.newCount, core::kMaxClientRecords));
    app.SelectedClientNo = static_cast<std::int16_t>(numbers.map(app.SelectedClientNo));
    if (tk::isLoaded<Krvinp>()) {
        renumberEditor(tk::form<Krvinp>(), numbers);
    }
    if (tk::isLoaded<Korv1>()) {
        renumberList(tk::form<Korv1>(), numbers);
    }
    if (boxes::links().mainScreen) {
        boxes::mainScreen().FollowClientRenumbering(
            [&numbers](int oldNumber) { return numbers.map(oldNumber); });
    }
}

}  // namespace clients
