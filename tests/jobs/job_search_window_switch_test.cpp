// The job search and the main form from the keyboard alone: F6 moves between them, so a hit
// can be corrected and saved on the main form and the search stepped on where it was.
#include <string>

#include "jobs/job_search.h"
#include "tests/jobs/main_menu_fixture.h"

namespace {

using korvtest::client;
using korvtest::job;
using korvtest::MenuTest;

constexpr int kCallerField = 4;  // in the search's field list

core::JobRecord jobFor(const std::string& dest, const std::string& caller) {
    core::JobRecord rec = job(dest);
    rec.Caller = caller;
    return rec;
}

class JobsrchWindowSwitchTest : public MenuTest {
  protected:
    JobsrchWindowSwitchTest() {
        clients({client("ACME FREIGHT")});
        jobs({jobFor("ALPHA", "SMITH"), jobFor("BRAVO", "JONES"), jobFor("CHARLIE", "Smithers")});
    }
    Jobsrch& search() { return tk::form<Jobsrch>(); }
};

TEST_F(JobsrchWindowSwitchTest, F6ToTheMainFormToCorrectAndSaveThenF6BackAndNext) {
    show();
    // Search, the Caller field, "smith": the first hit on the main form, the search in front.
    h.press(dos::key::alt('S'));
    ASSERT_TRUE(tk::isLoaded<Jobsrch>());
    h.press(dos::key::Home);
    for (int i = 0; i < kCallerField; ++i) {
        h.press(dos::key::Down);
    }
    h.press(dos::key::Enter);
    ASSERT_TRUE(h.openMessage());
    h.type("smith");
    h.press(dos::key::Enter);
    ASSERT_FALSE(h.openMessage());
    EXPECT_EQ(form().Korvnum.Caption(), " 1");
    EXPECT_EQ(trimmed(form().destnamebox), "ALPHA");
    ASSERT_EQ(tk::activeForm(), &search());
    ASSERT_TRUE(search().Nextbutton.HasFocus());

    // F6: the main form in front, over the search, on the Search button it was left on.
    h.press(dos::key::F6);
    ASSERT_EQ(tk::activeForm(), &form());
    EXPECT_FALSE(h.shows("Job Data Search")) << h.screenText();
    EXPECT_TRUE(form().Searchbutton.HasFocus());
    h.press({dos::key::Tab, dos::key::Tab, dos::key::Tab});  // << Back, Next >>, To (Company)
    ASSERT_TRUE(form().destnamebox.HasFocus());
    h.press(dos::key::Home);
    h.type("NEW ");
    h.press(dos::key::alt('A'));
    ASSERT_FALSE(h.openMessage()) << h.openMessage()->text;
    EXPECT_EQ(korvtest::jobAt(dayFile(), 1).DestName.trimmed(), "NEW ALPHA");
    EXPECT_EQ(dayFile().size(), 3 * core::JobRecord::kSize);

    // F6 again: the search in front with its Next >> button, as it was; Enter steps on.
    h.press(dos::key::F6);
    ASSERT_EQ(tk::activeForm(), &search());
    EXPECT_TRUE(h.shows("Job Data Search"));
    ASSERT_TRUE(search().Nextbutton.HasFocus());
    h.press(dos::key::Enter);
    ASSERT_FALSE(h.openMessage()) << h.openMessage()->text;
    EXPECT_EQ(form().Korvnum.Caption(), " 3");
    EXPECT_EQ(trimmed(form().destnamebox), "CHARLIE");
    EXPECT_EQ(tk::activeForm(), &search());
}

}  // namespace
