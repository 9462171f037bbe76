// CLIENT.DAT shared with other screens: new client numbers chosen under the file's lock (by
// many processes at once, vacant numbers included), a changed client asked about before it is
// saved over, and the compression refused while another screen has the client list open.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "clients/next_client_number.h"
#include "core/office_lock.h"
#include "core/shared_saves.h"
#include "dos/basic.h"
#include "tests/clients/clients_fixture.h"
#include "tests/core/data_dir.h"

namespace {

using korvtest::client;
using korvtest::ClientsTest;

// Several screens on one CLIENT.DAT are played in two ways. The first test forks real processes
// that add clients through addClient, which hands saveNewRecord the rule for picking a number
// instead of a number; the numbers come back through pipes, and the parent checks them against the
// file's bytes. The later tests stay in one process: the forms run under the installed office
// mine_, while a direct file write or the second office other_ stands for the other screen. Those
// writes are placed between opening a form and saving it, so their order is what is tested.
core::SaveOutcome addClient(core::ClientFile& file, const core::ClientRecord& rec) {
    return core::saveNewRecord<core::ClientRecord>(
        file, rec, [](core::RecordFileOf<core::ClientRecord>& f) {
            // The callback receives the base type, so this downcast holds as long as the file
            // passed back is the ClientFile given to addClient.
            return clients::nextClientNumber(static_cast<core::ClientFile&>(f));
        });
}

TEST(ConcurrentClientAdds, NoNumberIsGivenTwiceAndEachVacantNumberIsReusedOnce) {
    constexpr int kScreens = 8;
    constexpr int kAdds = 40;
    korvtest::DataDir dir;
    std::vector<core::ClientRecord> start;
    for (int n = 1; n <= 10; ++n) {
        // Numbers 3, 6 and 9 come out vacant, which leaves seven live clients among the ten
        // records.
        start.push_back(n % 3 == 0 ? core::ClientRecord::vacant()
                                   : client("OLD " + std::to_string(n)));
    }
    dir.write("CLIENT.DAT", korvtest::bytesOf(start));

    std::vector<std::pair<pid_t, int>> children;
    for (int p = 0; p < kScreens; ++p) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            // Exit code for the parent: 0 when the adds went through, 2 for an exception, 3 when a
            // number could not be written whole to the pipe.
            int status = 0;
            try {
                core::Office office(dir.path());
                core::setOffice(&office);
                for (int i = 0; i < kAdds; ++i) {
                    core::ClientFile file;
                    file.open();
                    const core::SaveOutcome saved = addClient(
                        file, client("NEW " + std::to_string(p) + "-" + std::to_string(i)));
                    // The highest number expected is 327, well inside 16 bits. A child sends 40 of
                    // these, 80 bytes, which a pipe's buffer holds, so it need not wait while the
                    // parent is still reading another child's pipe.
                    const auto n = static_cast<std::int16_t>(saved.number);
                    if (::write(fds[1], &n, sizeof n) != static_cast<ssize_t>(sizeof n)) {
                        status = 3;
                    }
                }
            } catch (const std::exception& e) {
                // stderr is unbuffered, so the message gets out although _exit flushes no stdio
                // buffers.
                std::fprintf(stderr, "screen %d: %s\n", p, e.what());
                status = 2;
            }
            ::_exit(status);
        }
        ::close(fds[1]);
        // The parent closed its write end before the next fork, so later children do not inherit
        // it. Otherwise the read loop below would not see end of file when this child exits.
        children.emplace_back(pid, fds[0]);
    }
    std::map<int, std::string> given;  // number -> the client added as it
    for (int p = 0; p < kScreens; ++p) {
        const auto [pid, fd] = children[static_cast<std::size_t>(p)];
        std::int16_t n = 0;
        // Numbers arrive in the order of the adds, so the i-th one read belongs to "NEW p-i".
        // emplace refuses a number already in the map, which is how a duplicate shows up, even
        // between two screens.
        for (int i = 0; ::read(fd, &n, sizeof n) == static_cast<ssize_t>(sizeof n); ++i) {
            EXPECT_TRUE(
                given.emplace(n, "NEW " + std::to_string(p) + "-" + std::to_string(i)).second)
                << "client " << n << " given twice";
        }
        ::close(fd);
        int status = -1;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ASSERT_EQ(given.size(), std::size_t{kScreens} * kAdds);
    for (int vacant : {3, 6, 9}) {
        EXPECT_EQ(given.count(vacant), 1u) << vacant;
    }
    const std::string bytes = dir.read("CLIENT.DAT");
    // Three adds fill vacant records and the other 317 lengthen the file: 10 + 320 - 3 = 327
    // records. A lost append or an unused vacancy would change this size.
    ASSERT_EQ(bytes.size(), (10u + kScreens * kAdds - 3) * core::ClientRecord::kSize);
    for (const auto& [n, name] : given) {
        EXPECT_EQ(korvtest::clientAt(bytes, n).Name.trimmed(), name);
    }
}

// Two offices over the same directory let one process act as two screens. The forms see mine_,
// because that is the one installed with setOffice.
class SharedClientFileTest : public ClientsTest {
  protected:
    SharedClientFileTest() : mine_(h.dir().path()), other_(h.dir().path()) {
        core::setOffice(&mine_);
    }
    // This body runs before the members are destroyed, so the global office pointer is cleared
    // while mine_ still exists.
    ~SharedClientFileTest() override { core::setOffice(nullptr); }

    // Another screen writes client n directly (as its save would).
    void otherScreenWrites(int n, const core::ClientRecord& rec) {
        core::ClientFile file;
        file.open();
        file.write(n, rec);
    }

    core::Office mine_;
    core::Office other_;
};

// The number in the editor is an offer, not a reservation. Client 3 is written after it was
// offered, so the save picks again, lands on 4 and names both numbers in its message.
TEST_F(SharedClientFileTest, ANewClientTakesTheNumberLeftWhenAnotherScreenAddedFirst) {
    clients({client("ACME"), client("BETA")});
    openList();
    add();
    ASSERT_EQ(editor().Clientnobox.Caption(), "3");
    otherScreenWrites(3, client("THEIRS"));
    typeClient("MINE", "", "", "", "");
    h.run([this] { editor().Savebutton_Click(); });
    EXPECT_EQ(h.lastMessage().text, "Saved as client 4: another screen added client 3 first");
    h.press(dos::key::Enter);
    EXPECT_EQ(stored(3).Name.trimmed(), "THEIRS");
    EXPECT_EQ(stored(4).Name.trimmed(), "MINE");
    EXPECT_EQ(app().ClientCount, 4);
    EXPECT_EQ(editor().Clientnobox.Caption(), "5");  // the next one offered
}

TEST_F(SharedClientFileTest, AClientChangedElsewhereIsAskedAboutAndNoShowsTheStoredVersion) {
    clients({client("ACME"), client("BETA")});
    openList();
    search("BETA");
    h.press(dos::key::alt('D'));
    ASSERT_TRUE(tk::isLoaded<Krvinp>());
    h.run([this] { editor().Namebox.SetText("MINE"); });
    // This write falls between loading client 2 into the editor and saving it, which is what makes
    // the save ask first.
    otherScreenWrites(2, client("THEIRS", 3));
    h.run([this] { editor().Savebutton_Click(); });
    ASSERT_TRUE(h.openMessage().has_value());
    EXPECT_EQ(h.openMessage()->text,
              "Client 2 was changed on another screen since you opened it.\r"
              "Save your version over it?");
    // Answering N drops the typed name and loads the stored record. That record is then what the
    // next save compares with, so the second save goes through without a question.
    h.press('N');
    EXPECT_EQ(stored(2).Name.trimmed(), "THEIRS");
    EXPECT_EQ(dos::basic::rtrim(editor().Namebox.Text()), "THEIRS");
    EXPECT_TRUE(editor().billbi.Value());
    // Saved now, over the version it shows: no question.
    h.run([this] { editor().Namebox.SetText("MINE"); });
    h.run([this] { editor().Savebutton_Click(); });
    EXPECT_EQ(stored(2).Name.trimmed(), "MINE");
}

// Both first names contain an A, hence 2 rows. Searching again has to read the file anew to find
// ALPHA as the third.
TEST_F(SharedClientFileTest, AnOpenListSeesClientsAddedElsewhereWhenSearchedAgain) {
    clients({client("ACME"), client("BETA")});
    openList();
    search("A");
    EXPECT_EQ(list().Clientlist.ListCount(), 2);
    otherScreenWrites(3, client("ALPHA"));
    search("A");
    EXPECT_EQ(list().Clientlist.ListCount(), 3);
}

TEST_F(SharedClientFileTest, AReadOfTheClientFileDuringACompressionElsewhereSaysSo) {
    clients({client("ACME")});
    h.show<Korv2>();
    std::optional<core::OfficeWork> busy;
    ASSERT_EQ(other_.take(core::OfficeWork::Compression, busy), core::Office::Outcome::Held);
    h.type("1");
    h.press(dos::key::Enter);
    EXPECT_EQ(h.lastMessage().text,
              "The client file is being compressed on another screen.\r"
              "Try again when it is done.");
    h.press(dos::key::Enter);
    // The refused read leaves the caption blank, so no client appears to have been found.
    EXPECT_TRUE(main().Clientname.Caption().empty());
    other_.release(core::OfficeWork::Compression);
    // The typed 1 is still in the box, so after the release, going back to it and pressing Enter
    // repeats the lookup.
    h.run([this] { main().Clientnobox.SetFocus(); });
    h.press(dos::key::Enter);
    EXPECT_EQ(dos::basic::rtrim(main().Clientname.Caption()), "ACME");
}

}  // namespace
