// File > Load File through the file picker: choosing a file by click, by double-click, by a
// typed name, through the directory and drive lists; Cancel; the directory label.
#include <filesystem>

#include "dos/basic.h"
#include "dos/faults.h"
#include "jobs/file_picker.h"
#include "jobs/job_search.h"
#include "tests/jobs/main_menu_fixture.h"

namespace {

using korvtest::client;
using korvtest::job;
using korvtest::jobAt;
using korvtest::MenuTest;

// Drives the main menu's Load File command through simulated keys and clicks, then checks the
// picker's lists, the application state and the bytes on disk. LoadFileTest lays out a data
// directory with several job files and a subdirectory, and the tests open the picker with
// loadFile() after show(). A pick has to change the caption, the job count and the next job number
// together, while a cancelled or failed pick must leave them alone. PickWayTest repeats one pick
// by five routes, and DriveTest adds a second drive backed by its own temporary directory.
constexpr int kPickerTop = 4;  // the picker's client area starts on this screen row

class LoadFileTest : public MenuTest {
  protected:
    LoadFileTest() {
        clients({client("ACME FREIGHT")});
        jobs({job("DAY ONE"), job("DAY TWO")});
        // The job counts differ on purpose: three, one, one and two jobs, so JobCount helps to
        // tell which file was loaded. 03-01-95.KRV exists both here and in OLD, with one job here
        // and two there, which exposes a save or a load that goes by the bare name.
        writeJobs("04-28-95.krv", {job("APRIL 28 A"), job("APRIL 28 B"), job("APRIL 28 C")});
        writeJobs("04-29-95.KRV", {job("APRIL 29 A")});
        writeJobs("03-01-95.KRV", {job("HERE 1")});
        writeJobs("OLD/03-01-95.KRV", {job("OLD JOB 1"), job("OLD JOB 2")});
        // Does not match the picker's opening pattern *.krv, so it must stay off the list until a
        // test types *.TXT.
        h.dir().write("NOTES.TXT", "notes");
    }

    void loadFile() { choose('F', 'L'); }
    // Asks whether the form is loaded without touching it, so the question itself cannot open the
    // picker.
    bool pickerOpen() { return tk::isLoaded<Getfile>(); }
    // The open picker (touching a form loads it, so a closed picker is a failure here).
    Getfile& picker() {
        // A failed EXPECT does not stop the function, so the form is still returned and the test
        // goes on with the failure recorded.
        EXPECT_TRUE(pickerOpen()) << "the picker is not open";
        return tk::form<Getfile>();
    }
    // The picker and PickedFile hold DOS paths, so the host path of the temporary directory is
    // translated before it is compared.
    std::string dosDir() { return dos::files().toDos(h.dir().path()); }
};

TEST_F(LoadFileTest, ThePickerOpensCentredOnTheJobFilesOfTheWorkingDirectory) {
    show();
    loadFile();
    ASSERT_TRUE(pickerOpen());
    EXPECT_EQ(picker().Top(), 2);
    EXPECT_EQ(picker().Left(), 7);
    // The title is on screen row 3, directly above the client area that starts at kPickerTop.
    EXPECT_EQ(h.row(3).find("Select a File") != std::string::npos, true) << h.row(3);
    EXPECT_EQ(picker().Text1.Text(), "*.krv");
    EXPECT_EQ(picker().Dir1.Path(), dosDir());
    // The search starts at kPickerTop because the main form's caption also names 05-01-95.KRV and
    // would otherwise count as a hit. A row of 0 means the text was not found.
    for (const char* name : {"03-01-95.KRV", "04-28-95.KRV", "04-29-95.KRV", "05-01-95.KRV"}) {
        EXPECT_NE(where(name, kPickerTop).first, 0) << name << "\n" << h.screenText();
    }
    EXPECT_FALSE(h.shows("NOTES.TXT"));
    for (const char* label : {"Filename:", "Files:", "Directories:", "Drives:", "OK", "Cancel"}) {
        EXPECT_NE(where(label, kPickerTop).first, 0) << label;
    }
    // Opening the picker alone must not count as a pick.
    EXPECT_EQ(app().PickedFlag, 0);
}

// The ways of choosing 04-28-95.KRV (three jobs, stored under a lower-case name).
enum class PickWay { ClickThenOK, ClickThenEnter, DoubleClick, TypedNameAndOK, TypedNameAndEnter };

// Carries the way of picking as the test parameter, so a single test body holds all five ways to
// the same outcome.
class PickWayTest : public LoadFileTest, public ::testing::WithParamInterface<PickWay> {
  protected:
    // Expects the picker to be open already, and each way should leave it closed with the file
    // loaded. The two typed ways do not clear the name box first: the check on Text1 shows that
    // typing replaces the opening *.krv instead of adding to it.
    void pick(PickWay way) {
        switch (way) {
            case PickWay::ClickThenOK:
                clickText("04-28-95.KRV", kPickerTop);
                clickText("OK", kPickerTop);
                break;
            case PickWay::ClickThenEnter:
                clickText("04-28-95.KRV", kPickerTop);
                h.press(dos::key::Enter);
                break;
            case PickWay::DoubleClick:
                doubleClickText("04-28-95.KRV", kPickerTop);
                break;
            case PickWay::TypedNameAndOK:
                h.type("04-28-95.krv");
                EXPECT_EQ(picker().Text1.Text(), "04-28-95.KRV");  // letters turn upper case
                clickText("OK", kPickerTop);
                break;
            case PickWay::TypedNameAndEnter:
                h.type("04-28-95.KRV");
                h.press(dos::key::Enter);
                break;
        }
    }
};

// The file holds three jobs, so the program stands on number 4, the next new job, and Back goes to
// job 3. The name is stored with a lower-case extension but appears in upper case in the caption,
// JobFileName and PickedFile.
TEST_P(PickWayTest, ThePickedFileBecomesTheFileInUse) {
    show();
    loadFile();
    pick(GetParam());
    EXPECT_FALSE(pickerOpen());
    EXPECT_EQ(form().Caption(), "Korvane v1.0   Main    File: 04-28-95.KRV");
    EXPECT_EQ(app().JobFileName.str(), "04-28-95.KRV");
    EXPECT_EQ(app().JobCount, 3);
    EXPECT_EQ(app().CurrentJob, 4);
    EXPECT_EQ(form().Korvnum.Caption(), " 4");
    EXPECT_EQ(app().PickedFlag, tk::True);
    EXPECT_EQ(app().PickedFile, dosDir() + "\\04-28-95.KRV");
    h.press(dos::key::alt('B'));  // Back shows the last job of the loaded file
    EXPECT_EQ(trimmed(form().destnamebox), "APRIL 28 C");
    EXPECT_EQ(form().Korvnum.Caption(), " 3");
}

INSTANTIATE_TEST_SUITE_P(Ways, PickWayTest,
                         ::testing::Values(PickWay::ClickThenOK, PickWay::ClickThenEnter,
                                           PickWay::DoubleClick, PickWay::TypedNameAndOK,
                                           PickWay::TypedNameAndEnter));

// A stored job is put on the screen first, so that the empty fields afterwards prove the load
// cleared them. The file has one job, which makes the next number 2. NewJobFlag stays 0 and the
// client number box therefore stays locked.
TEST_F(LoadFileTest, LoadingEmptiesTheScreenAndKeepsTheJobMode) {
    show();
    h.press(dos::key::alt('B'));  // stored job 2 of the day
    ASSERT_EQ(trimmed(form().destnamebox), "DAY TWO");
    loadFile();
    doubleClickText("04-29-95.KRV", kPickerTop);
    EXPECT_EQ(trimmed(form().destnamebox), "");
    EXPECT_EQ(form().Clientnobox.Text(), "");
    EXPECT_EQ(form().Clientname.Caption(), "");
    EXPECT_EQ(form().Korvnum.Caption(), " 2");
    EXPECT_EQ(app().NewJobFlag, 0);              // as it was
    EXPECT_FALSE(form().Clientnobox.Enabled());  // still locked: New Job comes first
}

TEST_F(LoadFileTest, CancelKeepsTheFileInUse) {
    show();
    // Pass 0 cancels with the button and pass 1 with Esc. Each time a file is selected first, so
    // the test also shows that a selection alone does not become a pick.
    for (int way = 0; way < 2; ++way) {
        loadFile();
        ASSERT_TRUE(pickerOpen());
        clickText("04-29-95.KRV", kPickerTop);
        if (way == 0) {
            clickText("Cancel", kPickerTop);
        } else {
            h.press(dos::key::Esc);
        }
        EXPECT_FALSE(pickerOpen());
        EXPECT_EQ(form().Caption(), "Korvane v1.0   Main    File: 05-01-95.KRV");
        EXPECT_EQ(app().JobFileName.str(), "05-01-95.KRV");
        EXPECT_EQ(app().JobCount, 2);
        EXPECT_EQ(form().Korvnum.Caption(), " 3");
        EXPECT_EQ(app().PickedFlag, 0);
    }
    // Reading job 2 back proves that the day's file is still the one being read, not merely the
    // one named in the caption.
    h.press(dos::key::alt('B'));
    EXPECT_EQ(trimmed(form().destnamebox), "DAY TWO");
}

// Files copied in from elsewhere can leave two host files whose names differ only in case.
// Both answer to one DOS name, so the list shows that name once, and the file loaded is the
// one the name opens.
TEST_F(LoadFileTest, TwoSpellingsOfOneNameAreListedOnce) {
    // The second spelling gets three jobs against one in 04-29-95.KRV, so JobCount tells which
    // host file was opened. The setup needs a host file system that keeps names differing only in
    // case apart.
    writeJobs("04-29-95.krv", {job("COPY 1"), job("COPY 2"), job("COPY 3")});
    show();
    loadFile();
    // Four names: 03-01-95, 04-28-95, 04-29-95 and 05-01-95. Counting both spellings would give
    // five.
    EXPECT_EQ(picker().File1.ListCount(), 4) << h.screenText();
    std::string screen = h.screenText();
    int shown = 0;
    // Counts occurrences on the whole screen, since the list could hold the right number of
    // entries and still draw a name twice.
    for (auto at = screen.find("04-29-95.KRV"); at != std::string::npos;
         at = screen.find("04-29-95.KRV", at + 1)) {
        ++shown;
    }
    EXPECT_EQ(shown, 1) << screen;
    doubleClickText("04-29-95.KRV", kPickerTop);
    ASSERT_FALSE(pickerOpen());
    EXPECT_EQ(app().JobCount, 1);  // 04-29-95.KRV, the spelling the name opens
    h.press(dos::key::alt('B'));
    EXPECT_EQ(trimmed(form().destnamebox), "APRIL 29 A");
}

// Follows one picked file through a save, a search and a second visit to the picker. The file in
// OLD shares its name with one in the working directory, so each step has to use the picked path
// and not the name alone.
TEST_F(LoadFileTest, AFileFromAnotherDirectoryTakesTheSavesAndTheSearches) {
    show();
    loadFile();
    doubleClickText("OLD", kPickerTop);  // opens the directory in the tree
    EXPECT_EQ(picker().Dir1.Path(), dosDir() + "\\OLD");
    EXPECT_EQ(picker().Text1.Text(), "*.krv");
    doubleClickText("03-01-95.KRV", kPickerTop);
    ASSERT_FALSE(pickerOpen());
    EXPECT_EQ(form().Caption(), "Korvane v1.0   Main    File: 03-01-95.KRV");
    EXPECT_EQ(app().JobCount, 2);

    // A new job is saved into the file picked, not into the one of that name here.
    takeClient("1");
    h.type("NEW IN OLD");
    h.press(dos::key::alt('A'));
    const std::string old = h.dir().read("OLD/03-01-95.KRV");
    // Two stored jobs plus the new one make three records. The size is asserted before record 3 is
    // taken out of the bytes.
    ASSERT_EQ(old.size(), 3 * core::JobRecord::kSize);
    EXPECT_EQ(jobAt(old, 3).DestName.trimmed(), "NEW IN OLD");
    // The file of the same name in the working directory keeps its single record.
    EXPECT_EQ(h.dir().read("03-01-95.KRV").size(), core::JobRecord::kSize);
    EXPECT_EQ(form().Korvnum.Caption(), " 4");

    // The search reads the file picked too.
    h.press(dos::key::alt('S'));
    h.press({dos::key::Down, dos::key::Enter});  // "To (Company)"
    // Typed in lower case, yet it finds "OLD JOB 1": the search ignores case and stops at the
    // first of the two jobs that match.
    h.type("old job");
    h.press(dos::key::Enter);
    EXPECT_EQ(trimmed(form().destnamebox), "OLD JOB 1");

    // The next Load File opens where the last file was picked.
    h.press(dos::key::alt('X'));  // leaves the search
    // The search form has to be gone before Load File is chosen again from the main form's menu.
    ASSERT_FALSE(tk::isLoaded<Jobsrch>());
    loadFile();
    ASSERT_TRUE(pickerOpen());
    EXPECT_EQ(picker().Dir1.Path(), dosDir() + "\\OLD");
    EXPECT_EQ(picker().File1.ListCount(), 1);
    EXPECT_EQ(picker().File1.List(0), "03-01-95.KRV");

    // A file made with Initialize File still goes into the data directory.
    h.press(dos::key::Esc);
    // After Esc the main form must be active again, or the menu keys that follow would go to
    // another form.
    ASSERT_NE(tk::activeForm(), nullptr);
    EXPECT_EQ(tk::activeForm()->Name(), "Korv2");
    EXPECT_FALSE(tk::isLoaded<Jobsrch>());
    // The first answer() accepts the question, the typed date names the file, and the second
    // answer() closes the final message.
    choose('F', 'I');
    answer();
    h.type("04-30-95");
    h.press(dos::key::Enter);
    answer();
    EXPECT_TRUE(h.dir().exists("04-30-95.KRV"));
    EXPECT_FALSE(h.dir().exists("OLD/04-30-95.KRV"));
}

TEST_F(LoadFileTest, APickedFileThatCannotBeOpenedLeavesTheFileInUse) {
    show();
    loadFile();
    // Armed after the picker has filled its lists and just before the double-click, so the failure
    // falls on opening the chosen file.
    dos::failNext(dos::FileOp::Open, dos::ErrorKind::DiskNotReady);
    doubleClickText("04-28-95.KRV", kPickerTop);
    const tk::Dialog d = answer();
    EXPECT_EQ(d.text, "Error accessing Drive C:");
    EXPECT_EQ(d.title, "Error!");
    EXPECT_FALSE(pickerOpen());
    EXPECT_EQ(form().Caption(), "Korvane v1.0   Main    File: 05-01-95.KRV");
    EXPECT_EQ(app().JobFileName.str(), "05-01-95.KRV");
    EXPECT_EQ(app().JobCount, 2);
    // Back must still read a job, so the day's file has to be usable after the failed open and not
    // just named in the caption.
    h.press(dos::key::alt('B'));
    EXPECT_EQ(trimmed(form().destnamebox), "DAY TWO");
}

TEST_F(LoadFileTest, TheProgramsOwnFilesAreNeverLoadedAsJobFiles) {
    // Kept from before the attempts, to be compared byte for byte at the end.
    const std::string clients = h.dir().read("CLIENT.DAT");
    h.dir().write("korv.cfg", "\"Acme\",\"LPT1\"\r\n");
    h.dir().write("BILLING.RPT", "");
    show();
    // The names are typed in both cases and korv.cfg is stored in lower case, so the refusal must
    // not depend on spelling. The message gives the name in upper case whatever was typed.
    for (const char* name : {"CLIENT.DAT", "client.dat", "KORV.CFG", "BILLING.RPT"}) {
        SCOPED_TRACE(name);
        loadFile();
        h.type(name);
        h.press(dos::key::Enter);
        const tk::Dialog d = answer();
        EXPECT_EQ(d.text, dos::basic::upper(name) +
                              " is one of the program's own files,\rnot a job file: it was not "
                              "loaded");
        EXPECT_EQ(d.title, "Message");
        EXPECT_FALSE(pickerOpen());
        EXPECT_EQ(app().JobFileName.str(), "05-01-95.KRV");
        EXPECT_EQ(app().JobCount, 2);
    }
    // A save after the refusals goes to the day's file; the client file is untouched.
    h.press(dos::key::alt('B'));
    // Changes job 2, which Back has just brought up; saving it must rewrite record 2 of the day's
    // file.
    h.run([this] { form().PODbox.SetText("SIGNED"); });
    h.press(dos::key::alt('A'));
    EXPECT_EQ(jobAt(dayFile(), 2).POD.trimmed(), "SIGNED");
    EXPECT_EQ(h.dir().read("CLIENT.DAT"), clients);
}

TEST_F(LoadFileTest, ThePickerOpensHereWhenTheLastDirectoryIsGone) {
    show();
    loadFile();
    h.type("OLD\\03-01-95.KRV");
    h.press(dos::key::Enter);
    ASSERT_FALSE(pickerOpen());
    EXPECT_EQ(app().PickedFile, dosDir() + "\\OLD\\03-01-95.KRV");
    // Renaming OLD leaves PickedFile pointing into a directory that no longer exists. The next
    // Load File then has to fall back to the working directory without showing a message.
    h.run([this] { std::filesystem::rename(h.dir().file("OLD"), h.dir().file("GONE")); });
    loadFile();
    ASSERT_TRUE(pickerOpen());
    EXPECT_EQ(picker().Dir1.Path(), dosDir());
    EXPECT_NE(where("04-28-95.KRV", kPickerTop).first, 0);
    EXPECT_TRUE(h.messages().empty());
}

TEST_F(LoadFileTest, ATypedPatternOrDirectoryMovesTheLists) {
    show();
    loadFile();
    // A pattern changes which files are listed and keeps the picker open, so NOTES.TXT appears and
    // the job files disappear.
    h.type("*.TXT");
    h.press(dos::key::Enter);
    ASSERT_TRUE(pickerOpen());
    EXPECT_NE(where("NOTES.TXT", kPickerTop).first, 0);
    EXPECT_EQ(where("04-28-95.KRV", kPickerTop).first, 0);

    // Enter has already been used in the picker, so focus is put back on the name box and its text
    // selected; the next typing then replaces the old pattern.
    h.run([this] { picker().Text1.SetFocus(); });
    h.run([this] { picker().Text1.SelectAll(); });
    h.type("OLD");
    h.press(dos::key::Enter);
    ASSERT_TRUE(pickerOpen());
    EXPECT_EQ(picker().Dir1.Path(), dosDir() + "\\OLD");
    EXPECT_EQ(app().PickedFlag, 0);
}

// The directory label: a path of at most 30 characters whole, a longer one as its drive and
// root, "...\" and its last directory name.
TEST_F(LoadFileTest, TheDirectoryLabelShortensLongPaths) {
    const std::string base = dosDir();
    // Room is needed for a backslash and at least one letter, so the path may have 28 characters
    // at most. The check also keeps the unsigned subtraction below from wrapping round.
    if (base.size() + 2 > 30) {
        GTEST_SKIP() << "the temporary directory's path is too long: " << base;
    }
    // With a base of 20 characters fill is 9, and 20 + 1 + 9 gives exactly 30. The second name is
    // one letter longer, making 31, the first length that must be shortened.
    const std::size_t fill = 30 - base.size() - 1;  // a subdirectory giving exactly 30
    const std::string exact(fill, 'E');
    const std::string longer(fill + 1, 'L');
    std::filesystem::create_directory(h.dir().file(exact));
    std::filesystem::create_directory(h.dir().file(longer));
    struct Case {
        std::string dir;
        std::string label;
    };
    const Case cases[] = {
        {exact, base + "\\" + exact},
        {longer, "C:\\...\\" + longer},
    };
    show();
    for (const Case& c : cases) {
        loadFile();
        h.type(c.dir);
        h.press(dos::key::Enter);
        ASSERT_TRUE(pickerOpen());
        EXPECT_EQ(picker().Dir1.Path(), base + "\\" + c.dir);
        EXPECT_EQ(picker().Label1.Caption(), c.label);
        EXPECT_TRUE(h.shows(c.label)) << h.screenText();
        // Esc ends the visit without a pick, so the next case starts from the working directory
        // again and its name is resolved against base.
        h.press(dos::key::Esc);
    }
}

// Adds a drive A with one job file to the directory set up by LoadFileTest. The floppy's file is
// written before the machine is configured to use the directory as that drive.
class DriveTest : public LoadFileTest {
  protected:
    DriveTest() {
        writeFloppy("02-01-95.KRV", bytesOf({job("ON THE FLOPPY")}));
        dos::DeviceConfig config = dos::DeviceConfig::defaults("");
        config.drives['A'] = floppy_.path();
        h.machine().configure(config);
    }
    void writeFloppy(std::string_view name, const std::string& bytes) {
        floppy_.write(name, bytes);
    }
    static std::string bytesOf(const std::vector<core::JobRecord>& recs) {
        return korvtest::bytesOf(recs);
    }
    // Tab from the name box to the drive list.
    void toDriveList() { h.press({dos::key::Tab, dos::key::Tab, dos::key::Tab}); }

    // Backs drive A. As a member it is built before the constructor body writes to it, and it
    // lasts as long as the test.
    korvtest::TempDir floppy_;
};

TEST_F(DriveTest, AnotherDriveListsItsFilesAndTakesTheSaves) {
    show();
    loadFile();
    toDriveList();
    ASSERT_TRUE(picker().Drive1.HasFocus());
    // One step up from c: selects a:, and this alone moves the directory, the label and the file
    // list; Enter is not needed.
    h.press(dos::key::Up);  // a:
    EXPECT_EQ(picker().Drive1.Drive(), "a:");
    EXPECT_EQ(picker().Dir1.Path(), "A:\\");
    EXPECT_EQ(picker().Label1.Caption(), "A:\\");
    ASSERT_EQ(picker().File1.ListCount(), 1);
    EXPECT_EQ(picker().Text1.Text(), "*.krv");
    doubleClickText("02-01-95.KRV", kPickerTop);
    ASSERT_FALSE(pickerOpen());
    EXPECT_EQ(app().PickedFile, "A:\\02-01-95.KRV");
    EXPECT_EQ(form().Korvnum.Caption(), " 2");

    takeClient("1");
    h.type("SAVED ON A");
    h.press(dos::key::alt('A'));
    const std::string bytes = floppy_.read("02-01-95.KRV");
    // The floppy began with one job, so the save makes two records, and no file of that name may
    // appear in the data directory.
    ASSERT_EQ(bytes.size(), 2 * core::JobRecord::kSize);
    EXPECT_EQ(jobAt(bytes, 2).DestName.trimmed(), "SAVED ON A");
    EXPECT_FALSE(h.dir().exists("02-01-95.KRV"));
}

TEST_F(DriveTest, ADriveThatCannotBeReadIsReportedAndTheListsStay) {
    show();
    loadFile();
    toDriveList();
    // Armed after the picker has listed drive C, so the failure hits the listing of drive A. The
    // picker must then return to c: with its directory and files as they were.
    dos::failNext(dos::FileOp::List, dos::ErrorKind::DiskNotReady);
    h.press(dos::key::Up);
    const tk::Dialog d = answer();
    EXPECT_EQ(d.text, "Error accessing Drive A:");
    EXPECT_EQ(d.title, "Error!");
    ASSERT_TRUE(pickerOpen());
    EXPECT_EQ(picker().Dir1.Path(), dosDir());
    EXPECT_EQ(picker().Drive1.Drive(), "c:");
    EXPECT_NE(where("04-28-95.KRV", kPickerTop).first, 0);
}

}  // namespace
