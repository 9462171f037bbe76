// The main job screen: its load, its layout, paging with Back and Next, and stored jobs shown.
#include <filesystem>

#include "tests/jobs/main_form_fixture.h"

namespace {

using korvtest::job;
using korvtest::Korv2Test;

// With no stored jobs the count is 0 and the load stands on count + 1, so job 1 is current
// although the file is still empty. NewJobFlag at 1 marks a job not yet in the file, and in that
// state the client number box is open and takes the focus.
TEST_F(Korv2Test, ANewDayWithoutAFileStartsAtJobOneAndCreatesTheFile) {
    show();
    EXPECT_TRUE(h.dir().exists(kDayFile));
    EXPECT_EQ(dayFile(), "");
    EXPECT_EQ(form().Caption(), "Korvane v1.0   Main    File: 05-01-95.KRV");
    EXPECT_TRUE(h.shows("Korvane v1.0   Main    File: 05-01-95.KRV"));
    // Numbers are shown with a place for the sign in front, so a positive 1 reads as a blank and
    // then the digit.
    EXPECT_EQ(form().Korvnum.Caption(), " 1");
    EXPECT_EQ(app().JobFileName.str(), "05-01-95.KRV");
    EXPECT_EQ(app().JobCount, 0);
    EXPECT_EQ(app().CurrentJob, 1);
    EXPECT_EQ(app().NewJobFlag, 1);
    EXPECT_TRUE(form().Clientnobox.Enabled());
    EXPECT_TRUE(hasFocus(form().Clientnobox));
    EXPECT_EQ(form().GetWindowState(), tk::Maximized);
    EXPECT_FALSE(form().Label20.Visible());
}

TEST_F(Korv2Test, TheDayFileNameFollowsTheSystemDate) {
    // The date has to be set before show(), because the load builds the file name from it. The
    // form is month-day-year with two digits each, so 2003 ends up as 03.
    h.machine().setToday({2003, 12, 31, 17, 0, 0});
    show();
    EXPECT_TRUE(h.dir().exists("12-31-03.KRV"));
    EXPECT_EQ(form().Caption(), "Korvane v1.0   Main    File: 12-31-03.KRV");
}

TEST_F(Korv2Test, TheLoadSetsTheColourScheme) {
    show();
    const tk::Scheme& s = tk::screen();
    EXPECT_EQ(s.menuSelectedForeColor, 14);
    EXPECT_EQ(s.menuForeColor, 1);
    EXPECT_EQ(s.titleBarForeColor, 15);
    EXPECT_EQ(s.menuBackColor, 7);
    EXPECT_EQ(s.titleBarBackColor, 5);
}

// One caption and the place it must have. Most texts begin with a blank, and the column is that of
// the blank: " Client Name:" at column 2 has its C in column 3.
struct Placed {
    const char* text;
    int row, col;  // on the console, from 1
};

TEST_F(Korv2Test, TheScreenShowsEveryCaptionAtItsDesignPlace) {
    show();
    // The form fills the screen: title bar on row 1, menu bar on row 2, the client area from
    // row 3 and column 2.
    const std::vector<Placed> table = {
        {" Client Name:", 3, 2},     {" City/State/ZIP:", 3, 41}, {" Address    :", 5, 2},
        {" Client#:", 5, 51},        {" To (Company)  :", 7, 2},  {" Caller:", 7, 51},
        {" Dest. Address :", 8, 2},  {" Pieces:", 8, 51},         {" City/State/ZIP:", 9, 2},
        {" Weight:", 9, 51},         {" VIA (A/L FLT) :", 10, 2}, {" ETA:", 10, 43},
        {" Bill#(Bus/Air):", 11, 2}, {" Memo:", 11, 51},          {" Courier       :", 12, 2},
        {"Ref/Job:", 12, 34},        {" P.O.D.        :", 13, 2}, {" Tracer #:", 14, 58},
        {" Charges", 15, 3},         {"Courier :$", 16, 29},      {"Airline: $", 17, 3},
        {"Total: $", 17, 53},        {"Agent(s):$", 18, 29},
    };
    // find gives an index from 0 while the table counts columns from 1, so column 41 must be found
    // at index 40. A caption that is missing gives npos and fails as well. The City/State/ZIP
    // caption occurs twice on the form, but on rows 3 and 9, so the first match in a row is the
    // right one.
    for (const auto& p : table) {
        const std::string row = h.row(p.row);
        EXPECT_EQ(row.find(p.text), static_cast<std::size_t>(p.col - 1))
            << p.text << " in row " << p.row << ": [" << row << "]";
    }
    // The buttons' captions sit inside their boxes on row 22.
    const std::string buttons = h.row(22);
    // Presence is checked before order, since a missing caption gives npos, the largest index, and
    // could still pass as standing to the right of another.
    for (const char* caption : {"Search", "Back", "Next", "New Job", "SAve"}) {
        EXPECT_NE(buttons.find(caption), std::string::npos) << caption;
    }
    EXPECT_LT(buttons.find("Search"), buttons.find("Back"));
    EXPECT_LT(buttons.find("Back"), buttons.find("Next"));
    EXPECT_LT(buttons.find("Next"), buttons.find("New Job"));
    EXPECT_LT(buttons.find("New Job"), buttons.find("SAve"));
    EXPECT_NE(h.row(14).find(" 1"), std::string::npos);  // the job number beside Tracer #
}

TEST_F(Korv2Test, TabVisitsTheFieldsInTheirOrder) {
    clients({korvtest::client("ACME")});
    show();
    // Taking a client locks its number box and moves the focus to the destination name, which is
    // where the list below starts counting from.
    takeClient("1");
    ASSERT_TRUE(hasFocus(form().destnamebox));
    // Twenty-two presses of Tab go once round the form and end where they began. The walk is
    // relative, so one box added or moved in the tab order shifts the expected stops after it.
    const std::vector<const tk::Control*> order = {
        &form().destaddrbox,  &form().destctybox,  &form().Callernamebox, &form().pcsbox,
        &form().Weightbox,    &form().ALbox,       &form().ETAbox,        &form().airbillbox,
        &form().jobnobox,     &form().Memobox,     &form().Courbox,       &form().PODbox,
        &form().Airchgbox,    &form().couchgbox,   &form().Ag2chgbox,     &form().Totchgbox,
        &form().Newjobbutton, &form().Savebutton,  &form().Searchbutton,  &form().Backbutton,
        &form().Nextbutton,   &form().destnamebox,  // the locked client number is passed over
    };
    for (const tk::Control* next : order) {
        h.press(dos::key::Tab);
        EXPECT_TRUE(next->HasFocus()) << "expected " << next->Name();
    }
}

TEST_F(Korv2Test, PagingThroughAFileOfFiveJobs) {
    // The jobs are written before show(), because the load takes the count from the length of the
    // file. Five jobs put the form on the new job 6.
    jobs({job("DEST 1"), job("DEST 2"), job("DEST 3"), job("DEST 4"), job("DEST 5")});
    show();
    EXPECT_EQ(app().JobCount, 5);
    EXPECT_EQ(form().Korvnum.Caption(), " 6");

    // The new job lies behind the last stored one, so Next has nowhere to go from it and must
    // leave the number at 6.
    h.press(dos::key::alt('N'));
    EXPECT_EQ(answer().text, "End of file");
    EXPECT_EQ(h.lastMessage().title, "Message");
    EXPECT_EQ(app().CurrentJob, 6);
    EXPECT_EQ(form().Korvnum.Caption(), " 6");

    for (int n = 5; n >= 1; --n) {
        h.press(dos::key::alt('B'));
        EXPECT_FALSE(h.openMessage().has_value());
        EXPECT_EQ(app().CurrentJob, n);
        EXPECT_EQ(form().Korvnum.Caption(), " " + std::to_string(n));
        // The box is compared with the whole stored field, padding included, not just with the
        // typed part.
        EXPECT_EQ(form().destnamebox.Text(),
                  korvtest::job("DEST " + std::to_string(n)).DestName.str());
    }
    h.press(dos::key::alt('B'));
    EXPECT_EQ(answer().text, "Start of file");
    EXPECT_EQ(app().CurrentJob, 1);

    for (int n = 2; n <= 5; ++n) {
        h.press(dos::key::alt('N'));
        EXPECT_EQ(app().CurrentJob, n);
    }
    // Next stops at the last stored job. It does not go on to the empty job 6 where the load
    // began; New Job is the way back there.
    h.press(dos::key::alt('N'));
    EXPECT_EQ(answer().text, "End of file");
    EXPECT_EQ(app().CurrentJob, 5);
    EXPECT_EQ(form().Korvnum.Caption(), " 5");
    EXPECT_EQ(form().destnamebox.Text().substr(0, 6), "DEST 5");
}

TEST_F(Korv2Test, AnEmptyFileOnlyGivesTheMessages) {
    show();
    h.press(dos::key::alt('B'));
    EXPECT_EQ(answer().text, "Start of file");
    h.press(dos::key::alt('N'));
    EXPECT_EQ(answer().text, "End of file");
    EXPECT_EQ(app().CurrentJob, 1);
    EXPECT_EQ(app().NewJobFlag, 1);
    EXPECT_TRUE(form().Clientnobox.Enabled());
}

TEST_F(Korv2Test, BackFromANewJobDiscardsWhatWasTyped) {
    clients({korvtest::client("ACME")});
    jobs({job("STORED ONE")});
    show();
    takeClient("1");
    // The typing lands in the destination name, where taking the client left the focus.
    h.type("NOT SAVED");
    h.press(dos::key::alt('B'));
    EXPECT_EQ(form().destnamebox.Text(), job("STORED ONE").DestName.str());
    EXPECT_EQ(app().NewJobFlag, 0);
    // Leaving the new job must write nothing: the file still holds exactly the one record it
    // started with.
    EXPECT_EQ(dayFile(), korvtest::bytesOf(std::vector{job("STORED ONE")}));
}

TEST_F(Korv2Test, AStoredJobIsShownWholeWithTheClientNumberLocked) {
    // The hex escape ends at the T because T is not a hex digit. A letter from A to F there would
    // be read as part of the character code.
    core::JobRecord stored = job("BLUE \x82TOILE LTD", 7);
    stored.BillingFrequency = 3;
    // Thirteen characters fill the reference field exactly, so this box shows no padding, unlike
    // the total below, which is padded to 8.
    stored.RefJob = "REF-13-CHARS!";
    stored.Memo = "FRAGILE";
    jobs({stored});
    show();
    h.press(dos::key::alt('B'));
    EXPECT_EQ(form().destnamebox.Text(), stored.DestName.str());  // with its padding
    EXPECT_EQ(form().destnamebox.Text().size(), 30u);
    EXPECT_EQ(form().jobnobox.Text(), "REF-13-CHARS!");
    EXPECT_EQ(form().Totchgbox.Text(), "12.50   ");
    EXPECT_EQ(form().Clientnobox.Text(), " 7");
    EXPECT_EQ(form().Billinglbl.Caption(), " 3");
    EXPECT_EQ(form().Clientname.Caption(), stored.ClientName.str());
    EXPECT_EQ(form().Clientcty.Caption(), stored.ClientCity.str());
    EXPECT_FALSE(form().Clientnobox.Enabled());
    EXPECT_EQ(app().NewJobFlag, 0);
    // A CP437 byte above 127 reaches the screen as that byte.
    const std::string row7 = h.row(7);
    EXPECT_NE(row7.find("BLUE \x82TOILE LTD"), std::string::npos) << row7;
}

struct NumberShown {
    std::int16_t value;
    const char* text;
};

// The same value goes in as client number and as billing frequency, so both ways of showing a
// number are tried at the two ends of the 16-bit range, at zero and on both sides of it. A
// negative number has its minus where a positive one has a blank.
TEST_F(Korv2Test, AnyNumberInAStoredJobIsShown) {
    const std::vector<NumberShown> table = {
        {-1, "-1"}, {32767, " 32767"}, {-32768, "-32768"}, {0, " 0"}, {12, " 12"}};
    std::vector<core::JobRecord> recs;
    for (const auto& t : table) {
        core::JobRecord r = job("X", t.value);
        r.BillingFrequency = t.value;
        recs.push_back(r);
    }
    jobs(recs);
    show();
    // Back reaches the last job first, so the table is read from its end. The index is unsigned:
    // it is tested and then lowered, giving 4 down to 0 in the body without wrapping round.
    for (std::size_t i = table.size(); i-- > 0;) {
        h.press(dos::key::alt('B'));
        EXPECT_EQ(form().Clientnobox.Text(), table[i].text);
        EXPECT_EQ(form().Billinglbl.Caption(), table[i].text);
    }
}

struct OddLength {
    std::size_t extra;  // bytes after five whole jobs (5.5 records round to the even 6)
    std::int16_t count;
};

// Each length needs a fresh program, so this test builds its own harness per row instead of using
// the fixture. The application state and the day file outlive a harness and are therefore reset by
// hand before each one.
TEST(Korv2Load, AFileOfOddLengthCountsItsJobsRounded) {
    const std::vector<OddLength> table = {{0, 5}, {100, 5}, {207, 5}, {208, 6}, {415, 6}};
    for (const auto& t : table) {
        core::resetAppState();
        core::mainJobFile().close();
        {
            korvtest::Harness h;
            // Six whole jobs are built so that resize only cuts. The longest row keeps 5 * 416 +
            // 415 = 2495 of the 2496 bytes.
            std::string bytes = korvtest::bytesOf(
                std::vector{job("D1"), job("D2"), job("D3"), job("D4"), job("D5"), job("D6")});
            bytes.resize(5 * 416 + t.extra);
            h.dir().write("05-01-95.KRV", bytes);
            h.show<Korv2>();
            // With 207 extra bytes the file holds 5.498 records and counts as 5; with 208 it holds
            // exactly 5.5 and counts as 6. The current job follows the rounded count, so it is 6
            // or 7.
            EXPECT_EQ(core::appState().JobCount, t.count) << t.extra;
            EXPECT_EQ(core::appState().CurrentJob, t.count + 1) << t.extra;
            EXPECT_EQ(tk::form<Korv2>().Korvnum.Caption(), " " + std::to_string(t.count + 1));
            core::mainJobFile().close();
        }
    }
    core::resetAppState();
}

TEST_F(Korv2Test, APartialLastJobIsShownWithWhatItHolds) {
    std::string bytes = korvtest::bytesOf(std::vector{job("FIRST"), job("SECOND")});
    // 716 bytes are 1.72 records, which rounds to 2, so the cut job can be reached. The total and
    // the client number lie behind the cut: the missing text is shown as blanks and the missing
    // number as 0.
    bytes.resize(416 + 300);  // the second job stops inside its memo
    h.dir().write(kDayFile, bytes);
    show();
    ASSERT_EQ(app().JobCount, 2);
    h.press(dos::key::alt('B'));
    EXPECT_EQ(form().destnamebox.Text(), job("SECOND").DestName.str());
    EXPECT_EQ(form().Totchgbox.Text(), std::string(8, ' '));
    EXPECT_EQ(form().Clientnobox.Text(), " 0");
    h.press(dos::key::alt('B'));
    EXPECT_EQ(form().destnamebox.Text(), job("FIRST").DestName.str());
}

TEST_F(Korv2Test, AReadErrorWhilePagingIsReportedAndChangesNothing) {
    jobs({job("ONE"), job("TWO")});
    show();
    // One read is made to fail, once. The first Back must leave the form on the new job 3, and the
    // second, with the fault used up, reaches job 2.
    dos::failNext(dos::FileOp::Read, dos::ErrorKind::DiskNotReady);
    h.press(dos::key::alt('B'));
    const tk::Dialog d = answer();
    EXPECT_EQ(d.text, "Error accessing Drive C:");
    EXPECT_EQ(d.title, "Error!");
    EXPECT_EQ(app().CurrentJob, 3);
    EXPECT_EQ(form().Korvnum.Caption(), " 3");
    EXPECT_EQ(app().NewJobFlag, 1);
    h.press(dos::key::alt('B'));
    EXPECT_EQ(app().CurrentJob, 2);
}

}  // namespace

namespace {

TEST_F(Korv2Test, ADayFileThatCannotBeOpenedIsReportedAndEndsTheRun) {
    // The fault is set before show(), because the load itself opens the day file. Once the message
    // is answered the program ends, and no open file may be left behind.
    dos::failNext(dos::FileOp::Open, dos::ErrorKind::PathFileAccess);
    show();
    const tk::Dialog d = answer();
    EXPECT_EQ(d.title, "Error!");
    EXPECT_NE(d.text.find("05-01-95.KRV"), std::string::npos) << d.text;
    EXPECT_FALSE(h.running());
    EXPECT_FALSE(core::mainJobFile().isOpen());
}

}  // namespace
