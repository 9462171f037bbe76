// Links and odd names planted in the data directory and on a drive: at the names of
// temporaries, on work files, onto a FIFO, onto a directory, onto nothing. Whatever the file
// layer does with them, nothing outside the drives changes, no FIFO is waited on, and only
// regular files are written.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "dos/faults.h"
#include "dos/filesystem.h"
#include "dos/fs_util.h"
#include "dos/recordfile.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using dos::ErrorKind;
using korvtest::errorOf;
using korvtest::readHost;
using korvtest::TempDir;

// What a directory holds: each entry's kind and, for a regular file, its bytes.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
    // Two snapshots are equal when they hold the same relative paths with the same kinds and file
    // bytes, so a file added, removed or rewritten in between shows as a difference.
    std::map<std::string, std::string> out;
    // The iterator does not descend through links to directories, so a planted link counts as one
    // entry and what it names is not walked.
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        // lstat describes the entry itself and not what a link names. The zeroed st makes an entry
        // that cannot be examined come out as "other".
        struct stat st {};
        ::lstat(e.path().c_str(), &st);
        // Bytes are read for regular files alone: opening a FIFO to read it would wait for a
        // writer. For a link its kind is kept, not its target.
        std::string what = S_ISREG(st.st_mode)    ? "file:" + readHost(e.path())
                           : S_ISDIR(st.st_mode)  ? "dir"
                           : S_ISFIFO(st.st_mode) ? "fifo"
                           : S_ISLNK(st.st_mode)  ? "link"
                                                  : "other";
        out[e.path().lexically_relative(dir).string()] = what;
    }
    return out;
}

// Uses lstat, so a link to nothing is still "link", and "missing" means that no entry of that name
// is there. Any failure of lstat counts as "missing".
std::string kindOf(const fs::path& p) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) {
        return "missing";
    }
    return S_ISREG(st.st_mode)    ? "file"
           : S_ISLNK(st.st_mode)  ? "link"
           : S_ISFIFO(st.st_mode) ? "fifo"
           : S_ISDIR(st.st_mode)  ? "dir"
                                  : "other";
}

// C: is the data directory's drive, A: a diskette; "outside" lies on neither and holds a
// precious file, a FIFO and a directory with a file in it.
class PlantedLinks : public ::testing::Test {
  public:
    // The tree must stand before the FileSystem is made over it, and the snapshot comes last so
    // that it holds everything planted outside.
    PlantedLinks() {
        tmp.mkdir("c/data");
        tmp.mkdir("a");
        tmp.write("outside/precious", "precious");
        tmp.write("outside/dir/inside", "inside");
        ::mkfifo((tmp / "outside/fifo").c_str(), 0600);
        tmp.write("c/data/CLIENT.DAT", std::string(127, 'c'));
        dos::DeviceConfig config = dos::DeviceConfig::defaults("");
        // Drive letters map to host directories, so A:\CLIENT.DAT is the host's a/CLIENT.DAT and
        // C:\DATA is c/data.
        config.drives['C'] = tmp / "c";
        config.drives['A'] = tmp / "a";
        files = std::make_unique<dos::FileSystem>(config, tmp / "c/data");
        outsideBefore = snapshot(tmp / "outside");
    }

    // An empty name gives the data directory itself, which is how the cases pass it to
    // plantOldTemporaryNames.
    fs::path data(const std::string& name) const { return tmp / "c/data" / name; }
    fs::path outside(const std::string& name) const { return tmp / "outside" / name; }
    // create_symlink takes the target first, the reverse of the order here. The target need not
    // exist, which is how the links to nothing are made.
    void plant(const fs::path& link, const fs::path& to) const { fs::create_symlink(to, link); }

    // Runs op with a time limit of its own: an operation that waits on the FIFO fails the test
    // (the FIFO is then opened at both ends to let it go).
    ErrorKind within(const std::function<void()>& op) {
        // The operation runs on a thread of its own and borrows op by reference. That holds
        // because both ways out call result.get(), so the thread has ended before op goes.
        auto result = std::async(std::launch::async, [&] { return errorOf(op); });
        if (result.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "the operation waited on the FIFO";
            // Opened for both reading and writing, the FIFO has a reader and a writer at once, so
            // an open waiting at either end returns; this open itself does not wait. Without it
            // result.get() would hang the whole test run instead of failing it.
            const int fd = ::open(outside("fifo").c_str(), O_RDWR | O_NONBLOCK);
            // The result is collected before the descriptor is closed, so both ends stay open
            // until the operation has finished.
            const auto kind = result.get();
            ::close(fd);
            return kind;
        }
        return result.get();
    }

    // Declared first and so destroyed last: the directory tree outlives the FileSystem that works
    // in it.
    TempDir tmp;
    std::unique_ptr<dos::FileSystem> files;
    std::map<std::string, std::string> outsideBefore;
};

std::string pid() {
    return std::to_string(::getpid());
}

// The temporaries of this process as an older build named them, planted in advance.
void plantOldTemporaryNames(const PlantedLinks& t, const fs::path& dir, const std::string& name,
                            const fs::path& to) {
    // For CLIENT.DAT in process 4321 the links are .CLIENT.DAT.4321-1.tmp to
    // .CLIENT.DAT.4321-8.tmp. A temporary opened at one of these names without care would write
    // into the link's target.
    for (int n = 1; n <= 8; ++n) {
        t.plant(dir / ("." + name + "." + pid() + "-" + std::to_string(n) + ".tmp"), to);
    }
}

// Runs a table of cases on one fixture: each plants its entries, runs one operation under the time
// limit, compares its error and the outside directory, then looks at what is left on the drives.
// The drives are put back after each case, so the cases do not depend on their order.
TEST_F(PlantedLinks, NothingOutsideTheDrivesChanges) {
    // plant runs first and sees the fixture; op gets just the FileSystem, as it may run on another
    // thread; check runs last and may be null when the error and the outside snapshot say enough.
    struct Case {
        const char* name;
        std::function<void(PlantedLinks&)> plant;
        std::function<void(dos::FileSystem&)> op;
        ErrorKind expected;  // None: it succeeds
        std::function<void(PlantedLinks&)> check;
    };
    const std::vector<Case> cases = {
        {"ReplaceWithLinksAtTheTemporaryNames",
         [](PlantedLinks& t) {
             plantOldTemporaryNames(t, t.data(""), "korv.cfg", t.outside("precious"));
         },
         [](dos::FileSystem& f) { f.replaceAll("korv.cfg", "new"); }, ErrorKind::None,
         [](PlantedLinks& t) {
             // The kind is checked as well as the bytes, since readHost alone would give the same
             // answer through a link.
             EXPECT_EQ(kindOf(t.data("korv.cfg")), "file");
             EXPECT_EQ(readHost(t.data("korv.cfg")), "new");
         }},
        {"BackupCopyWithLinksAtTheTemporaryNames",
         [](PlantedLinks& t) {
             plantOldTemporaryNames(t, t.tmp / "a", "CLIENT.DAT", t.outside("precious"));
         },
         [](dos::FileSystem& f) {
             f.copy("CLIENT.DAT", "A:\\CLIENT.DAT", dos::FileSystem::CopyCheck::ReadBack);
         },
         ErrorKind::None,
         [](PlantedLinks& t) {
             EXPECT_EQ(kindOf(t.tmp / "a/CLIENT.DAT"), "file");
             EXPECT_EQ(readHost(t.tmp / "a/CLIENT.DAT"), std::string(127, 'c'));
         }},
        {"BackupCopyOverALinkReplacesTheLinkItself",
         [](PlantedLinks& t) { t.plant(t.tmp / "a/CLIENT.DAT", t.outside("precious")); },
         [](dos::FileSystem& f) {
             f.copy("CLIENT.DAT", "A:\\CLIENT.DAT", dos::FileSystem::CopyCheck::ReadBack);
         },
         ErrorKind::None,
         [](PlantedLinks& t) {
             // The copy must end as a file of the drive's own. Had it been written through the
             // link, the entry would still be a link and the outside snapshot would differ.
             EXPECT_EQ(kindOf(t.tmp / "a/CLIENT.DAT"), "file");
             EXPECT_EQ(readHost(t.tmp / "a/CLIENT.DAT"), std::string(127, 'c'));
         }},
        {"BackupCopyOntoAFifoOnTheDrive",
         [](PlantedLinks& t) { ::mkfifo((t.tmp / "a/CLIENT.DAT").c_str(), 0600); },
         [](dos::FileSystem& f) {
             f.copy("CLIENT.DAT", "A:\\CLIENT.DAT", dos::FileSystem::CopyCheck::ReadBack);
         },
         ErrorKind::PathFileAccess,
         [](PlantedLinks& t) { EXPECT_EQ(kindOf(t.tmp / "a/CLIENT.DAT"), "fifo"); }},
        {"CounterLinkedToAFifoIsNotReplaced",
         [](PlantedLinks& t) { t.plant(t.data("korv1.inv"), t.outside("fifo")); },
         [](dos::FileSystem& f) { f.replaceAll("korv1.inv", "1043\r\n"); },
         ErrorKind::PathFileAccess,
         [](PlantedLinks& t) { EXPECT_EQ(kindOf(t.data("korv1.inv")), "link"); }},
        {"CounterThatIsAFifoIsNotReplaced",
         [](PlantedLinks& t) { ::mkfifo(t.data("korv1.inv").c_str(), 0600); },
         [](dos::FileSystem& f) { f.replaceAll("korv1.inv", "1043\r\n"); },
         ErrorKind::PathFileAccess,
         [](PlantedLinks& t) { EXPECT_EQ(kindOf(t.data("korv1.inv")), "fifo"); }},
        {"CounterLinkedToADirectoryIsNotReplaced",
         [](PlantedLinks& t) { t.plant(t.data("korv1.inv"), t.outside("dir")); },
         [](dos::FileSystem& f) { f.replaceAll("korv1.inv", "1043\r\n"); },
         ErrorKind::PathFileAccess, nullptr},
        {"CounterLinkedToNothingCreatesNothingOutside",
         [](PlantedLinks& t) { t.plant(t.data("korv1.inv"), t.outside("new")); },
         [](dos::FileSystem& f) { f.replaceAll("korv1.inv", "1043\r\n"); },
         ErrorKind::PathFileAccess, nullptr},
        {"CounterReadThroughALinkToAFifoIsNotWaitedOn",
         [](PlantedLinks& t) { t.plant(t.data("korv1.inv"), t.outside("fifo")); },
         [](dos::FileSystem& f) { f.readAll("korv1.inv"); }, ErrorKind::PathFileAccess, nullptr},
        {"WorkFileAppendedThroughALinkToAFifo",
         [](PlantedLinks& t) { t.plant(t.data("Courier.RPT"), t.outside("fifo")); },
         [](dos::FileSystem& f) { f.appendAll("Courier.RPT", "line\r\n"); },
         ErrorKind::PathFileAccess, nullptr},
        {"WorkFileAppendedThroughALinkToNothing",
         [](PlantedLinks& t) { t.plant(t.data("Courier.RPT"), t.outside("new")); },
         [](dos::FileSystem& f) { f.appendAll("Courier.RPT", "line\r\n"); },
         ErrorKind::PathFileAccess, nullptr},
        {"CopyOntoALinkToAFifo",
         [](PlantedLinks& t) { t.plant(t.data("CLIENT.OLD"), t.outside("fifo")); },
         [](dos::FileSystem& f) { f.copy("CLIENT.DAT", "CLIENT.OLD"); }, ErrorKind::PathFileAccess,
         [](PlantedLinks& t) { EXPECT_EQ(kindOf(t.data("CLIENT.OLD")), "link"); }},
        // A whole-office operation's kept file (CLIENT.OLD): a link planted at its name is
        // replaced itself, by a second name of the file or by a copy (a drive that refuses
        // links), never written through; a link to what is no file is refused and stays.
        {"KeptNameOverALinkReplacesTheLinkItself",
         [](PlantedLinks& t) { t.plant(t.data("CLIENT.OLD"), t.outside("precious")); },
         [](dos::FileSystem& f) { f.linkOrCopy("CLIENT.DAT", "CLIENT.OLD"); }, ErrorKind::None,
         [](PlantedLinks& t) {
             // Whether CLIENT.OLD became a second name of CLIENT.DAT or a copy, it is a regular
             // file with the same 127 bytes, so this check fits both ways.
             EXPECT_EQ(kindOf(t.data("CLIENT.OLD")), "file");
             EXPECT_EQ(readHost(t.data("CLIENT.OLD")), std::string(127, 'c'));
         }},
        {"KeptCopyOverALinkReplacesTheLinkItself",
         [](PlantedLinks& t) {
             t.plant(t.data("CLIENT.OLD"), t.outside("precious"));
             // With hard links refused, linkOrCopy has to fall back on copying, and the copy must
             // treat the planted link just as the second name did.
             dos::refuseHardLinks(true);
         },
         [](dos::FileSystem& f) { f.linkOrCopy("CLIENT.DAT", "CLIENT.OLD"); }, ErrorKind::None,
         [](PlantedLinks& t) {
             // The fault is lifted before anything is checked, so the later cases start with hard
             // links allowed again.
             dos::clearFaults();
             EXPECT_EQ(kindOf(t.data("CLIENT.OLD")), "file");
             EXPECT_EQ(readHost(t.data("CLIENT.OLD")), std::string(127, 'c'));
         }},
        {"SyncedCopyOverALinkReplacesTheLinkItself",
         [](PlantedLinks& t) { t.plant(t.data("CLIENT.OLD"), t.outside("precious")); },
         [](dos::FileSystem& f) {
             f.copy("CLIENT.DAT", "CLIENT.OLD", dos::FileSystem::CopyCheck::SyncedOverLink);
         },
         ErrorKind::None,
         [](PlantedLinks& t) {
             EXPECT_EQ(kindOf(t.data("CLIENT.OLD")), "file");
             EXPECT_EQ(readHost(t.data("CLIENT.OLD")), std::string(127, 'c'));
         }},
        {"KeptNameWithLinksAtTheTemporaryNames",
         [](PlantedLinks& t) {
             plantOldTemporaryNames(t, t.data(""), "CLIENT.OLD", t.outside("precious"));
         },
         [](dos::FileSystem& f) { f.linkOrCopy("CLIENT.DAT", "CLIENT.OLD"); }, ErrorKind::None,
         [](PlantedLinks& t) { EXPECT_EQ(readHost(t.data("CLIENT.OLD")), std::string(127, 'c')); }},
        {"KeptNameOntoALinkToAFifo",
         [](PlantedLinks& t) { t.plant(t.data("CLIENT.OLD"), t.outside("fifo")); },
         [](dos::FileSystem& f) { f.linkOrCopy("CLIENT.DAT", "CLIENT.OLD"); },
         ErrorKind::PathFileAccess,
         [](PlantedLinks& t) { EXPECT_EQ(kindOf(t.data("CLIENT.OLD")), "link"); }},
        {"KeptNameOntoALinkToADirectory",
         [](PlantedLinks& t) { t.plant(t.data("CLIENT.OLD"), t.outside("dir")); },
         [](dos::FileSystem& f) { f.linkOrCopy("CLIENT.DAT", "CLIENT.OLD"); },
         ErrorKind::PathFileAccess,
         [](PlantedLinks& t) { EXPECT_EQ(kindOf(t.data("CLIENT.OLD")), "link"); }},
        {"KeptNameFromALinkToAFifo",
         [](PlantedLinks& t) { t.plant(t.data("05-01-95.KRV"), t.outside("fifo")); },
         [](dos::FileSystem& f) { f.linkOrCopy("05-01-95.KRV", "05-01-95.OLD"); },
         ErrorKind::PathFileAccess,
         [](PlantedLinks& t) { EXPECT_EQ(kindOf(t.data("05-01-95.OLD")), "missing"); }},
        {"CopyFromALinkToAFifo",
         [](PlantedLinks& t) { t.plant(t.data("05-01-95.KRV"), t.outside("fifo")); },
         [](dos::FileSystem& f) { f.copy("05-01-95.KRV", "A:\\05-01-95.KRV"); },
         ErrorKind::PathFileAccess,
         [](PlantedLinks& t) { EXPECT_EQ(kindOf(t.tmp / "a/05-01-95.KRV"), "missing"); }},
        {"RecordFileLinkedToAFifo",
         [](PlantedLinks& t) { t.plant(t.data("05-01-95.KRV"), t.outside("fifo")); },
         [](dos::FileSystem& f) { dos::RecordFile file(f, "05-01-95.KRV", 416); },
         ErrorKind::PathFileAccess, nullptr},
        {"RecordFileLinkedToADirectory",
         [](PlantedLinks& t) { t.plant(t.data("05-01-95.KRV"), t.outside("dir")); },
         [](dos::FileSystem& f) { dos::RecordFile file(f, "05-01-95.KRV", 416); },
         ErrorKind::PathFileAccess, nullptr},
        {"RecordFileLinkedToNothing",
         [](PlantedLinks& t) { t.plant(t.data("05-01-95.KRV"), t.outside("new")); },
         [](dos::FileSystem& f) { dos::RecordFile file(f, "05-01-95.KRV", 416); },
         ErrorKind::PathFileAccess, nullptr},
        {"StaleTemporaryNameLinkedOutsideIsRemovedAsALink",
         [](PlantedLinks& t) {
             // The names have the form that createTemporaryBeside gives: a dot, the name, the
             // process number, a dash, six characters and the suffix. Linux does not give out
             // process numbers as high as 99999999, so the owner counts as gone.
             t.plant(t.data(".CLIENT.DAT.99999999-Ab3dE9.tmp"), t.outside("precious"));
             // A link to a directory that has a file in it: removal must take the link alone, and
             // a removal that followed it would show as the loss of dir/inside in the outside
             // snapshot.
             t.plant(t.data(".LPT1.99999999-Zz09yX.pdf.part"), t.outside("dir"));
         },
         [](dos::FileSystem& f) { f.removeStaleTemporaries("C:\\DATA"); }, ErrorKind::None,
         [](PlantedLinks& t) {
             // kindOf does not follow links, so "missing" here means that the link itself is gone
             // and not merely its target.
             EXPECT_EQ(kindOf(t.data(".CLIENT.DAT.99999999-Ab3dE9.tmp")), "missing");
             EXPECT_EQ(kindOf(t.data(".LPT1.99999999-Zz09yX.pdf.part")), "missing");
         }},
    };
    // The checks in the loop do not stop the test, so one failing case still leaves the drives
    // cleaned up and the rest run under their own names.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlantedLinks& t = *this;
        c.plant(t);
        EXPECT_EQ(within([&] { c.op(*files); }), c.expected);
        // This also catches a file created through a link to nothing: outside/new would be an
        // entry the first snapshot lacks.
        EXPECT_EQ(snapshot(tmp / "outside"), outsideBefore);
        // Calling an empty std::function would throw, so cases with no check of their own are
        // passed over.
        if (c.check) {
            c.check(t);
        }
        // The next case starts from the same drives.
        for (const fs::path& dir : {tmp / "c/data", tmp / "a"}) {
            for (const auto& e : fs::directory_iterator(dir)) {
                // CLIENT.DAT stays in the data directory alone; a copy of that name on A: is
                // removed like everything else.
                if (e.path().filename() != "CLIENT.DAT" || dir != tmp / "c/data") {
                    // remove takes away a link and not what it names, so the cleaning leaves the
                    // outside directory as it was.
                    fs::remove(e.path());
                }
            }
        }
        // Written anew after the other names are gone: CLIENT.OLD may have been a second name of
        // this same file.
        tmp.write("c/data/CLIENT.DAT", std::string(127, 'c'));
    }
}

// The counterpart of the cases above: replaceAll and appendAll follow a link when it leads to a
// regular file, and the link stays in place. The kept and checked copies replace such a link
// instead.
TEST_F(PlantedLinks, ALinkToARegularFileIsWrittenThrough) {
    // An office may keep a file elsewhere and link it into the data directory.
    tmp.write("shared/korv1.inv", "7\r\n");
    plant(data("korv1.inv"), tmp / "shared/korv1.inv");
    files->replaceAll("korv1.inv", "8\r\n");
    files->appendAll("korv1.inv", "9\r\n");
    EXPECT_EQ(kindOf(data("korv1.inv")), "link");
    EXPECT_EQ(readHost(tmp / "shared/korv1.inv"), "8\r\n9\r\n");
}

// openRegular returns 0 or an errno value. Asking for truncation or creation must not touch
// anything until the entry is known to be a regular file or a new name.
TEST(OpenRegular, EmptiesOnlyARegularFileAndCreatesOnlyANewOne) {
    TempDir tmp;
    tmp.write("precious", "precious");
    tmp.write("work", "old work");
    ::mkfifo((tmp / "fifo").c_str(), 0600);
    fs::create_symlink(tmp / "fifo", tmp / "to-fifo");
    fs::create_symlink(tmp / "nothing", tmp / "to-nothing");
    const int truncate = O_WRONLY | O_CREAT | O_TRUNC;
    dos::fsutil::Fd fd;
    // Starts as true so that the later check for false shows that the call itself set it.
    bool created = true;
    // A plain open of a FIFO for writing would wait for a reader; here the refusal must come back
    // at once.
    EXPECT_EQ(dos::fsutil::openRegular(tmp / "to-fifo", truncate, fd), EACCES);
    EXPECT_EQ(dos::fsutil::openRegular(tmp / "fifo", O_RDONLY, fd), EACCES);
    // A plain open with O_CREAT would follow the link and create its target, so the next check is
    // that "nothing" still does not exist.
    EXPECT_EQ(dos::fsutil::openRegular(tmp / "to-nothing", truncate, fd), EACCES);
    EXPECT_FALSE(tmp.exists("nothing"));
    // The system would open a directory for reading without complaint, so this refusal is
    // openRegular's own.
    EXPECT_EQ(dos::fsutil::openRegular(tmp.path(), O_RDONLY, fd), EISDIR);
    // After four refusals in a row no descriptor has been left in fd.
    EXPECT_FALSE(fd.valid());
    // An existing file is emptied and reported as not created; the new name further down is
    // reported as created.
    ASSERT_EQ(dos::fsutil::openRegular(tmp / "work", truncate, fd, &created), 0);
    EXPECT_FALSE(created);
    EXPECT_EQ(readHost(tmp / "work"), "");
    ASSERT_EQ(dos::fsutil::openRegular(tmp / "new", truncate, fd, &created), 0);
    EXPECT_TRUE(created);
    EXPECT_EQ(readHost(tmp / "precious"), "precious");
}

// kindOf takes a path, with a choice of following a link or not, or an open descriptor. It returns
// 0 or an errno value and fills in the type and the size.
TEST(EntryKinds, AreTheEntrysOwnOrWhatItsLinkNames) {
    TempDir tmp;
    tmp.write("file", "12345");
    fs::create_directory(tmp / "dir");
    ::mkfifo((tmp / "fifo").c_str(), 0600);
    fs::create_symlink(tmp / "file", tmp / "to-file");
    fs::create_symlink(tmp / "nothing", tmp / "to-nothing");
    // err is the expected return value; type and size are compared just when it is 0.
    struct Case {
        const char* name;
        bool follow;
        int err;
        unsigned type;
        std::uint64_t size;
    };
    // The pair for to-nothing shows the difference: followed, it is ENOENT, as its target is
    // missing; not followed, it is a link that exists.
    const Case cases[] = {
        {"file", true, 0, S_IFREG, 5},      {"file", false, 0, S_IFREG, 5},
        {"dir", true, 0, S_IFDIR, 0},       {"fifo", true, 0, S_IFIFO, 0},
        {"to-file", true, 0, S_IFREG, 5},   {"to-file", false, 0, S_IFLNK, 0},
        {"to-nothing", true, ENOENT, 0, 0}, {"to-nothing", false, 0, S_IFLNK, 0},
        {"missing", true, ENOENT, 0, 0},    {"missing", false, ENOENT, 0, 0},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.name) + (c.follow ? " followed" : "");
        dos::fsutil::EntryKind kind;
        ASSERT_EQ(dos::fsutil::kindOf(tmp / c.name, c.follow, kind), c.err) << what;
        if (c.err == 0) {
            EXPECT_EQ(kind.type, c.type) << what;
            // A link's size is the length of its target's path and a directory's depends on the
            // host's file system, so neither is compared. The size of a FIFO is, and must be 0.
            if (c.type != S_IFLNK && c.type != S_IFDIR) {
                EXPECT_EQ(kind.size, c.size) << what;
            }
        }
    }
    // open follows the link, so the descriptor is the file's and its kind is a regular file of 5
    // bytes, not a link.
    dos::fsutil::Fd fd(::open((tmp / "to-file").c_str(), O_RDONLY | O_CLOEXEC));
    dos::fsutil::EntryKind opened;
    ASSERT_EQ(dos::fsutil::kindOf(fd.get(), opened), 0);
    EXPECT_EQ(opened.type, static_cast<unsigned>(S_IFREG));
    EXPECT_EQ(opened.size, 5u);
    EXPECT_EQ(dos::fsutil::kindOf(-1, opened), EBADF);
}

// replaceWith is tried over a file, over no entry and over a link; each time the result must be a
// plain file with the new bytes and the temporary name must be gone.
TEST(ReplaceWith, PutsTheNewFileInTheOldOnesPlaceAndLeavesNoTemporary) {
    TempDir tmp;
    tmp.write("outside", "outside");
    struct Case {
        const char* name;
        const char* before;  // nullptr: no such entry; "->": a link to "outside"
    };
    for (const Case& c : {Case{"old", "old bytes"}, Case{"missing", nullptr}, Case{"link", "->"}}) {
        // The test for null comes first because a std::string cannot be made from a null pointer.
        if (c.before != nullptr && std::string(c.before) == "->") {
            fs::create_symlink(tmp / "outside", tmp / c.name);
        } else if (c.before != nullptr) {
            tmp.write(c.name, c.before);
        }
        const std::string temporary = std::string(c.name) + ".new";
        tmp.write(temporary, "new bytes");
        ASSERT_EQ(dos::fsutil::replaceWith(tmp / temporary, tmp / c.name), 0) << c.name;
        // is_symlink looks at the entry itself, so this fails if the new bytes were put into the
        // link's target and the link left standing.
        EXPECT_FALSE(fs::is_symlink(tmp / c.name)) << c.name;
        EXPECT_EQ(readHost(tmp / c.name), "new bytes") << c.name;
        EXPECT_FALSE(tmp.exists(temporary)) << c.name;
    }
    // The link case named this file, so its old bytes show that the link was replaced and not
    // written through.
    EXPECT_EQ(readHost(tmp / "outside"), "outside");
    // With no new file to put in place the call fails and the old one keeps its bytes, those given
    // to it by the loop's first case.
    EXPECT_EQ(dos::fsutil::replaceWith(tmp / "no-such", tmp / "old"), ENOENT);
    EXPECT_EQ(readHost(tmp / "old"), "new bytes");
}

// Neither CLIENT.DAT nor LPT2 exists in the directory: the path given supplies the directory and
// the stem of the name, and need not name a file.
TEST(Temporaries, AreNewUnpredictableAndNamedForTheirProcess) {
    TempDir tmp;
    dos::fsutil::Temporary a;
    dos::fsutil::Temporary b;
    ASSERT_EQ(dos::fsutil::createTemporaryBeside(tmp / "CLIENT.DAT", a), 0);
    ASSERT_EQ(dos::fsutil::createTemporaryBeside(tmp / "CLIENT.DAT", b), 0);
    const std::string stem = ".CLIENT.DAT." + pid() + "-";
    for (const auto* t : {&a, &b}) {
        const std::string name = t->path.filename().string();
        // Six varying characters and the four of ".tmp" follow the stem. In process 4321 the stem
        // .CLIENT.DAT.4321- has 17 characters, so the whole name has 27.
        ASSERT_EQ(name.size(), stem.size() + 6 + 4) << name;
        EXPECT_EQ(name.substr(0, stem.size()), stem);
        EXPECT_TRUE(name.ends_with(".tmp"));
        // The temporary is already on the disk as a regular file when the call returns; it is not
        // just a name to be opened later.
        EXPECT_EQ(kindOf(t->path), "file");
    }
    // The same target in the same process gives two different names, so the process number alone
    // does not settle the name.
    EXPECT_NE(a.path, b.path);
    dos::fsutil::Temporary pdf;
    ASSERT_EQ(dos::fsutil::createTemporaryBeside(tmp / "LPT2", pdf, ".pdf.part"), 0);
    EXPECT_TRUE(pdf.path.filename().string().starts_with(".LPT2." + pid() + "-"));
    EXPECT_TRUE(pdf.path.filename().string().ends_with(".pdf.part"));
}

TEST(Listings, OfferOnlyNamesADosDiskCanHold) {
    TempDir tmp;
    tmp.mkdir("data");
    // On the host a backslash, a colon and control characters are ordinary in a file name, so each
    // of these is one file in data. All of them end in .KRV, so the pattern alone would not keep
    // the odd ones out.
    for (const char* name : {"05-07-95.KRV", "\\tmp\\x\\05-07-95.KRV", "A:05-08-95.KRV",
                             "05-09-95\x01.KRV", "05\n10-95.KRV", "..\\05-11-95.KRV"}) {
        tmp.write(fs::path("data") / name, "x");
    }
    // One directory whose name holds backslashes, not a nested path; the listing of directories
    // must leave it out as well.
    tmp.mkdir("data/\\tmp\\sub");
    dos::DeviceConfig config = dos::DeviceConfig::defaults("");
    // C: is the temporary directory itself, so C:\DATA finds the host's data in spite of the case
    // of its letters.
    config.drives['C'] = tmp.path();
    dos::FileSystem files(config, tmp / "data");
    EXPECT_EQ(files.listFiles("*.KRV"), std::vector<std::string>{"05-07-95.KRV"});
    EXPECT_EQ(files.listDirectories("C:\\DATA"), std::vector<std::string>{});
    // Adds names that could not be planted as files above: the two dot entries, a name with a
    // slash and the empty name.
    for (const char* name : {"\\tmp\\x.KRV", "A:X.KRV", "X\x01.KRV", "..", ".", "a/b", ""}) {
        EXPECT_FALSE(dos::fsutil::isBareDosName(name)) << name;
    }
    EXPECT_TRUE(dos::fsutil::isBareDosName("05-07-95.KRV"));
}

}  // namespace
