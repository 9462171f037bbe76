// The main job screen with other screens working in the same data directory: a new job saved
// after another screen's takes the next number and says so, a stored job changed elsewhere is
// asked about before it is saved over, and the screen follows the file as it grows.
#include <chrono>
#include <optional>
#include <thread>

#include "boxes/please_wait.h"
#include "core/office_lock.h"
#include "core/shared_saves.h"
#include "dos/basic.h"
#include "tests/jobs/main_form_fixture.h"

namespace {

using korvtest::client;
using korvtest::job;
using korvtest::jobAt;
using korvtest::Korv2Test;

class SharedJobFileTest : public Korv2Test {
  protected:
    void SetUp() override {
        office_.emplace(h.dir().path());
        core::setOffice(&*office_);
    }
    void TearDown() override { core::setOffice(nullptr); }

    // Another screen saves a new job into the day file, as its save does (under the lock).
    int otherScreenSaves(const std::string& dest) {
        core::JobDataFile other;
        other.open(kDayFile);
        return core::saveNewRecord<core::JobRecord>(
                   other, job(dest), [](core::JobDataFile& f) { return f.count() + 1; })
            .number;
    }
    // Another screen rewrites stored job n.
    void otherScreenRewrites(int n, const std::string& dest) {
        core::JobDataFile other;
        other.open(kDayFile);
        other.write(n, job(dest));
    }
    void typeNewJob(const std::string& dest) {
        takeClient("1");
        h.type(dest);
        h.press(dos::key::Enter);
    }
    void save() { h.press(dos::key::alt('A')); }
    // Job 2 on the screen, typed over, changed meanwhile on another screen; Save asks.
    void showJob2ChangedElsewhere() {
        clients({client("ACME")});
        jobs({job("ONE"), job("TWO"), job("THREE")});
        show();
        h.press(dos::key::alt('B'));
        h.press(dos::key::alt('B'));
        ASSERT_EQ(app().CurrentJob, 2);
        h.run([this] { form().destnamebox.SetText("MINE"); });
        otherScreenRewrites(2, "THEIRS");
        save();
        ASSERT_TRUE(h.openMessage().has_value());
        EXPECT_EQ(h.openMessage()->text,
                  "Job 2 was changed on another screen since you opened it.\r"
                  "Save your version over it?");
    }

    std::optional<core::Office> office_;
};

TEST_F(SharedJobFileTest, ANewJobTakesTheNumberAfterAnotherScreensSaveAndSaysSo) {
    clients({client("ACME")});
    jobs({job("ONE"), job("TWO"), job("THREE")});
    show();
    typeNewJob("MINE");
    EXPECT_EQ(form().Korvnum.Caption(), " 4");

    ASSERT_EQ(otherScreenSaves("THEIRS"), 4);
    // The save itself comes with no key before it that would show the new number.
    h.run([this] { form().SaveJob(); });
    EXPECT_EQ(h.lastMessage().text, "Saved as job 5: another screen saved job 4 first");
    h.press(dos::key::Enter);

    const std::string bytes = dayFile();
    ASSERT_EQ(bytes.size(), 5u * 416);
    EXPECT_EQ(jobAt(bytes, 4).DestName.trimmed(), "THEIRS");
    EXPECT_EQ(jobAt(bytes, 5).DestName.trimmed(), "MINE");
    EXPECT_EQ(app().JobCount, 5);
    EXPECT_EQ(form().Korvnum.Caption(), " 6");
}

TEST_F(SharedJobFileTest, TheNumberShownWhileTypingMovesOnAndTheSaveStillSaysSo) {
    clients({client("ACME")});
    jobs({job("ONE"), job("TWO"), job("THREE")});
    show();
    typeNewJob("MINE");
    ASSERT_EQ(form().Korvnum.Caption(), " 4");
    otherScreenSaves("THEIRS");
    h.type("X");  // typing on: the screen shows the number the job will now get
    EXPECT_EQ(form().Korvnum.Caption(), " 5");
    save();
    EXPECT_EQ(h.lastMessage().text, "Saved as job 5: another screen saved job 4 first");
    h.press(dos::key::Enter);
    EXPECT_EQ(jobAt(dayFile(), 5).DestName.trimmed(), "MINE");
    // The next job begins afresh: nothing saved elsewhere, nothing said.
    h.clearMessages();
    typeNewJob("NEXT");
    save();
    EXPECT_TRUE(h.messages().empty());
    EXPECT_EQ(jobAt(dayFile(), 6).DestName.trimmed(), "NEXT");
}

TEST_F(SharedJobFileTest, SeveralJobsSavedElsewhereAreNamedAsARange) {
    clients({client("ACME")});
    show();
    typeNewJob("MINE");
    otherScreenSaves("A");
    otherScreenSaves("B");
    h.run([this] { form().SaveJob(); });
    EXPECT_EQ(h.lastMessage().text, "Saved as job 3: other screens saved jobs 1 to 2 first");
}

TEST_F(SharedJobFileTest, TheTracerNumberAndNextFollowTheFileAsItGrows) {
    clients({client("ACME")});
    jobs({job("ONE"), job("TWO")});
    show();
    EXPECT_EQ(form().Korvnum.Caption(), " 3");
    otherScreenSaves("THREE");
    h.press(dos::key::Tab);  // any key: the screen looks at the file first
    EXPECT_EQ(form().Korvnum.Caption(), " 4");
    EXPECT_EQ(app().JobCount, 3);

    // From the last job the operator knew of, Next reaches the one saved elsewhere.
    h.press(dos::key::alt('B'));
    h.press(dos::key::alt('B'));
    EXPECT_EQ(form().destnamebox.Text().substr(0, 3), "TWO");
    otherScreenSaves("FOUR");
    h.press(dos::key::alt('N'));
    h.press(dos::key::alt('N'));
    EXPECT_EQ(form().destnamebox.Text().substr(0, 4), "FOUR");
    EXPECT_EQ(form().Korvnum.Caption(), " 4");
    EXPECT_TRUE(h.messages().empty());
}

TEST_F(SharedJobFileTest, AStoredJobChangedElsewhereIsAskedAboutAndNoShowsTheStoredVersion) {
    showJob2ChangedElsewhere();
    h.press('N');
    EXPECT_EQ(jobAt(dayFile(), 2).DestName.trimmed(), "THEIRS");
    EXPECT_EQ(dos::basic::rtrim(form().destnamebox.Text()), "THEIRS");
    EXPECT_EQ(app().NewJobFlag, 0);
    // Saved now, it is the version shown: no question.
    save();
    EXPECT_EQ(h.messages().size(), 1u);
}

TEST_F(SharedJobFileTest, AStoredJobChangedElsewhereIsSavedOverWithYes) {
    showJob2ChangedElsewhere();
    h.press(dos::key::Enter);
    EXPECT_EQ(jobAt(dayFile(), 2).DestName.trimmed(), "MINE");
    EXPECT_EQ(dos::basic::rtrim(form().destnamebox.Text()), "MINE");
}

TEST_F(SharedJobFileTest, AStoredJobNobodyElseChangedIsSavedWithoutAQuestion) {
    clients({client("ACME")});
    jobs({job("ONE"), job("TWO")});
    show();
    h.press(dos::key::alt('B'));
    h.run([this] { form().destnamebox.SetText("MINE"); });
    save();
    EXPECT_TRUE(h.messages().empty());
    EXPECT_EQ(jobAt(dayFile(), 2).DestName.trimmed(), "MINE");
    // Saved again from this screen: what it wrote is what it now shows.
    h.run([this] { form().destnamebox.SetText("MINE AGAIN"); });
    save();
    EXPECT_TRUE(h.messages().empty());
    EXPECT_EQ(jobAt(dayFile(), 2).DestName.trimmed(), "MINE AGAIN");
}

TEST_F(SharedJobFileTest, ASaveWaitingForAnotherScreensSaveIsGivenUpWithEsc) {
    boxes::PleaseWaitLockWait wait;
    core::setLockWait(&wait);
    clients({client("ACME")});
    show();
    typeNewJob("MINE");
    // Another screen holds the day file's lock (a save that does not end); the operator waits,
    // then presses Esc.
    core::JobDataFile other;
    other.open(kDayFile);
    std::optional<core::RecordFileLock> held(std::in_place, other.records());
    ASSERT_TRUE(held->held());
    std::thread esc([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        h.console().pushKey(dos::key::Esc);
    });
    h.run([this] { form().SaveJob(); });
    esc.join();
    held.reset();
    core::setLockWait(nullptr);
    EXPECT_TRUE(h.messages().empty());
    EXPECT_EQ(dayFile().size(), 0u);
    EXPECT_FALSE(tk::isLoaded<Waitfr>());
    // The job is still on the screen; saved now, it goes in.
    EXPECT_EQ(dos::basic::rtrim(form().destnamebox.Text()), "MINE");
    h.run([this] { form().SaveJob(); });
    EXPECT_EQ(jobAt(dayFile(), 1).DestName.trimmed(), "MINE");
}

}  // namespace
