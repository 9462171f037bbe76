// A small forms program for the end-to-end test of the toolkit on the real terminal: a text
// box, a button that adds its text to a sorted list, a label that tells what was clicked, and
// a menu to clear the list or leave.
#include <cstdio>

#include "dos/terminal_console.h"
#include "toolkit/toolkit.h"

namespace {

// Shows one form on the terminal and lets its controls act on each other through Click handlers:
// the button moves the text box's content into the sorted list, and the label reports additions,
// selections and clearing. main installs the console before it touches the screen or the form,
// runs the event loop, and then undoes this in reverse: the toolkit is reset, the console pointer
// cleared, the console destroyed.
class DemoForm : public tk::Form {
  public:
    DemoForm() : Form("DemoForm", "Toolkit Demo", {3, 10, 18, 60}) {
        // The controls declared below are already built when this body runs, so their handlers can
        // be set here.
        Addbutton.SetDefault(true);
        Addbutton.Click = [this] { Addbutton_Click(); };
        Fruits.SetSorted(true);
        Fruits.Click = [this] { Shownlbl.SetCaption("Selected: " + Fruits.Text()); };
        clearmnu.Click = [this] {
            // Removing entry 0 each time needs no index to be kept in step with the shrinking
            // list.
            while (Fruits.ListCount() > 0) {
                Fruits.RemoveItem(0);
            }
            Shownlbl.SetCaption("List cleared");
        };
        exitmnu.Click = [] { tk::end(0); };
        aboutmnu.Click = [] { tk::MsgBox("Toolkit demo\rfor the test suite", tk::MbOk, "About"); };
    }

    tk::Label Itemlbl{
        *this, "Itemlbl", {.top = 1, .left = 2, .height = 1, .width = 6, .caption = "Item:"}};
    tk::TextBox Itembox{
        *this, "Itembox", {.top = 1, .left = 8, .height = 1, .width = 24, .tabIndex = 0}};
    tk::CommandButton Addbutton{
        *this,
        "Addbutton",
        {.top = 0, .left = 36, .height = 3, .width = 10, .caption = "&Add", .tabIndex = 1}};
    tk::ListBox Fruits{
        *this, "Fruits", {.top = 4, .left = 2, .height = 8, .width = 30, .tabIndex = 2}};
    tk::Label Shownlbl{
        *this, "Shownlbl", {.top = 13, .left = 2, .height = 1, .width = 40, .caption = "Ready"}};
    // filemnu has to stay above its entries: members are built in declaration order, and the
    // entries take it as their parent.
    tk::Menu filemnu{*this, "filemnu", "&File"};
    tk::Menu clearmnu{filemnu, "clearmnu", "&Clear"};
    tk::Menu sep{filemnu, "sep", "-"};
    tk::Menu exitmnu{filemnu, "exitmnu", "E&Xit"};
    tk::Menu aboutmnu{*this, "aboutmnu", "A&bout"};

  private:
    void Addbutton_Click() {
        if (Itembox.Text().empty()) {
            tk::MsgBox("Type an item first", tk::MbOk, "Message");
        } else {
            Fruits.AddItem(Itembox.Text());
            Shownlbl.SetCaption("Count:" + std::to_string(Fruits.ListCount()));
            Itembox.SetText("");
        }
        Itembox.SetFocus();
    }
};

}  // namespace

int main() {
    if (!dos::haveTerminal()) {
        std::fputs("toolkit_demo: standard input and output must be a terminal\n", stderr);
        return 2;
    }
    int status = 0;
    {
        dos::TerminalConsole console(true);
        dos::setConsole(&console);
        tk::screen().desktopFillChar = 178;
        tk::screen().desktopForeColor = 1;
        tk::screen().desktopBackColor = 5;
        tk::form<DemoForm>().Show();
        status = tk::run();
        tk::reset();
        dos::setConsole(nullptr);
    }
    // The block above has destroyed the console by now, so this line is printed after its cleanup.
    std::puts("toolkit_demo: done");
    return status;
}
