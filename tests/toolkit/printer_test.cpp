// The printer of the forms: text, line ends, pages, ports, errors, the image of a form; beeps.
#include <gtest/gtest.h>

#include "dos/error.h"
#include "tests/support/harness.h"
#include "toolkit/toolkit.h"

namespace {

class JobForm : public tk::Form {
  public:
    JobForm() : Form("JobForm", "Job", {0, 0, 8, 40}) {}
    tk::Label Namelbl{*this,
                      "Namelbl",
                      {.top = 0, .left = 1, .height = 1, .width = 12, .caption = "Client Name:"}};
    tk::TextBox Namebox{
        *this, "Namebox", {.top = 0, .left = 14, .height = 1, .width = 20, .caption = "Acme"}};
    tk::Label Tracer{
        *this, "Tracer", {.top = 3, .left = 20, .height = 1, .width = 10, .caption = "Tracer # 7"}};
};

TEST(PrinterTest, TextLineEndsAndPagesReachThePort) {
    korvtest::Harness h;
    tk::printer().Print("A");
    tk::printer().Print("B");
    tk::printer().PrintLine("C");
    tk::printer().NewPage();
    tk::printer().EndDoc();
    EXPECT_EQ(h.printed("LPT1"), "ABC\r\n\f");
    EXPECT_EQ(h.dir().read("LPT1.PRN"), "ABC\r\n\f");
    tk::printer().SetPort("lpt2");
    tk::printer().PrintLine("two");
    tk::printer().EndDoc();
    EXPECT_EQ(tk::printer().Port(), "LPT2");
    EXPECT_EQ(h.printed("LPT2"), "two\r\n");
    EXPECT_EQ(h.printed("LPT1"), "ABC\r\n\f");
}

TEST(PrinterTest, DeviceErrorsReachTheCaller) {
    korvtest::Harness h;
    dos::DeviceConfig config = h.machine().config();
    config.lpt[0] = "file:" + h.dir().file("no/such/dir/LPT1.PRN").string();
    h.machine().configure(config);
    try {
        tk::printer().SetPort("LPT1");
        tk::printer().PrintLine("x");
        tk::printer().EndDoc();
        FAIL() << "printing to a missing directory succeeded";
    } catch (const dos::DosError& e) {
        EXPECT_EQ(e.kind(), dos::ErrorKind::DeviceUnavailable);
    }
}

TEST(PrinterTest, FormImageKeepsTextsInTheirPlaces) {
    korvtest::Harness h;
    h.show<JobForm>();
    h.run([] { tk::form<JobForm>().PrintForm(); });
    std::string printed = h.printed("LPT1");
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < printed.size();) {
        auto end = printed.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        lines.push_back(printed.substr(at, end - at));
        at = end + 2;
    }
    ASSERT_EQ(lines.size(), 8u);  // one printed line per row of the form
    EXPECT_NE(lines[0].find("Job"), std::string::npos);
    EXPECT_EQ(lines[1].substr(2, 12), "Client Name:");
    EXPECT_EQ(lines[1].substr(15, 4), "Acme");
    EXPECT_EQ(lines[4].substr(21, 10), "Tracer # 7");
}

TEST(PrinterTest, BeepIsAHundredHertzTick) {
    korvtest::Harness h;
    h.show<JobForm>();
    h.run([] {
        tk::beep();
        tk::tone(175, dos::kTickMs);
    });
    ASSERT_EQ(h.tones().size(), 2u);
    EXPECT_EQ(h.tones()[0], (dos::VirtualConsole::Tone{100, dos::kTickMs}));
    EXPECT_EQ(h.tones()[1], (dos::VirtualConsole::Tone{175, dos::kTickMs}));
}

}  // namespace
