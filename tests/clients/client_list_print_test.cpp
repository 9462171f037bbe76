// The client list's Print menu: "Print Client Numbers" and "Print Client List" to the column,
// the sheets and the question between them, Cancel, an empty client count and a printer that
// is not ready.
#include <algorithm>

#include "dos/basic.h"
#include "tests/clients/clients_fixture.h"
#include "tests/support/pdf_pages.h"
#include "tests/support/print_jobs.h"

namespace {

using korvtest::client;
using korvtest::ClientsTest;
using korvtest::padded;

// The bytes of a CLIENT.DAT holding these clients.
std::string clientBytes(const std::vector<core::ClientRecord>& recs) {
    return korvtest::bytesOf(recs);
}

const std::string kCrLf = "\r\n";
// The date is the test clock's day, the same one that the names of the PDF files carry further
// down.
const std::string kDateLine = "    Client Database                            Date: 05-01-1995";
const std::string kNumbersHeading =
    "    Client Name:                               Account/Phone:     Client #:";
const std::string kListHeading =
    "    Name/Addr/Contact:                         Phone/City:   Client #:";
// Four blanks and 72 dashes make 76 characters. With the 70 of kListHeading that gives the 146
// checked below, since the list prints heading and rule without a line end between them.
const std::string kRule = "    " + std::string(72, '-');
const char* const kQuestion = "Continue Printing? Eject page when done\rand insert a new one. . .";
// The blank in front and the two at the end are part of the text, as the dialogs are compared
// exactly.
const char* const kNotReady = " Printer is not Ready - Check and try again.  ";

enum class Item { Numbers, List };

// The fields keep their full stored width, so the columns do not depend on how long a name is: 4
// blanks, 30 for the name and 13 more put the phone at offset 47. The number has a blank on either
// side, as BASIC prints a positive number.
std::string numberLine(const core::ClientRecord& c, int n) {
    return "    " + c.Name.str() + std::string(13, ' ') + c.Phone.str() + "   " + " " +
           std::to_string(n) + " " + kCrLf;
}
// The number line, address with city, contact and an empty line make four lines. Twelve blocks
// thus take 48 lines of a sheet, against 50 for the client numbers.
std::string block(const core::ClientRecord& c, int n) {
    return numberLine(c, n) + "    " + c.Address.str() + std::string(13, ' ') + c.City.str() +
           kCrLf + "    " + c.Contact.str() + kCrLf + kCrLf;
}
// Both headers take seven lines. Numbers has three empty lines, the date, an empty line, the
// heading and the rule; List has one more empty line but prints heading and rule as one.
std::string firstHeader(Item item) {
    const std::string top = kCrLf + kCrLf + kCrLf + kDateLine + kCrLf + kCrLf;
    return item == Item::Numbers ? top + kNumbersHeading + kCrLf + kRule + kCrLf
                                 : top + kCrLf + kListHeading + kRule + kCrLf;
}
// Later sheets carry no date line. Empty lines take its place, five for Numbers and six for List,
// so these headers are seven lines high as well and the entries start at the same height on each
// sheet.
std::string nextHeader(Item item) {
    return item == Item::Numbers ? "\r\n\r\n\r\n\r\n\r\n" + kNumbersHeading + kCrLf + kRule + kCrLf
                                 : "\r\n\r\n\r\n\r\n\r\n\r\n" + kListHeading + kRule + kCrLf;
}
// The search resumes one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

// Client i sits at index i - 1 and has the phone 555-(1000 + i), for example 555-1007 for client
// 7. Up to client 999 each phone starts with "555-1", which lets a test count printed clients by
// that text.
std::vector<core::ClientRecord> numbered(int count) {
    std::vector<core::ClientRecord> out;
    for (int i = 1; i <= count; ++i) {
        out.push_back(client("CLIENT " + std::to_string(i), "555-" + std::to_string(1000 + i)));
    }
    return out;
}

class ClientListPrintTest : public ClientsTest {
  protected:
    // The list opened on the given clients (which counts them), then the Print item chosen.
    void openOn(const std::vector<core::ClientRecord>& recs) {
        // The file must be there before the list opens, because opening is what takes the client
        // count that printing relies on.
        clients(recs);
        openList();
    }
    // Focus goes back to the list first, so that Alt+P reaches its menu and not that of another
    // form. The menu opens on Print Client Numbers, and one Down leads to Print Client List.
    void choose(Item item) {
        h.run([this] { list().SetFocus(); });
        h.press(dos::key::alt('P'));
        if (item == Item::List) {
            h.press(dos::key::Down);
        }
        h.press(dos::key::Enter);
    }
};

// A vacant record prints nothing but keeps its number: THREE comes out as client 3, directly below
// client 1.
TEST_F(ClientListPrintTest, ClientNumbersAreOneLinePerClientToTheColumn) {
    const core::ClientRecord one = client("ONE FREIGHT", "207-555-0101");
    const core::ClientRecord three = client("THREE", "207-555-0303");
    openOn({one, core::ClientRecord::vacant(), three});
    choose(Item::Numbers);
    EXPECT_TRUE(h.messages().empty());
    const std::string printed = h.printed("LPT1");
    EXPECT_EQ(printed, firstHeader(Item::Numbers) + numberLine(one, 1) + numberLine(three, 3));

    // The columns under the heading: name from 5, phone from 48, the digits from 67.
    const std::string line = numberLine(three, 3);
    // substr and find count from 0, so offset 4 is column 5, 47 is column 48 and 66 is column 67.
    EXPECT_EQ(line.substr(4, 5), "THREE");
    EXPECT_EQ(line.substr(47, 12), "207-555-0303");
    EXPECT_EQ(line.substr(66, 2), "3 ");
    EXPECT_EQ(kNumbersHeading.find("Account/Phone:"), 47u);
    EXPECT_EQ(kNumbersHeading.find("Client #:"), 66u);
    EXPECT_EQ(kDateLine.find("05-01-1995"), 53u);
    EXPECT_EQ(printed.find('\f'), std::string::npos);  // no form feed, ever
}

// Only a vacant record is left out. A live record with an empty name still gets its block of four
// lines, under its own number 3.
TEST_F(ClientListPrintTest, TheClientListIsABlockOfFourLinesPerClient) {
    core::ClientRecord acme = client("ACME", "555-0101");
    acme.Address = "12 HARBOUR RD";
    acme.City = "PORTSIDE ME 04101";
    acme.Contact = "MARY";
    const core::ClientRecord blank = client("");  // an empty name is printed, too
    openOn({acme, core::ClientRecord::vacant(), blank});
    choose(Item::List);
    EXPECT_TRUE(h.messages().empty());
    EXPECT_EQ(h.printed("LPT1"), firstHeader(Item::List) + block(acme, 1) + block(blank, 3));
    // The heading and its rule as one print line, sent as it is.
    EXPECT_EQ((kListHeading + kRule).size(), 146u);
    // Cuts out the second line of the block, which starts two characters after the first line end.
    // The 17 is the length of "PORTSIDE ME 04101"; the city must stand below the phone, at offset
    // 47.
    EXPECT_EQ(block(acme, 1).substr(block(acme, 1).find(kCrLf) + 2, 4 + 30 + 13 + 17),
              "    " + padded("12 HARBOUR RD", 30) + std::string(13, ' ') + "PORTSIDE ME 04101");
}

struct PageCase {
    const char* name;
    Item item;
    int clients;
    int vacantAt;          // a removed record at this number (0: none)
    int questions;         // all answered OK
    // Where no question is expected this is 0, a value the running count in the test can never
    // equal.
    std::size_t perSheet;  // entries before the first question
    // True when the last entry fills its sheet exactly: the question comes at once and the next
    // header is printed with no entry below it.
    bool endsOnEmptySheet;
};

// The question follows the entry that fills a sheet and does not wait for another one to need the
// space. So 100 numbers give 100 / 50 = 2 questions, and 51 with one removed give one, after the
// 50th printed line.
const PageCase kPages[] = {
    {"HundredNumbers", Item::Numbers, 100, 0, 2, 50, true},
    {"FiftyNumbersFillASheet", Item::Numbers, 50, 0, 1, 50, true},
    {"RemovedRecordsDoNotCount", Item::Numbers, 51, 10, 1, 50, true},
    {"ThirteenBlocks", Item::List, 13, 0, 1, 12, false},
    {"TwelveBlocksFillASheet", Item::List, 12, 0, 1, 12, true},
    {"ElevenBlocks", Item::List, 11, 0, 0, 0, false},
};

class ClientListPagesTest : public ClientListPrintTest,
                            public ::testing::WithParamInterface<PageCase> {};

// Builds the expected print entry by entry beside the real one and answers each question where it
// must appear. A question that comes too early or too late shows up as a difference in the text.
TEST_P(ClientListPagesTest, EachFullSheetAsksForANewOne) {
    const PageCase& t = GetParam();
    std::vector<core::ClientRecord> recs = numbered(t.clients);
    if (t.vacantAt != 0) {
        recs[static_cast<std::size_t>(t.vacantAt - 1)] = core::ClientRecord::vacant();
    }
    openOn(recs);
    choose(t.item);

    std::string expected = firstHeader(t.item);
    int onSheet = 0;
    int questions = 0;
    for (int n = 1; n <= t.clients; ++n) {
        // A removed record adds neither text nor a line to the sheet count, while n still
        // advances, so the later clients keep their numbers.
        if (n == t.vacantAt) {
            continue;
        }
        const core::ClientRecord& c = recs[static_cast<std::size_t>(n - 1)];
        expected += t.item == Item::Numbers ? numberLine(c, n) : block(c, n);
        if (++onSheet == static_cast<int>(t.perSheet)) {
            // Asked here, with exactly this much on the printer.
            ASSERT_TRUE(h.openMessage().has_value()) << "no question after client " << n;
            EXPECT_EQ(h.openMessage()->text, kQuestion);
            EXPECT_EQ(h.openMessage()->title, "Account printing");
            EXPECT_EQ(h.openMessage()->buttons, tk::MbOkCancel);
            // Comparing at the question shows two things: the full sheet has already reached the
            // printer, and nothing of the next header has been sent while the paper is being
            // changed.
            EXPECT_EQ(h.printed("LPT1"), expected) << "at the question after client " << n;
            // Enter is OK. Printing then runs on until the next question or the end, so the loop
            // only has to catch up with its expected text.
            h.press(dos::key::Enter);
            ++questions;
            onSheet = 0;
            expected += nextHeader(t.item);
        }
    }
    EXPECT_FALSE(h.openMessage().has_value());
    // The loop counts only the questions it expected itself; the table gives the total
    // independently.
    EXPECT_EQ(questions, t.questions);
    EXPECT_EQ(h.printed("LPT1"), expected);
    const std::string tail = nextHeader(t.item);
    const std::string printed = h.printed("LPT1");
    // The size is tested first because the subtraction is unsigned: a print shorter than the tail
    // would wrap round to a huge position and make substr throw.
    EXPECT_EQ(printed.size() >= tail.size() && printed.substr(printed.size() - tail.size()) == tail,
              t.endsOnEmptySheet);
}

INSTANTIATE_TEST_SUITE_P(Sheets, ClientListPagesTest, ::testing::ValuesIn(kPages),
                         [](const auto& c) { return std::string(c.param.name); });

// A printer that feeds its own sheets (feed=tray): no question, a form feed at each sheet's
// end and at the end of the run, and nothing more.
TEST_F(ClientListPrintTest, APrinterThatFeedsItselfIsNotAskedAndEachSheetEnds) {
    dos::DeviceConfig config = dos::DeviceConfig::defaults("");
    // Only the first port is changed, and before the list opens. The feed=tray setting is what
    // replaces the question by a form feed.
    config.lpt[0] = "file:LPT1.PRN feed=tray";
    h.machine().configure(config);
    const std::vector<core::ClientRecord> recs = numbered(24);
    openOn(recs);
    struct Case {
        Item item;
        std::size_t perSheet;
    };
    // Both runs go to the same port and the text accumulates, so each compares only what lies
    // behind the length noted before it.
    for (const Case& t : {Case{Item::List, 12}, Case{Item::Numbers, 50}}) {
        SCOPED_TRACE(t.item == Item::Numbers ? "numbers" : "list");
        const std::size_t before = h.printed("LPT1").size();
        choose(t.item);
        EXPECT_FALSE(h.openMessage().has_value());
        std::string expected = firstHeader(t.item);
        for (int n = 1; n <= 24; ++n) {
            const core::ClientRecord& c = recs[static_cast<std::size_t>(n - 1)];
            expected += t.item == Item::Numbers ? numberLine(c, n) : block(c, n);
            if (static_cast<std::size_t>(n) % t.perSheet == 0) {
                // For the list this happens after clients 12 and 24, so a third sheet with only a
                // header follows. The 24 number lines never reach 50 and get just the form feed at
                // the end of the run.
                expected += "\f" + nextHeader(t.item);  // 24 blocks fill two sheets exactly
            }
        }
        expected += "\f";
        EXPECT_EQ(h.printed("LPT1").substr(before), expected);
    }
    EXPECT_TRUE(h.messages().empty());
}

TEST_F(ClientListPrintTest, CancelAtTheQuestionPrintsNothingMore) {
    // Sixty clients are more than a sheet of either kind holds, 50 lines or 12 blocks, so both
    // items are sure to stop at a question.
    openOn(numbered(60));
    for (Item item : {Item::Numbers, Item::List}) {
        SCOPED_TRACE(item == Item::Numbers ? "numbers" : "list");
        const std::size_t before = h.printed("LPT1").size();
        choose(item);
        ASSERT_TRUE(h.openMessage().has_value());
        // Taken while the question is open. Cancel must leave exactly this text, without the next
        // header or any closing characters.
        const std::string atQuestion = h.printed("LPT1");
        h.press(dos::key::Esc);
        EXPECT_FALSE(h.openMessage().has_value());
        EXPECT_EQ(h.printed("LPT1"), atQuestion);
        // One phone number per client printed: a full sheet and nothing after it.
        EXPECT_EQ(occurrences(atQuestion.substr(before), "555-1"),
                  item == Item::Numbers ? 50u : 12u);
        // A client's record depends only on its number, so the last of numbered(50) equals the
        // 50th of the sixty printed here.
        const std::string last = item == Item::Numbers ? numberLine(numbered(50).back(), 50)
                                                       : block(numbered(12).back(), 12);
        EXPECT_EQ(atQuestion.substr(atQuestion.size() - last.size()), last);
    }
}

TEST_F(ClientListPrintTest, WithoutAClientCountThereIsNothingToPrint) {
    // The list opened without CLIENT.DAT: no count is taken.
    openList();
    // Opening reports the missing file first. This message has to be answered before the menu can
    // be used.
    ASSERT_EQ(answer().text, "Data file [CLIENT.DAT] missing\rClient data must be input");
    for (Item item : {Item::Numbers, Item::List}) {
        h.clearMessages();
        choose(item);
        const tk::Dialog d = answer();
        EXPECT_EQ(d.text, "No data in client file: CLIENT.DAT");
        EXPECT_EQ(d.title, "");
        EXPECT_EQ(d.buttons, tk::MbOk);
    }
    EXPECT_EQ(h.printed("LPT1"), "");
    // Printing must not create the file, whereas a search in the list does.
    EXPECT_FALSE(h.dir().exists("CLIENT.DAT"));
}

TEST_F(ClientListPrintTest, TheListGoesToThePortOfTheSettings) {
    // Set before printing, since the port is taken from the settings; LPT1 must then stay
    // untouched.
    app().PrinterPort = "LPT2";
    const core::ClientRecord one = client("ONE");
    openOn({one});
    choose(Item::Numbers);
    EXPECT_EQ(h.printed("LPT1"), "");
    EXPECT_EQ(h.printed("LPT2"), firstHeader(Item::Numbers) + numberLine(one, 1));
}

// The two clicks stand for Alt+P, Down and Enter in choose(), and must give the same print.
TEST_F(ClientListPrintTest, TheItemsAnswerTheMouse) {
    const core::ClientRecord one = client("ONE");
    openOn({one});
    h.clickText("Print", 4);
    h.clickText("Print Client List", 5);
    EXPECT_EQ(h.printed("LPT1"), firstHeader(Item::List) + block(one, 1));
}

// The count taken at opening is only an upper limit. Printing has to stop at the end of the file
// too, or clients 2 and 3 would appear as entries without data.
TEST_F(ClientListPrintTest, ACountTakenBeforeTheFileShrankPrintsOnlyItsClients) {
    const core::ClientRecord one = client("ONE");
    openOn({one, client("TWO"), client("THREE")});
    clients({one});  // the file holds one client now; the count says three
    choose(Item::Numbers);
    EXPECT_EQ(h.printed("LPT1"), firstHeader(Item::Numbers) + numberLine(one, 1));
}

struct NotReadyCase {
    dos::ErrorKind kind;
    bool onSecondSheet;  // the failure comes with the header of the second sheet
};

const NotReadyCase kNotReadyCases[] = {
    {dos::ErrorKind::OutOfPaper, false},       {dos::ErrorKind::DeviceFault, false},
    {dos::ErrorKind::DeviceIO, false},         {dos::ErrorKind::DeviceUnavailable, false},
    {dos::ErrorKind::DeviceUnavailable, true}, {dos::ErrorKind::OutOfPaper, true},
};

TEST_F(ClientListPrintTest, APrinterNotReadyIsToldOnceAndEndsThePrinting) {
    // Twenty clients fill a sheet of 12 blocks but not one of 50 lines, so only the list reaches a
    // second header.
    openOn(numbered(20));
    for (Item item : {Item::Numbers, Item::List}) {
        for (const NotReadyCase& t : kNotReadyCases) {
            SCOPED_TRACE(std::to_string(static_cast<int>(t.kind)) +
                         (t.onSecondSheet ? " later" : ""));
            h.clearMessages();
            h.clearTones();
            const std::size_t before = h.printed("LPT1").size();
            // The fault hits the next print operation. Armed here it meets the first header; for
            // the second sheet it has to wait until the question is open, or the first header
            // would use it up.
            if (!t.onSecondSheet) {
                dos::failNext(dos::FileOp::Print, t.kind);
            }
            choose(item);
            if (t.onSecondSheet) {
                // The first sheet printed; the printer fails when the next one begins.
                if (item == Item::Numbers) {
                    continue;  // 20 client lines fill no sheet
                }
                ASSERT_TRUE(h.openMessage().has_value());
                ASSERT_EQ(h.openMessage()->text, kQuestion);
                dos::failNext(dos::FileOp::Print, t.kind);
                h.press(dos::key::Enter);
            }
            ASSERT_TRUE(h.openMessage().has_value());
            const tk::Dialog d = answer();
            EXPECT_EQ(d.text, kNotReady);
            EXPECT_EQ(d.title, "Error!");
            EXPECT_EQ(d.buttons, tk::MbOk);
            // The whole tone list is compared, so a second beep from a repeated attempt would fail
            // here.
            EXPECT_EQ(h.tones(), (std::vector<dos::VirtualConsole::Tone>{{175, dos::kTickMs}}));
            EXPECT_FALSE(h.openMessage().has_value());  // nothing retried, no more questions
            if (!t.onSecondSheet) {
                // A failure on the first header must leave nothing of it on the port.
                EXPECT_EQ(h.printed("LPT1").size(), before);
            }
            // Drops any fault still armed, so that it cannot strike in the next case.
            dos::clearFaults();
        }
    }
}

TEST_F(ClientListPrintTest, APrinterThatCannotBeReachedIsNotReady) {
    // One target lies in a directory that does not exist, the other is a command that ends with
    // exit code 3. Both must look to the operator like a printer that is not ready.
    const char* targets[] = {"file:/nonexistent-korvane-dir/LPT1.PRN", "pipe:exit 3"};
    for (const char* target : targets) {
        SCOPED_TRACE(target);
        dos::DeviceConfig config = dos::DeviceConfig::defaults("");
        config.lpt[0] = target;
        korvtest::Harness run;
        run.machine().configure(config);
        // The application state and the main job file are shared with the fixture's own harness.
        // Both are put back to their start here, so that each target begins like a fresh program.
        core::resetAppState();
        core::mainJobFile().close();
        run.dir().write("CLIENT.DAT", clientBytes({client("ONE")}));
        run.show<Korv2>();
        run.press(dos::key::Enter);  // the client list
        run.clearTones();
        run.press(dos::key::alt('P'));
        // The menu opens on its first item, so Enter prints the client numbers.
        run.press(dos::key::Enter);
        ASSERT_TRUE(run.openMessage().has_value());
        EXPECT_EQ(run.openMessage()->text, kNotReady);
        EXPECT_EQ(run.openMessage()->title, "Error!");
        EXPECT_EQ(run.tones(), (std::vector<dos::VirtualConsole::Tone>{{175, dos::kTickMs}}));
        run.press(dos::key::Enter);
        EXPECT_FALSE(run.openMessage().has_value());
    }
}

// A CLIENT.DAT that fails to be read ends the list with the file's message; the header printed
// before it is delivered as a run of its own, so that the next list starts clean, on a pipe:
// port (a job each) and on a pdf: port (a whole file each, no temporary left).
class ClientFileFailureTest : public ClientListPrintTest,
                              public ::testing::WithParamInterface<bool> {};

TEST_P(ClientFileFailureTest, EndsItsRunAndTheNextListIsARunOfItsOwn) {
    const bool pdf = GetParam();
    // Only the PDF case needs the external tool to read its result; the pipe case runs everywhere.
    if (pdf && !korvtest::canReadPdfs()) {
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    }
    const korvtest::PdfPages pages(pdf);
    dos::DeviceConfig config = h.machine().config();
    config.lpt[0] = pdf ? "pdf:out" : korvtest::loggingQueue();
    h.machine().configure(config);
    openOn(numbered(3));
    // Armed once the list is open, so it meets the first read made by the printing. By then the
    // header has been printed.
    dos::failNext(dos::FileOp::Read, dos::ErrorKind::DiskNotReady);
    choose(Item::Numbers);
    ASSERT_TRUE(h.openMessage().has_value());
    EXPECT_NE(h.openMessage()->text, kNotReady);  // the disk's message
    h.press(dos::key::Enter);
    dos::clearFaults();
    choose(Item::Numbers);
    EXPECT_FALSE(h.openMessage().has_value());
    if (pdf) {
        // Both made in the same second: the second file has "-2" in its name.
        const std::vector<std::string> names = korvtest::namesIn(h.dir() / "out");
        // The names are in sorted order, where "-" comes before ".". The file ending in "-2"
        // therefore stands first although it was made second, which is why the first list is read
        // from names[1].
        ASSERT_EQ(names, (std::vector<std::string>{"LPT1-1995-05-01-093000-2.pdf",
                                                   "LPT1-1995-05-01-093000.pdf"}));
        const std::string first = korvtest::pdfText(h.dir() / "out" / names[1]);
        const std::string second = korvtest::pdfText(h.dir() / "out" / names[0]);
        EXPECT_NE(first.find("Client Database"), std::string::npos);
        // The first file holds the header and no client, because the read failed before the first
        // entry.
        EXPECT_EQ(first.find("CLIENT 1"), std::string::npos);
        EXPECT_NE(second.find("CLIENT 3"), std::string::npos);
    } else {
        const std::vector<std::string> jobs = korvtest::jobsOf(h.dir().read("jobs.txt"));
        ASSERT_EQ(jobs.size(), 2u);
        // The search is case-sensitive: the header says "Client", so "CLIENT" can only come from a
        // client's name.
        EXPECT_EQ(jobs[0].find("CLIENT"), std::string::npos);
        // The second job starts with the three empty lines of its own first header, so nothing of
        // the broken run has spilled into it.
        EXPECT_EQ(jobs[1].substr(0, 6), "\r\n\r\n\r\n");
        EXPECT_NE(jobs[1].find("CLIENT 3"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Ports, ClientFileFailureTest, ::testing::Values(false, true),
                         [](const auto& p) { return std::string(p.param ? "Pdf" : "Pipe"); });

}  // namespace
