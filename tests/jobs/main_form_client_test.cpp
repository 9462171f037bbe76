// The main job screen: taking the client of a new job by the number typed into Clientnobox.
#include "tests/jobs/main_form_fixture.h"

namespace {

using korvtest::client;
using korvtest::Korv2Test;

// Types client numbers into the main form and checks what Enter makes of them: a live client fills
// the labels and locks the box, while a refused number brings a message and empties it. The client
// file is written before the look-up, since the number is checked against the file's current
// contents. The shared state carries the client count, the current job and a selection left by the
// client list, so the tests set or compare these around the key presses. After a client is taken,
// New Job has to unlock the box before another number can be typed.
enum class Outcome { Live, Invalid, Vacant };

struct LookUpCase {
    const char* typed;
    Outcome outcome;
    const char* name;     // the live client's name
    const char* billing;  // and its billing code as shown
};

class Korv2ClientTest : public Korv2Test {
  protected:
    void fiveClients() {
        // A name that starts with a blank counts as vacant too, so record 5 is refused just like
        // the vacant record 4, although the rest of its name is filled in.
        core::ClientRecord leadingBlank = client(" LEADING");
        clients({client("ACME", 1), client("BETA", 1), client("GAMMA", 2),
                 core::ClientRecord::vacant(), leadingBlank});
    }
};

TEST_F(Korv2ClientTest, TheLookUpTable) {
    fiveClients();
    // The number is read from the front of the text, so "3abc" gives 3, but a fraction is refused
    // and not rounded: "3.5" is invalid, whereas record 4 would have been reported as vacant. "6"
    // lies just past the five records, and "40000" does not fit a 16-bit integer.
    const std::vector<LookUpCase> table = {
        {"3", Outcome::Live, "GAMMA", " 2"},    {" 3", Outcome::Live, "GAMMA", " 2"},
        {"3.0", Outcome::Live, "GAMMA", " 2"},  {"1", Outcome::Live, "ACME", " 1"},
        {"3abc", Outcome::Live, "GAMMA", " 2"}, {"3.5", Outcome::Invalid, "", ""},
        {"0", Outcome::Invalid, "", ""},        {"-1", Outcome::Invalid, "", ""},
        {"abc", Outcome::Invalid, "", ""},      {"6", Outcome::Invalid, "", ""},
        {"40000", Outcome::Invalid, "", ""},    {"1E999", Outcome::Invalid, "", ""},
        {"4", Outcome::Vacant, "", ""},         {"5", Outcome::Vacant, "", ""},
    };
    show();
    for (const auto& t : table) {
        h.clearMessages();
        h.type(t.typed);
        // Set after the typing, because typed characters already clear the selection. A live
        // client then resets it to 0, while a refused number leaves the 9 in place.
        app().SelectedClientNo = 9;  // a client chosen in the list before
        h.press(dos::key::Enter);
        // The count covers all five records, vacant ones included.
        EXPECT_EQ(app().ClientCount, 5) << t.typed;
        if (t.outcome == Outcome::Live) {
            EXPECT_TRUE(h.messages().empty()) << t.typed;
            // client() derives the address and city from the name, so the name is enough to
            // rebuild the expected labels. The billing code is not derived from it and has its own
            // column.
            const core::ClientRecord expected = client(t.name);
            EXPECT_EQ(form().Clientname.Caption(), expected.Name.str()) << t.typed;
            EXPECT_EQ(form().Clientaddress.Caption(), expected.Address.str()) << t.typed;
            EXPECT_EQ(form().Clientcty.Caption(), expected.City.str()) << t.typed;
            EXPECT_EQ(form().Billinglbl.Caption(), t.billing) << t.typed;
            EXPECT_EQ(form().Clientnobox.Text(), t.typed);
            EXPECT_FALSE(form().Clientnobox.Enabled()) << t.typed;
            EXPECT_TRUE(hasFocus(form().destnamebox)) << t.typed;
            EXPECT_EQ(app().NewJobFlag, 1);
            EXPECT_EQ(app().CurrentJob, 1);
            EXPECT_EQ(form().Korvnum.Caption(), " 1");
            EXPECT_EQ(app().SelectedClientNo, 0) << t.typed;
            // A refused number needs no such step, as the box is then emptied and keeps the focus.
            h.press(dos::key::alt('J'));  // New Job for the next case
        } else {
            const tk::Dialog d = answer();
            EXPECT_EQ(d.text, t.outcome == Outcome::Invalid ? "Invalid client number"
                                                            : "Vacant client number")
                << t.typed;
            EXPECT_EQ(d.buttons, tk::MbOk);
            EXPECT_EQ(d.title, "");
            EXPECT_EQ(form().Clientnobox.Text(), "") << t.typed;
            EXPECT_EQ(form().Clientname.Caption(), "");
            EXPECT_EQ(form().Clientaddress.Caption(), "");
            EXPECT_EQ(form().Clientcty.Caption(), "");
            EXPECT_TRUE(form().Clientnobox.Enabled());
            EXPECT_TRUE(hasFocus(form().Clientnobox)) << t.typed;
            EXPECT_EQ(app().SelectedClientNo, 9) << t.typed;
        }
    }
}

TEST_F(Korv2ClientTest, TabDoesNotLeaveTheClientNumber) {
    fiveClients();
    show();
    h.type("2");
    h.press(dos::key::Tab);
    EXPECT_TRUE(hasFocus(form().Clientnobox));
    EXPECT_EQ(form().Clientnobox.Text(), "2");
}

TEST_F(Korv2ClientTest, OtherKeysClearTheListSelection) {
    show();
    app().SelectedClientNo = 4;
    h.type("7");
    EXPECT_EQ(app().SelectedClientNo, 0);
}

TEST_F(Korv2ClientTest, EnterOnTheEmptyBoxShowsTheClientList) {
    int shown = 0;
    // The list form is replaced by a counter, so the test sees the request without opening another
    // form.
    boxes::links().showClientList = [&shown] { ++shown; };
    show();
    app().SelectedClientNo = 4;
    h.press(dos::key::Enter);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(h.messages().empty());
    EXPECT_EQ(app().SelectedClientNo, 0);
}

TEST_F(Korv2ClientTest, WithoutTheClientListEnterOnTheEmptyBoxMovesOn) {
    show();
    h.press(dos::key::Enter);
    EXPECT_TRUE(h.messages().empty());
    // With no list to call, Enter goes on to the destination. No client was taken, so the number
    // box stays unlocked.
    EXPECT_TRUE(hasFocus(form().destnamebox));
    EXPECT_TRUE(form().Clientnobox.Enabled());
}

TEST_F(Korv2ClientTest, AMissingClientFileIsCreatedAndEveryNumberIsInvalid) {
    show();
    takeClient("1");
    EXPECT_EQ(answer().text, "Invalid client number");
    // The look-up itself creates the file, with no bytes in it, so the count is 0 and even number
    // 1 is out of range.
    EXPECT_TRUE(h.dir().exists("CLIENT.DAT"));
    EXPECT_EQ(h.dir().read("CLIENT.DAT"), "");
    EXPECT_EQ(app().ClientCount, 0);
}

TEST_F(Korv2ClientTest, TheClientFileIsReadAfreshEachTime) {
    clients({client("ACME")});
    show();
    takeClient("1");
    EXPECT_EQ(form().Clientname.Caption(), client("ACME").Name.str());
    clients({client("RENAMED"), client("SECOND")});
    h.press(dos::key::alt('J'));
    // Number 2 exists just in the second version of the file, so a count or record kept from the
    // first look-up would fail here.
    takeClient("2");
    EXPECT_EQ(form().Clientname.Caption(), client("SECOND").Name.str());
    EXPECT_EQ(app().ClientCount, 2);
}

struct PartialClient {
    std::size_t extra;  // bytes of a third record after two whole ones
    bool thirdIsAClient;
};

TEST_F(Korv2ClientTest, AClientFileOfOddLengthFollowsTheRoundedCount) {
    // A record has 127 bytes and the count is the file length divided by that, rounded. With 63
    // extra bytes, 317 / 127 is about 2.496 and gives 2; with 64, 318 / 127 is about 2.504 and
    // gives 3.
    const std::vector<PartialClient> table = {{63, false}, {64, true}, {126, true}};
    show();
    for (const auto& t : table) {
        std::string bytes =
            korvtest::bytesOf(std::vector{client("ACME"), client("BETA"), client("GAMMA")});
        // Cuts the third record short, leaving its first bytes in place; the name must lie within
        // the first 64 for the second case to show it.
        bytes.resize(2 * 127 + t.extra);
        h.dir().write("CLIENT.DAT", bytes);
        takeClient("3");
        if (t.thirdIsAClient) {
            EXPECT_FALSE(h.openMessage().has_value()) << t.extra;
            EXPECT_EQ(form().Clientname.Caption(), client("GAMMA").Name.str()) << t.extra;
            EXPECT_EQ(app().ClientCount, 3);
            h.press(dos::key::alt('J'));
        } else {
            EXPECT_EQ(answer().text, "Invalid client number") << t.extra;
            EXPECT_EQ(app().ClientCount, 2);
        }
        h.clearMessages();
    }
}

TEST_F(Korv2ClientTest, ADiskErrorDuringTheLookUpIsReported) {
    fiveClients();
    show();
    h.type("1");
    // Set after the typing and just before Enter, so the fault meets the opening of the client
    // file during the look-up.
    dos::failNext(dos::FileOp::Open, dos::ErrorKind::DiskNotReady);
    h.press(dos::key::Enter);
    const tk::Dialog d = answer();
    EXPECT_EQ(d.text, "Error accessing Drive C:");
    EXPECT_EQ(d.title, "Error!");
    EXPECT_EQ(form().Clientnobox.Text(), "1");
    EXPECT_TRUE(form().Clientnobox.Enabled());
    // The typed number was kept and the box left open, so a second Enter repeats the look-up
    // without retyping and now succeeds.
    h.press(dos::key::Enter);
    EXPECT_EQ(form().Clientname.Caption(), client("ACME").Name.str());
}

}  // namespace
