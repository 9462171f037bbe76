// Invoicing > Print Envelopes: one envelope per client of BILLING.TMP, the operator's answers,
// and the failures.
#include "billing/envelopes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "billing/reports_menu.h"
#include "tests/billing/reports_fixture.h"
#include "tests/support/print_jobs.h"

namespace {

using reportstest::entryLine;
using reportstest::padded;

// Comes after an envelope has been printed by hand feed. Each \r starts a new line in the box.
const std::string kReplace =
    " After current env. is printed \rRemove / replace env. in printer\r"
    "and press ENTER for next client\r      or Cancel to Quit       ";

// The client's name is padded to 30 characters before the question mark, so the mark stands at the
// same place for each client.
std::string question(const std::string& client) {
    return "Print Envelope for \r" + padded(client, 30) + " ?";
}

std::string envelope(const std::string& client, const std::string& address,
                     const std::string& city) {
    const std::string m(36, ' ');
    std::vector<std::string> ls(10);
    ls.push_back(m + padded(client, 30));
    ls.push_back(m + "ATTN: Accounts Payable");
    ls.push_back(m + padded(address, 30));
    ls.push_back(m + padded(city, 30));
    // Grows the 14 lines to 19 with empty strings.
    ls.resize(19);
    return reportstest::lines(ls);
}

class EnvelopesTest : public reportstest::BillingTest {
  protected:
    // ACME has two jobs (the address of the first is the one printed), then BETA one.
    void twoClients() {
        // ACME's two jobs are not next to each other, so asking once per client takes more than
        // comparing an entry with the one before it.
        h.dir().write("BILLING.TMP", entryLine("ACME", "1 FIRST ST", "BOSTON MA", 1) +
                                         entryLine("BETA", "2 SECOND AVE", "SALEM MA", 2) +
                                         entryLine("ACME", "9 LATER RD", "LYNN MA", 3));
    }
    void start() {
        h.start([] { billing::PrintEnvelopes(); });
    }
    // Built from the first address only; an envelope with "9 LATER RD" would fail the comparison.
    const std::string acme = envelope("ACME", "1 FIRST ST", "BOSTON MA");
    const std::string beta = envelope("BETA", "2 SECOND AVE", "SALEM MA");
};

// Each way through the questions: the answers given in order and the envelopes printed.
struct AnswerCase {
    const char* name;
    // keys[i] answers dialogs[i], so both lists need the same length.
    std::vector<int> keys;
    std::vector<std::string> dialogs;  // "ACME"/"BETA" for a client's question, "-" for replace
    // Whether the envelope of that client is expected on the printer.
    bool acme, beta;
};

class EnvelopeAnswersTest : public EnvelopesTest,
                            public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(EnvelopeAnswersTest, PrintsWhatTheOperatorChooses) {
    const AnswerCase& c = GetParam();
    twoClients();
    start();
    // Checked before the loop, which indexes both lists with one counter.
    ASSERT_EQ(c.keys.size(), c.dialogs.size());
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
        SCOPED_TRACE(i);
        if (c.dialogs[i] == "-") {
            answer(kReplace, "Continue?", c.keys[i]);
        } else {
            ASSERT_TRUE(h.openMessage().has_value());
            // A client's question needs three ways out: Yes prints, No passes to the next client
            // and Cancel ends the printing.
            EXPECT_EQ(h.openMessage()->buttons, tk::MbYesNoCancel);
            answer(question(c.dialogs[i]), "Continue?", c.keys[i]);
        }
    }
    EXPECT_FALSE(h.running());
    // Each box was answered in the loop, so an equal count means that no other message came up.
    EXPECT_EQ(h.messages().size(), c.keys.size());
    // Envelopes come out in the order of the clients' first entries, with nothing between them on
    // a hand-fed printer.
    EXPECT_EQ(h.printed("LPT1"), (c.acme ? acme : "") + (c.beta ? beta : ""));
}

constexpr int kYes = 'Y', kNo = 'N', kOk = dos::key::Enter, kCancel = dos::key::Esc;

// The replace question follows each printed envelope, even the last, while a No leads straight to
// the next client or to the end. Cancelling at a replace question keeps the envelope already
// printed: {Yes, Cancel} gives ACME's and none for BETA.
INSTANTIATE_TEST_SUITE_P(
    Paths, EnvelopeAnswersTest,
    ::testing::Values(
        AnswerCase{"YesToBoth", {kYes, kOk, kYes, kOk}, {"ACME", "-", "BETA", "-"}, true, true},
        AnswerCase{"NoToTheFirst", {kNo, kYes, kOk}, {"ACME", "BETA", "-"}, false, true},
        AnswerCase{"NoToBoth", {kNo, kNo}, {"ACME", "BETA"}, false, false},
        AnswerCase{"CancelAtTheFirstQuestion", {kCancel}, {"ACME"}, false, false},
        AnswerCase{
            "CancelAtTheSecondQuestion", {kYes, kOk, kCancel}, {"ACME", "-", "BETA"}, true, false},
        AnswerCase{"CancelAtTheFirstReplace", {kYes, kCancel}, {"ACME", "-"}, true, false}),
    [](const auto& param) { return std::string(param.param.name); });

// The printer feeds the next envelope itself, so the replace question falls away and a form feed
// ends each envelope instead. Two clients then make two messages.
TEST_F(EnvelopesTest, TrayPrinterAsksOnlyForEachClient) {
    trayPrinter();
    twoClients();
    start();
    answer(question("ACME"), "Continue?", kYes);
    // The envelope before is on the printer while the next question waits.
    EXPECT_EQ(h.dir().read("LPT1.PRN"), acme + "\f");
    answer(question("BETA"), "Continue?", kYes);
    EXPECT_FALSE(h.running());
    EXPECT_EQ(h.messages().size(), 2u);
    EXPECT_EQ(h.printed("LPT1"), acme + "\f" + beta + "\f");
}

// On a hand-fed printer behind a queue each envelope is a job of its own, on the printer when
// the operator is asked to replace it.
TEST_F(EnvelopesTest, AHandFedPipeHasEachEnvelopeBeforeItsReplaceQuestion) {
    dos::DeviceConfig config = h.machine().config();
    config.lpt[0] = korvtest::loggingQueue();
    h.machine().configure(config);
    twoClients();
    start();
    answer(question("ACME"), "Continue?", kYes);
    ASSERT_TRUE(h.openMessage().has_value());
    EXPECT_EQ(h.openMessage()->text, kReplace);
    // Read while the replace question is still open: the job must be complete by then, not only
    // when the printing ends.
    EXPECT_EQ(korvtest::jobsOf(h.dir().read("jobs.txt")), std::vector<std::string>{acme});
    h.press(dos::key::Enter);
    answer(question("BETA"), "Continue?", kYes);
    answer(kReplace, "Continue?", dos::key::Enter);
    EXPECT_FALSE(h.running());
    EXPECT_EQ(korvtest::jobsOf(h.dir().read("jobs.txt")), (std::vector<std::string>{acme, beta}));
}

// No BILLING.TMP is written here, and the error comes in place of the first client's question.
TEST_F(EnvelopesTest, MissingWorkFileIsAnError) {
    start();
    answer("BILLING.TMP file missing from last billing", "Error!", dos::key::Enter);
    EXPECT_FALSE(h.running());
    EXPECT_EQ(h.printed("LPT1"), "");
}

// The printer's state shows only once an envelope is to be printed: the client's question still
// comes first, and the failure ends the run without asking about BETA.
TEST_F(EnvelopesTest, PrinterNotReadyEndsThePrinting) {
    printerNotReady();
    twoClients();
    start();
    answer(question("ACME"), "Continue?", kYes);
    answer(reportstest::kNotReady, "Message", dos::key::Enter);
    EXPECT_FALSE(h.running());
    EXPECT_EQ(h.tones(), (std::vector<dos::VirtualConsole::Tone>{reportstest::kPrinterTone}));
}

// A failure while the envelope goes to the printer: the printer's four kinds give the printer
// message, a full disk its drive message, anything else ends the printing silently.
struct PrintFailureCase {
    const char* name;
    dos::ErrorKind kind;
    // The test also reads an empty text as the sign that no tone may sound, so the title and tone
    // of such a case go unused.
    std::string text;  // empty: no message
    std::string title;
    dos::VirtualConsole::Tone tone;
};

class EnvelopePrintFailureTest : public EnvelopesTest,
                                 public ::testing::WithParamInterface<PrintFailureCase> {};

TEST_P(EnvelopePrintFailureTest, EndsThePrintingWithItsMessage) {
    const PrintFailureCase& c = GetParam();
    twoClients();
    start();
    ASSERT_TRUE(h.openMessage().has_value());
    // Armed while ACME's question is open, so the fault strikes when the answer sends the envelope
    // to the printer.
    dos::failNext(dos::FileOp::Print, c.kind);
    answer(question("ACME"), "Continue?", kYes);
    if (!c.text.empty()) {
        answer(c.text, c.title, dos::key::Enter);
        EXPECT_EQ(h.tones(), (std::vector<dos::VirtualConsole::Tone>{c.tone}));
    } else {
        EXPECT_FALSE(h.openMessage().has_value());
        EXPECT_TRUE(h.tones().empty());
    }
    EXPECT_FALSE(h.running());
    // The client's question, and the failure's message if the case has one; BETA is never asked
    // about.
    EXPECT_EQ(h.messages().size(), !c.text.empty() ? 2u : 1u);
    // Clears any fault still armed, so that it cannot strike in a later test.
    dos::clearFaults();
}

// The four printer kinds share one text and tone. The full disk has a message and beep of its own,
// and a kind that belongs to neither group must leave no trace but the end of the run.
INSTANTIATE_TEST_SUITE_P(
    Kinds, EnvelopePrintFailureTest,
    ::testing::Values(
        PrintFailureCase{"OutOfPaper", dos::ErrorKind::OutOfPaper, reportstest::kNotReady,
                         "Message", reportstest::kPrinterTone},
        PrintFailureCase{"DeviceFault", dos::ErrorKind::DeviceFault, reportstest::kNotReady,
                         "Message", reportstest::kPrinterTone},
        PrintFailureCase{"DeviceIO", dos::ErrorKind::DeviceIO, reportstest::kNotReady, "Message",
                         reportstest::kPrinterTone},
        PrintFailureCase{"DeviceUnavailable", dos::ErrorKind::DeviceUnavailable,
                         reportstest::kNotReady, "Message", reportstest::kPrinterTone},
        PrintFailureCase{"DiskFull", dos::ErrorKind::DiskFull,
                         "Not enough space on Drive C:", "Error!", reportstest::kBeep},
        PrintFailureCase{"Other", dos::ErrorKind::BadFileNameOrNumber, "", "", {}}),
    [](const auto& param) { return std::string(param.param.name); });

// The work file is read before the first client's question, so the drive message is the next box
// after "start" and nothing is printed.
TEST_F(EnvelopesTest, UnreadableWorkFileShowsTheDiskMessage) {
    twoClients();
    h.start([] {
        tk::MsgBox("start");  // the fault is armed while this box waits
        billing::PrintEnvelopes();
    });
    dos::failNext(dos::FileOp::Read, dos::ErrorKind::DeviceIO);
    h.press(dos::key::Enter);
    answer("Error accessing Drive C:", "Error!", dos::key::Enter);
    EXPECT_FALSE(h.running());
    EXPECT_EQ(h.printed("LPT1"), "");
}

// 502 different names give 502 questions. No to the first 501 keeps the expected print down to one
// envelope, and the last client must still come up with its own name and address.
TEST_F(EnvelopesTest, EveryClientOfAnyNumberGetsItsEnvelope) {
    trayPrinter();
    std::string file;
    for (int i = 1; i <= 502; ++i) {
        file += entryLine("CLIENT " + std::to_string(i), "ADDR", "CITY", i);
    }
    h.dir().write("BILLING.TMP", file);
    start();
    for (int i = 1; i <= 501; ++i) {
        // Ends the test at the first question that fails to come, and names the client's number.
        ASSERT_TRUE(h.openMessage().has_value()) << i;
        h.press(kNo);
    }
    answer(question("CLIENT 502"), "Continue?", kYes);
    EXPECT_FALSE(h.running());
    EXPECT_EQ(h.printed("LPT1"), envelope("CLIENT 502", "ADDR", "CITY") + "\f");
}

// The quotes inside the name must not end its field early: the question and the envelope both show
// the whole name, and the address fields after it stay in their places.
TEST_F(EnvelopesTest, ANameWithDoubleQuotesIsPrintedWhole) {
    trayPrinter();
    h.dir().write("BILLING.TMP", entryLine("ACME \"BEST\" FREIGHT", "1 FIRST ST", "BOSTON MA"));
    start();
    answer(question("ACME \"BEST\" FREIGHT"), "Continue?", kYes);
    EXPECT_FALSE(h.running());
    EXPECT_EQ(h.printed("LPT1"),
              envelope("ACME \"BEST\" FREIGHT", "1 FIRST ST", "BOSTON MA") + "\f");
}

// ACME's entry is whole, yet no question about it is asked: the file is read to its end before the
// first client comes up, so a cut entry stops the printing before any envelope.
TEST_F(EnvelopesTest, AFileCutInTheMiddleOfAnEntrySaysSoOnce) {
    const std::string whole = entryLine("ACME", "1 FIRST ST", "BOSTON MA", 1);
    h.dir().write("BILLING.TMP",
                  whole + entryLine("BETA", "2 SECOND AVE", "SALEM MA").substr(0, 90));
    start();
    answer("BILLING.TMP ends in the middle of an entry", "Error!", dos::key::Enter);
    EXPECT_FALSE(h.running());
    // One message in all, so neither a client's question nor a second error came up.
    EXPECT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.printed("LPT1"), "");
}

}  // namespace
