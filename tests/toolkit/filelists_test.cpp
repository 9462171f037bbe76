// File, directory and drive lists over the DOS machine of the test's temporary directory.
#include <gtest/gtest.h>

#include "dos/error.h"
#include "dos/filesystem.h"
#include "tests/support/harness.h"
#include "toolkit/toolkit.h"

namespace {

using dos::key::Down;
using dos::key::Enter;
using dos::key::Up;

class PickForm : public tk::Form {
  public:
    // The window is not maximised: with top 2 and left 7, client (row, col) is screen (row + 4,
    // col + 9). No handler links the three lists, so moving one leaves the others where they are.
    PickForm() : Form("PickForm", "Select a File", {2, 7, 21, 66}) {
        File1.DblClick = [this] { log += "dbl:" + File1.FileName() + ";"; };
        File1.Click = [this] { log += "click:" + File1.FileName() + ";"; };
        Dir1.Change = [this] { log += "dir;"; };
        Drive1.Change = [this] { log += "drive:" + Drive1.Drive() + ";"; };
    }
    tk::FileListBox File1{
        *this, "File1", {.top = 5, .left = 2, .height = 6, .width = 16, .tabIndex = 0}};
    tk::DirListBox Dir1{
        *this, "Dir1", {.top = 7, .left = 19, .height = 8, .width = 27, .tabIndex = 1}};
    tk::DriveListBox Drive1{
        *this, "Drive1", {.top = 8, .left = 49, .height = 1, .width = 13, .tabIndex = 2}};
    std::string log;
};

// Takes a copy of the entries, so a result kept by a test does not follow later changes to the
// list. Entries count from 0.
std::vector<std::string> lines(const tk::ListBox& l) {
    std::vector<std::string> out;
    for (int i = 0; i < l.ListCount(); ++i) {
        out.push_back(l.List(i));
    }
    return out;
}

class FileListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The names mix upper and lower case, and include one file outside the pattern and others
        // in subdirectories, so the expected lists show matching, spelling and scope together.
        h.dir().write("05-01-95.krv", "");
        h.dir().write("04-30-95.KRV", "");
        h.dir().write("notes.txt", "");
        h.dir().write("archive/01-01-95.krv", "");
        h.dir().write("archive/old/x.krv", "");
        // The DOS path of the temporary directory, which the expected paths are built from. The
        // harness's machine must already exist for this call.
        here = dos::files().currentDirectory();
        h.start([] {
            auto& f = tk::form<PickForm>();
            f.File1.SetPattern("*.krv");
            f.Show();
            tk::run();
        });
    }
    PickForm& form() { return tk::form<PickForm>(); }
    korvtest::Harness h;
    std::string here;
};

TEST_F(FileListTest, ListsMatchingFilesInDosSpelling) {
    EXPECT_EQ(form().File1.Path(), here);
    // notes.txt fails the pattern and the archive files lie in another directory. The two left are
    // in name order and in capitals.
    EXPECT_EQ(lines(form().File1), (std::vector<std::string>{"04-30-95.KRV", "05-01-95.KRV"}));
    EXPECT_EQ(form().File1.FileName(), "");
    EXPECT_TRUE(h.shows("05-01-95.KRV"));
}

TEST_F(FileListTest, FileNameOfAListedFileCountsAsADoubleClick) {
    h.run([this] { form().File1.SetFileName("05-01-95.krv"); });
    // Only the double-click is logged, with no Click before it, and the name comes back in the
    // list's spelling rather than as it was given.
    EXPECT_EQ(form().log, "dbl:05-01-95.KRV;");
    EXPECT_EQ(form().File1.FileName(), "05-01-95.KRV");
}

TEST_F(FileListTest, FileNameWithADirectoryAndPatternMovesTheList) {
    // The text is split at the last backslash: the front becomes the path and the wildcard part
    // the pattern. No file is named, so nothing is logged.
    h.run([this] { form().File1.SetFileName(here + "\\ARCHIVE\\*.KRV"); });
    EXPECT_EQ(form().File1.Path(), here + "\\ARCHIVE");
    EXPECT_EQ(form().File1.Pattern(), "*.KRV");
    EXPECT_EQ(lines(form().File1), std::vector<std::string>{"01-01-95.KRV"});
    EXPECT_EQ(form().log, "");
    // A full file name elsewhere: the list goes there and the file counts as double-clicked.
    h.run([this] { form().File1.SetFileName(here + "\\05-01-95.KRV"); });
    EXPECT_EQ(form().File1.Path(), here);
    EXPECT_EQ(form().log, "dbl:05-01-95.KRV;");
    // A plain pattern only changes the pattern.
    h.run([this] { form().File1.SetFileName("*.TXT"); });
    // NOTES.TXT lies in the directory reached in the step before, so this also shows that the list
    // did not move.
    EXPECT_EQ(lines(form().File1), std::vector<std::string>{"NOTES.TXT"});
}

TEST_F(FileListTest, ClickAndKeysSelectFiles) {
    h.click(10, 12);  // second line of File1 (client row 5 is screen row 9)
    EXPECT_EQ(form().File1.FileName(), "05-01-95.KRV");
    // Moving the selection by key raises Click just as the mouse does.
    h.press(Up);
    EXPECT_EQ(form().log, "click:05-01-95.KRV;click:04-30-95.KRV;");
}

TEST_F(FileListTest, DirectoryListShowsThePathAndOpensBySubdirectory) {
    auto dirs = lines(form().Dir1);
    // Stops the test before front() and back() could be used on an empty list.
    ASSERT_GE(dirs.size(), 2u);
    EXPECT_EQ(dirs.front(), "C:\\");
    // Subdirectories come after the path to the current directory, and ARCHIVE is the only one
    // here, so it is last.
    EXPECT_EQ(dirs.back(), here + "\\ARCHIVE");
    EXPECT_EQ(form().Dir1.List(form().Dir1.ListIndex()), here);  // the current one marked
    h.run([this] { form().Dir1.SetFocus(); });
    h.press(Down);  // highlight ARCHIVE: a Click, no change yet
    EXPECT_EQ(form().Dir1.Path(), here);
    h.press(Enter);
    EXPECT_EQ(form().Dir1.Path(), here + "\\ARCHIVE");
    EXPECT_EQ(form().log, "dir;");
    EXPECT_EQ(lines(form().Dir1).back(), here + "\\ARCHIVE\\OLD");
    h.run([this] { form().Dir1.SetPath(here); });
    // Setting the path from code raises Change too, not only opening a directory with Enter.
    EXPECT_EQ(form().log, "dir;dir;");
}

TEST_F(FileListTest, MissingDirectoryIsAnErrorAndChangesNothing) {
    bool thrown = false;
    h.run([this, &thrown] {
        // The error is raised on the program thread, so it is caught there and only the flag is
        // passed out. The flag can be captured by reference because run returns before the test
        // goes on.
        try {
            form().Dir1.SetPath(here + "\\NOWHERE");
        } catch (const dos::DosError& e) {
            thrown = e.kind() == dos::ErrorKind::PathNotFound;
        }
    });
    EXPECT_TRUE(thrown);
    EXPECT_EQ(form().Dir1.Path(), here);
}

// Does not use the fixture, whose SetUp shows the form at once: the A: drive has to be in the map
// before the drive list is built.
TEST(DriveListTest, DrivesOfTheDriveMap) {
    korvtest::Harness h;
    korvtest::TempDir floppy;
    // configure replaces the whole map, so the new one starts as a copy that keeps C: and the
    // ports.
    dos::DeviceConfig config = h.machine().config();
    config.drives['A'] = floppy.path();
    h.machine().configure(config);
    h.show<PickForm>();
    PickForm& f = tk::form<PickForm>();
    EXPECT_EQ(f.Drive1.ListCount(), 2);
    EXPECT_EQ(f.Drive1.Drive(), "c:");
    h.run([&f] { f.Drive1.SetFocus(); });
    h.press(Up);
    EXPECT_EQ(f.Drive1.Drive(), "a:");
    // Only the drive letter counts: the rest of the text is ignored, and no DATA directory was
    // made.
    h.run([&f] { f.Drive1.SetDrive("C:\\DATA"); });
    EXPECT_EQ(f.log, "drive:a:;drive:c:;");
    bool thrown = false;
    h.run([&f, &thrown] {
        try {
            // q: is not in the drive map, which holds only A: and C: here.
            f.Drive1.SetDrive("q:");
        } catch (const dos::DosError& e) {
            thrown = e.kind() == dos::ErrorKind::DeviceUnavailable;
        }
    });
    EXPECT_TRUE(thrown);
    // A click opens the list under the box, a click on a line picks it.
    h.click(12, 60);  // client row 8 is screen row 12, client column 49 screen column 58
    EXPECT_TRUE(f.Drive1.dropped());
    // Row 13 is the first line of the opened list, directly under the box on row 12.
    h.click(13, 60);  // a:
    EXPECT_EQ(f.Drive1.Drive(), "a:");
    EXPECT_FALSE(f.Drive1.dropped());
}

}  // namespace
