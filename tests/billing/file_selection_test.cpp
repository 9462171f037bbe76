// The file selection window: its two openings, the rules of the selection list, Begin, the
// Move warning, Help and the window's lifetime.
#include <cstdio>

#include "boxes/form_links.h"

#include "billing_fixture.h"

namespace {

using billingtest::dayFile;
using billingtest::FileselTest;

// January's 31 day files and 1 February.
std::vector<std::string> january() {
    // The 32 names are one more than the selection list holds, which lets the rules test try a
    // pick beyond the maximum without repeating a name.
    std::vector<std::string> names;
    for (int d = 1; d <= 31; ++d) {
        names.push_back(dayFile(1, d));
    }
    names.push_back(dayFile(2, 1));
    return names;
}

TEST_F(FileselTest, BillingModeShowsTheWindowWithTheBillingTypes) {
    days({dayFile(5, 1), dayFile(5, 2)});
    // A file that is no day file, to show that the file list filters what is in the directory.
    h.dir().write("NOTES.TXT", "x");
    openBilling();
    // FileSelMode tells the two openings of this one window apart: 2 is billing and 3 is backup.
    // With 0 adding and Begin do nothing.
    EXPECT_EQ(app().FileSelMode, 2);
    EXPECT_EQ(sel().Top(), 0);
    EXPECT_EQ(sel().Left(), 22);
    EXPECT_EQ(sel().Height(), 25);
    EXPECT_EQ(sel().Width(), 57);
    EXPECT_NE(h.row(1).find("Billing file Selection"), std::string::npos);
    EXPECT_NE(h.row(2).find("Help"), std::string::npos);
    for (const char* text :
         {"Double-Click", "to Select", "[ESC] or EXit", "To Quit", "Files", "Billing Type",
          "Monthly", "Immediate", "Bi-Monthly", "ALL", "Begin", "Remove", "Xit"}) {
        EXPECT_TRUE(h.shows(text)) << text;
    }
    // The backup controls exist in the window in this mode too, but must not be drawn.
    for (const char* text : {"Copy", "Move", "Target Drive"}) {
        EXPECT_FALSE(h.shows(text)) << text;
    }
    EXPECT_FALSE(sel().Drive1.Visible());
    EXPECT_TRUE(sel().mobilchoice.Value());
    EXPECT_TRUE(sel().Copyopt.Value());
    EXPECT_FALSE(sel().Moveopt.Value());
    // The count is empty until something is picked; it is not shown as " 0".
    EXPECT_EQ(sel().Numfileslbl.Caption(), "");
    // Only the day files, at the file list's place.
    EXPECT_EQ(fileListRow(dayFile(5, 1)), 8);
    EXPECT_EQ(fileListRow(dayFile(5, 2)), 9);
    EXPECT_FALSE(h.shows("NOTES.TXT"));
    // The focus starts on the file list, so Enter can add a file at once.
    EXPECT_EQ(sel().ActiveControl(), &sel().File1);
}

TEST_F(FileselTest, BackupOpeningKeepsTheListAndShowsCopyMoveAndTheDrive) {
    days({dayFile(5, 1), dayFile(5, 2)});
    openBilling();
    pick(dayFile(5, 2));
    // A billing type other than the default, so that the checks below can tell a kept choice from
    // a reset one.
    h.run([this] { sel().Allbillchoice.SetValue(true); });
    // The window is still loaded here, so this opening changes its mode and keeps the list, unlike
    // an opening after an unload.
    h.run([] { billing::ShowBackupSelection(); });
    EXPECT_EQ(app().FileSelMode, 3);
    EXPECT_NE(h.row(1).find("Backup file Selection"), std::string::npos);
    EXPECT_EQ(listed(), std::vector<std::string>{dayFile(5, 2)});
    EXPECT_EQ(sel().Numfileslbl.Caption(), " 1");
    for (const char* text : {"Copy", "Move", "Target Drive"}) {
        EXPECT_TRUE(h.shows(text)) << text;
    }
    for (const char* text : {"Billing Type", "Monthly", "Immediate", "ALL"}) {
        EXPECT_FALSE(h.shows(text)) << text;
    }
    EXPECT_TRUE(sel().Drive1.Visible());
    EXPECT_TRUE(sel().Copyopt.Value());
    EXPECT_FALSE(sel().Moveopt.Value());
    // Copy and Move are a group of their own: the billing type is kept.
    EXPECT_TRUE(sel().Allbillchoice.Value());

    // Move chosen, then billing and backup again: backup always opens with Copy.
    h.run([this] { sel().Moveopt.SetValue(true); });
    // Setting Move raises its warning just as a click does, and the message has to be answered
    // before the window is opened again.
    answer();
    h.run([] { billing::ShowBillingSelection(); });
    EXPECT_NE(h.row(1).find("Billing file Selection"), std::string::npos);
    EXPECT_TRUE(sel().Allbillchoice.Value());
    h.run([] { billing::ShowBackupSelection(); });
    // The two option groups differ here: each backup opening puts Copy back, while the billing
    // type and the list stay.
    EXPECT_TRUE(sel().Copyopt.Value());
    EXPECT_FALSE(sel().Moveopt.Value());
    EXPECT_EQ(listed(), std::vector<std::string>{dayFile(5, 2)});
}

// The rules of adding to the list: a list of `before` files (picked from the January files
// in order), then one more pick.
struct AddCase {
    // The label of the case in a failure trace.
    const char* what;
    // How many files are listed before the pick under test.
    int before;
    std::string added;
    std::string message;  // "" when none
    std::string title;
    // The length of the list afterwards. It equals before when the pick is refused and is one more
    // when it is taken.
    int after;
};

TEST_F(FileselTest, SelectionListRules) {
    // The fifth case fixes the order of the checks: with 31 files listed, a name that is already
    // there gets the maximum message and not the duplicate one.
    const std::vector<AddCase> table = {
        {"the first file", 0, dayFile(1, 1), "", "", 1},
        {"a second file", 1, dayFile(1, 5), "", "", 2},
        {"30 listed, a 31st", 30, dayFile(2, 1), "", "", 31},
        {"31 listed, one more", 31, dayFile(2, 1), "Maximum of 31 files already reached", "", 31},
        {"31 listed, a name already there", 31, dayFile(1, 3),
         "Maximum of 31 files already reached", "", 31},
        {"a name already there", 3, dayFile(1, 2), dayFile(1, 2) + " already selected",
         "Duplicate Selection", 3},
    };
    const std::vector<std::string> files = january();
    days(files);
    openBilling();
    for (const AddCase& c : table) {
        SCOPED_TRACE(c.what);
        // Opening alone would keep the list of the case before, so the window is unloaded first
        // and each case starts empty.
        h.run([] {
            tk::unload<Filesel>();
            billing::ShowBillingSelection();
        });
        // The files are picked from the front of the January names. With before at 30 the list
        // ends at 30 January and 1 February becomes the 31st entry.
        for (int i = 0; i < c.before; ++i) {
            pick(files[static_cast<std::size_t>(i)]);
        }
        ASSERT_FALSE(h.openMessage());
        // The message log is emptied so that the count below covers this one pick.
        h.clearMessages();
        pick(c.added);
        if (c.message.empty()) {
            EXPECT_TRUE(h.messages().empty());
            EXPECT_EQ(listed().back(), c.added);
            // ListIndex counts from 0, so the last of 31 entries has index 30.
            EXPECT_EQ(sel().List1.ListIndex(), c.after - 1);  // the new entry selected
        } else {
            ASSERT_EQ(h.messages().size(), 1u);
            EXPECT_EQ(h.lastMessage().text, c.message);
            EXPECT_EQ(h.lastMessage().title, c.title);
            EXPECT_EQ(h.lastMessage().buttons, tk::MbOk);
            // The box is closed before the loop goes on to the next case.
            answer();
        }
        EXPECT_EQ(static_cast<int>(listed().size()), c.after);
        // The caption is the number with a blank in front, as in " 31". A refused pick leaves it
        // as it was.
        EXPECT_EQ(sel().Numfileslbl.Caption(), " " + std::to_string(c.after));
    }
}

// The duplicate is the first entry, index 0, but the selection must stay on index 2, the last one
// added, and not jump to the entry found.
TEST_F(FileselTest, DuplicateLeavesTheLastEntrySelected) {
    days({dayFile(5, 1), dayFile(5, 2), dayFile(5, 3)});
    openBilling();
    pick(dayFile(5, 1));
    pick(dayFile(5, 2));
    pick(dayFile(5, 3));
    pick(dayFile(5, 1));
    ASSERT_TRUE(h.openMessage());
    EXPECT_EQ(h.openMessage()->text, "05-01-95.KRV already selected");
    answer();
    EXPECT_EQ(sel().List1.ListIndex(), 2);
    EXPECT_FALSE(h.openMessage());
}

TEST_F(FileselTest, DoubleClickAndEnterAddAlike) {
    days({dayFile(5, 1), dayFile(5, 2)});
    openBilling();
    const int row = fileListRow(dayFile(5, 2));
    // A row of 0 means that the name is not in the file list, and a click there would test
    // nothing.
    ASSERT_NE(row, 0);
    h.doubleClick(row, kCol0 + 3);
    EXPECT_EQ(listed(), std::vector<std::string>{dayFile(5, 2)});
    EXPECT_TRUE(h.shows(" 1"));
    // Enter on the focused file list adds the file under its cursor.
    h.press(dos::key::Up);
    h.press(dos::key::Enter);
    EXPECT_EQ(listed(), (std::vector<std::string>{dayFile(5, 2), dayFile(5, 1)}));
    // The list shows the picks in order, beside the file list.
    EXPECT_EQ(h.find(dayFile(5, 2), 5).second, kCol0 + 20);
}

TEST_F(FileselTest, RemoveTakesTheSelectedEntryOrAsksForOne) {
    days({dayFile(5, 1), dayFile(5, 2)});
    openBilling();
    pick(dayFile(5, 1));
    pick(dayFile(5, 2));
    // A pick selects its own entry, so the selection has to be cleared by hand to reach the case
    // where Remove has nothing to take.
    h.run([this] { sel().List1.SetListIndex(-1); });
    h.press(dos::key::alt('R'));
    ASSERT_TRUE(h.openMessage());
    EXPECT_EQ(h.openMessage()->text, "Please select a file to remove");
    EXPECT_EQ(h.openMessage()->title, "Message");
    answer();
    // The refused Remove must leave both entries in place.
    EXPECT_EQ(listed().size(), 2u);

    h.run([this] { sel().List1.SetListIndex(0); });
    h.press(dos::key::alt('R'));
    EXPECT_EQ(listed(), std::vector<std::string>{dayFile(5, 2)});
    EXPECT_EQ(sel().Numfileslbl.Caption(), " 1");
    // The operator's way: click the entry in the list, then Remove.
    h.clickText(dayFile(5, 2), kRow0 + 2);
    h.clickText("Remove");
    EXPECT_TRUE(listed().empty());
    // An emptied list shows " 0", unlike a newly loaded window, whose count is blank.
    EXPECT_EQ(sel().Numfileslbl.Caption(), " 0");
    // The log is not cleared in this test, so a total of one means that the two successful
    // removals raised no message.
    EXPECT_TRUE(h.messages().size() == 1u);
}

TEST_F(FileselTest, BeginWithAnEmptyListAsksForFilesInBothModes) {
    days({dayFile(5, 1)});
    // Both modes run on the same loaded window, billing first, so the second round also checks
    // that the switch does not bypass the empty list check.
    for (bool backup : {false, true}) {
        SCOPED_TRACE(backup ? "backup" : "billing");
        h.clearMessages();
        if (backup) {
            h.run([] { billing::ShowBackupSelection(); });
        } else {
            openBilling();
        }
        h.press(dos::key::alt('B'));
        ASSERT_TRUE(h.openMessage());
        EXPECT_EQ(h.openMessage()->text, "Please select files first");
        EXPECT_EQ(h.openMessage()->title, "");
        answer();
        // No run may be handed over when there is nothing to process.
        EXPECT_TRUE(runs.empty());
        EXPECT_EQ(h.messages().size(), 1u);
    }
}

TEST_F(FileselTest, BeginHandsTheListAndTheBillingTypeToTheRun) {
    const std::vector<std::pair<const char*, billing::BillingType>> table = {
        {"Monthly", billing::BillingType::Monthly},
        {"Immediate", billing::BillingType::Immediate},
        {"Bi-Monthly", billing::BillingType::BiMonthly},
        {"ALL", billing::BillingType::All},
    };
    days({dayFile(5, 3), dayFile(5, 1)});
    openBilling();
    // The files are picked against date order, so that a list sorted on its way to the run would
    // be noticed.
    pick(dayFile(5, 3));
    pick(dayFile(5, 1));
    for (const auto& [caption, type] : table) {
        SCOPED_TRACE(caption);
        // The recorded runs are cleared so that each billing type is checked against exactly one
        // hand-over.
        runs.clear();
        h.clickText(caption, kRow0 + 3);
        h.press(dos::key::alt('B'));
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].type, type);
        EXPECT_EQ(runs[0].selection, (std::vector<std::string>{dayFile(5, 3), dayFile(5, 1)}));
    }
    // The window stays open with its list.
    EXPECT_TRUE(tk::isLoaded<Filesel>());
    EXPECT_EQ(listed().size(), 2u);
}

TEST_F(FileselTest, CancelAtTheUnratedJobsReturnsToBillingWithTheList) {
    days({dayFile(5, 1), dayFile(5, 2)});
    // The hook stands in for a run that the operator leaves early, which sets the mode to 0 while
    // the window is still open.
    onRun = [this] { app().FileSelMode = 0; };  // the operator cancelled at the unrated list
    openBilling();
    pick(dayFile(5, 1));
    h.press(dos::key::alt('B'));
    ASSERT_EQ(runs.size(), 1u);
    // Begin has to bring the mode back to 2 after the run. Left at 0, the window would ignore
    // further picks and Begin without a message.
    EXPECT_EQ(app().FileSelMode, 2);
    EXPECT_EQ(listed(), std::vector<std::string>{dayFile(5, 1)});
    // Adding and Begin work on as before.
    onRun = nullptr;
    pick(dayFile(5, 2));
    EXPECT_EQ(listed().size(), 2u);
    h.press(dos::key::alt('B'));
    EXPECT_EQ(runs.size(), 2u);
}

TEST_F(FileselTest, OutsideBothModesAddingAndBeginDoNothing) {
    days({dayFile(5, 1)});
    openBilling();
    pick(dayFile(5, 1));
    // The mode is changed behind the window's back, so its controls still look usable while both
    // actions must be ignored.
    app().FileSelMode = 0;
    pick(dayFile(5, 1));  // not even the duplicate message
    EXPECT_TRUE(h.messages().empty());
    // The list holds a file, so it is the mode and not an empty list that stops this Begin, and it
    // stops it silently.
    h.press(dos::key::alt('B'));
    EXPECT_TRUE(runs.empty());
    EXPECT_TRUE(h.messages().empty());
}

// The warning has just an OK button, so it informs and does not ask: after the answer Move stays
// chosen.
TEST_F(FileselTest, MoveWarnsAndSendsTheFocusToBegin) {
    days({dayFile(5, 1)});
    openBackup();
    h.clickText("Move");
    ASSERT_TRUE(h.openMessage());
    EXPECT_EQ(h.openMessage()->text,
              "  NOTE that this option\rwill delete original files\r      after copying");
    EXPECT_EQ(h.openMessage()->title, "WARNING");
    EXPECT_EQ(h.openMessage()->buttons, tk::MbOk);
    EXPECT_EQ(h.tones(), std::vector<dos::VirtualConsole::Tone>{korvtest::kBeep});
    answer();
    EXPECT_TRUE(sel().Moveopt.Value());
    EXPECT_FALSE(sel().Copyopt.Value());
    // The focus ends on Begin, not on the option that was clicked.
    EXPECT_EQ(sel().ActiveControl(), &sel().Beginbutton);
}

// A window behind the selection, as the main form is, so the program goes on after it closes.
class Behind : public tk::Form {
  public:
    Behind() : Form("Behind", "Behind", {20, 0, 5, 20}) {}
};

TEST_F(FileselTest, EscAndExitUnloadAndTheNextOpeningStartsAfresh) {
    days({dayFile(5, 1)});
    h.show<Behind>();
    // Esc and Alt+X must close the window alike. The cast gives both keys the type int, which the
    // braced list needs.
    for (int key : {static_cast<int>(dos::key::Esc), dos::key::alt('X')}) {
        h.run([] { billing::ShowBillingSelection(); });
        // The list, the billing type and the Move option are all taken away from their defaults,
        // so that anything carried over to the next opening shows up.
        pick(dayFile(5, 1));
        h.run([this] { sel().Immbilchoice.SetValue(true); });
        h.run([] { billing::ShowBackupSelection(); });
        h.run([this] { sel().Moveopt.SetValue(true); });
        answer();
        // The Move warning leaves the focus on Begin, so it is put back on the file list before
        // the closing key is pressed.
        h.run([this] { sel().File1.SetFocus(); });
        h.press(key);
        EXPECT_FALSE(tk::isLoaded<Filesel>()) << key;
        h.run([] { billing::ShowBillingSelection(); });
        // After an unload the defaults return, whereas an opening of a window still loaded keeps
        // its list.
        EXPECT_TRUE(listed().empty());
        EXPECT_EQ(sel().Numfileslbl.Caption(), "");
        EXPECT_TRUE(sel().mobilchoice.Value());
        EXPECT_TRUE(sel().Copyopt.Value());
        // The second key has to start from an unloaded window too.
        h.run([] { tk::unload<Filesel>(); });
    }
}

TEST_F(FileselTest, HelpShowsTopicFourOrSaysTheFileIsMissing) {
    int shown = 0;
    // The counter takes the place of the help viewer, so the test can tell whether it was called
    // without opening a window.
    boxes::links().showHelpViewer = [&shown] { ++shown; };
    days({dayFile(5, 1)});
    openBilling();
    h.press(dos::key::alt('H'));
    ASSERT_TRUE(h.openMessage());
    // The file name is held in a field of 12 characters, which is why four blanks stand before the
    // bracket.
    EXPECT_EQ(h.openMessage()->text, "Help file [KORV.HLP    ] missing");
    EXPECT_EQ(h.openMessage()->title, "File Error");
    answer();
    EXPECT_EQ(shown, 0);
    // A missing file must leave the topic unset as well as the viewer closed.
    EXPECT_EQ(app().HelpTopic, 0);

    h.dir().write("KORV.HLP", "help");
    h.press(dos::key::alt('H'));
    EXPECT_FALSE(h.openMessage());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(app().HelpTopic, 4);
    EXPECT_EQ(app().HelpFileName.str(), "KORV.HLP    ");
}

TEST_F(FileselTest, EnterRightAfterOpeningAddsTheFirstFile) {
    days({dayFile(5, 1), dayFile(5, 2)});
    openBilling();
    // No arrow key is needed first: the cursor is already on the first file when the window opens.
    h.press(dos::key::Enter);
    EXPECT_EQ(listed(), std::vector<std::string>{dayFile(5, 1)});
    // Down then Enter: the next file, not the first again.
    h.press(dos::key::Down);
    h.press(dos::key::Enter);
    EXPECT_EQ(listed(), (std::vector<std::string>{dayFile(5, 1), dayFile(5, 2)}));
}

// The file list is read at an opening, not while the window stands. The second day therefore has
// row 0, not listed, until the window is opened again, although it was never unloaded.
TEST_F(FileselTest, AnOpeningListsDayFilesMadeSince) {
    days({dayFile(5, 1)});
    openBilling();
    days({dayFile(5, 2)});
    EXPECT_EQ(fileListRow(dayFile(5, 2)), 0);
    h.run([] { billing::ShowBillingSelection(); });
    EXPECT_NE(fileListRow(dayFile(5, 2)), 0);
}

}  // namespace
