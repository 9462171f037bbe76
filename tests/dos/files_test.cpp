// The DOS file system on a temporary directory: drives, case-blind names, patterns, the current
// directory in DOS form, file operations, atomic replaces and the error kinds.
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "dos/faults.h"
#include "dos/filesystem.h"
#include "dos/fs_util.h"
#include "tests/support/temp_dir.h"

namespace {

using dos::ErrorKind;
using dos::FileOp;
using korvtest::errorOf;
using korvtest::readHost;
using korvtest::TempDir;

// C: is the temporary directory, A: a "diskette" beside it, N: a drive whose disk is missing;
// the working directory is C:\HOME\OFFICE\DATA.
class FilesTest : public ::testing::Test {
  protected:
    // The host directories are made in lower case while the tests mostly name them in upper case,
    // so ordinary lookups go through the case-blind match. N: is mapped to a path that is not
    // created, which gives DiskNotReady; B: is left out of the map, which gives DeviceUnavailable.
    FilesTest() {
        tmp.mkdir("c/home/office/data");
        tmp.mkdir("a");
        dos::DeviceConfig config = dos::DeviceConfig::defaults("");
        config.drives['C'] = tmp / "c";
        config.drives['A'] = tmp / "a";
        config.drives['N'] = tmp / "no-disk";
        // The directories must exist before this call: the start directory is turned into a drive
        // and a path on it, and one that lies on no mapped drive is refused.
        fs = std::make_unique<dos::FileSystem>(config, tmp / "c/home/office/data");
    }
    // Faults are armed through free functions, not through fs, so they would outlive the fixture.
    // Clearing them here keeps one left armed by a test from failing the next test.
    ~FilesTest() override { dos::clearFaults(); }

    // Gives a host path with the spelling taken exactly as written, so a check through it also
    // proves which case a file has on the disk. An empty name gives the directory itself, for
    // iterating over it.
    std::filesystem::path data(const std::string& name) const {
        return tmp / "c/home/office/data" / name;
    }

    // Declared before fs, so the directory is made first and removed last, after the file system
    // that works in it is gone.
    TempDir tmp;
    std::unique_ptr<dos::FileSystem> fs;
};

TEST_F(FilesTest, OpensAnExistingFileWhateverTheCaseOfItsName) {
    tmp.write("c/home/office/data/client.dat", "abc");
    tmp.write("c/home/office/data/Sub/Inner.Txt", "xyz");

    EXPECT_TRUE(fs->exists("CLIENT.DAT"));
    EXPECT_EQ(fs->resolve("Client.Dat"), data("client.dat"));
    EXPECT_EQ(fs->readAll("CLIENT.DAT"), "abc");
    EXPECT_EQ(fs->readAll("SUB\\INNER.TXT"), "xyz");
    // Drive letter, directories and file name are each matched without regard to case, and a slash
    // separates parts as well as a backslash does.
    EXPECT_EQ(fs->readAll("c:\\home\\OFFICE\\data\\sub/inner.txt"), "xyz");
    EXPECT_TRUE(fs->directoryExists("sub"));
    // The directory Sub is there, but exists() answers for files; directoryExists() is the
    // question to ask for a directory.
    EXPECT_FALSE(fs->exists("SUB"));
    EXPECT_EQ(fs->fileSize("client.DAT"), 3U);
}

// Needs a host file system that tells case apart, since the two names must be two files.
TEST_F(FilesTest, ExactSpellingWinsOverAnotherCase) {
    tmp.write("c/home/office/data/KORV.CFG", "upper");
    tmp.write("c/home/office/data/korv.cfg", "lower");
    EXPECT_EQ(fs->readAll("korv.cfg"), "lower");
    EXPECT_EQ(fs->readAll("KORV.CFG"), "upper");
    EXPECT_EQ(fs->readAll("Korv.Cfg"), "upper");  // the first in case-blind order
}

// The two halves of a path are treated differently: WORK must already exist and is found as
// "work", while the last part, being new, keeps the caller's letters. appendAll() also creates a
// file that is missing.
TEST_F(FilesTest, CreatesNewFilesWithTheProgramsSpelling) {
    tmp.mkdir("c/home/office/data/work");
    fs->replaceAll("WORK\\BILLING.TMP", "1\r\n");
    fs->appendAll("Courier.RPT", "x");
    EXPECT_EQ(readHost(data("work/BILLING.TMP")), "1\r\n");
    EXPECT_EQ(readHost(data("Courier.RPT")), "x");
}

TEST(Patterns, MatchDosWildcardsWithoutRegardToCase) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    const Case cases[] = {
        {"05-01-95.krv", "*.KRV", true},
        {"05-01-95.KRV", "*.krv", true},
        {"client.dat", "*.KRV", false},
        {"README", "*.*", true},
        {"a.b.krv", "*.KRV", true},
        {"05-01-95.KRV",
         "05-?"
         "?-95.*",
         true},
        {"05-1-95.KRV",
         "05-?"
         "?-95.*",
         false},
        {"KORV", "KORV.*", true},
        {"KORV.HLP", "KORV.", false},
        {"KORV", "KORV.", true},
        {"korv.hlp", "KORV.HLP", true},
        {"KORV.HLPX", "KORV.HLP", false},
        {"X.KRV", "?.KRV", true},
        {"XY.KRV", "?.KRV", false},
        {"anything", "*", true},
        {"CLIENT.DAT", "C*T.DAT", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dos::matchesPattern(c.name, c.pattern), c.matches)
            << c.name << " against " << c.pattern;
    }
}

// Names that must stay out of the list are planted too: a dot file and a directory that both fit
// "*.KRV", and a file on another drive.
TEST_F(FilesTest, ListsFilesByPatternSortedWithoutRegardToCase) {
    for (const char* name :
         {"05-02-95.KRV", "05-01-95.krv", "04-30-95.Krv", "client.dat", ".hidden.krv"}) {
        tmp.write(std::string("c/home/office/data/") + name, "x");
    }
    tmp.mkdir("c/home/office/data/dir.krv");
    tmp.write("a/06-01-95.KRV", "x");

    EXPECT_EQ(fs->listFiles("*.KRV"),
              (std::vector<std::string>{"04-30-95.Krv", "05-01-95.krv", "05-02-95.KRV"}));
    EXPECT_EQ(fs->listFiles("A:\\*.KRV"), (std::vector<std::string>{"06-01-95.KRV"}));
    EXPECT_EQ(fs->listFiles("a:*.krv"), (std::vector<std::string>{"06-01-95.KRV"}));
    // The parent directory holds just the subdirectory "data", so the list is empty. That is not
    // an error, unlike a directory that does not exist, two checks below.
    EXPECT_EQ(fs->listFiles("..\\*.*"), std::vector<std::string>{});
    EXPECT_EQ(fs->listFiles("*.DAT"), (std::vector<std::string>{"client.dat"}));
    EXPECT_EQ(errorOf([&] { fs->listFiles("NOWHERE\\*.KRV"); }), ErrorKind::PathNotFound);
}

TEST_F(FilesTest, ListsSubdirectoriesSortedWithoutRegardToCase) {
    for (const char* name : {"c/Zeta", "c/alpha", "c/Beta", "c/.git"}) {
        tmp.mkdir(name);
    }
    tmp.write("c/file.txt", "x");
    // Plain byte order would give Beta, Zeta, alpha, home, as capitals come before small letters.
    // The dot directory and the plain file are left out.
    EXPECT_EQ(fs->listDirectories("C:\\"),
              (std::vector<std::string>{"alpha", "Beta", "home", "Zeta"}));
    EXPECT_EQ(fs->listDirectories("\\HOME"), (std::vector<std::string>{"office"}));
}

TEST_F(FilesTest, ResolvesDrivesThroughTheMap) {
    // No such file exists on A:. resolve() still gives the host path, the one a new file of that
    // name would get.
    EXPECT_EQ(fs->resolve("A:\\05-01-95.KRV"), tmp / "a/05-01-95.KRV");
    // N: is listed although its disk is missing: the list comes from the map, not from what can be
    // reached.
    EXPECT_EQ(fs->drives(), (std::vector<char>{'A', 'C', 'N'}));
    EXPECT_EQ(fs->driveOf("a:\\x"), 'A');
    EXPECT_EQ(fs->driveOf("x.dat"), 'C');

    char drive = 0;
    // errorOf() also hands back the drive letter carried by the error, which tells a bad drive
    // from a bad file.
    EXPECT_EQ(errorOf([&] { fs->resolve("B:\\X.DAT"); }, &drive), ErrorKind::DeviceUnavailable);
    EXPECT_EQ(drive, 'B');
    EXPECT_EQ(errorOf([&] { fs->changeDrive('b'); }), ErrorKind::DeviceUnavailable);
    EXPECT_EQ(errorOf([&] { fs->readAll("N:\\X.DAT"); }, &drive), ErrorKind::DiskNotReady);
    EXPECT_EQ(drive, 'N');
    EXPECT_EQ(errorOf([&] { fs->changeDrive('N'); }), ErrorKind::DiskNotReady);
    // Both refused changes of drive left the current one as it was.
    EXPECT_EQ(fs->currentDrive(), 'C');
}

TEST_F(FilesTest, ShowsTheCurrentDirectoryInDosForm) {
    EXPECT_EQ(fs->currentDirectory(), "C:\\HOME\\OFFICE\\DATA");
    EXPECT_EQ(fs->currentDirectory('a'), "A:\\");
    EXPECT_EQ(fs->toDos(tmp / "c/home/office"), "C:\\HOME\\OFFICE");
    // The directory a/sub does not exist; the translation works on the path alone. A host path
    // under no mapped drive gives an empty string rather than an error.
    EXPECT_EQ(fs->toDos(tmp / "a/sub"), "A:\\SUB");
    EXPECT_EQ(fs->toDos("/nowhere/else"), "");

    fs->changeDirectory("..");
    EXPECT_EQ(fs->currentDirectory(), "C:\\HOME\\OFFICE");
    fs->changeDirectory("data");
    EXPECT_EQ(fs->currentDirectory(), "C:\\HOME\\OFFICE\\DATA");
}

// Two separate pieces of state are followed here: the current drive, and for each drive its own
// current directory. changeDirectory() with a drive letter touches the second, changeDrive() the
// first.
TEST_F(FilesTest, KeepsACurrentDirectoryPerDrive) {
    tmp.mkdir("a/backup");
    fs->changeDirectory("A:\\BACKUP");  // A's directory changes, the current drive does not
    EXPECT_EQ(fs->currentDrive(), 'C');
    EXPECT_EQ(fs->currentDirectory('A'), "A:\\BACKUP");

    fs->changeDrive('a');
    fs->replaceAll("COPY.TXT", "x");  // a bare name is in A's current directory now
    EXPECT_EQ(readHost(tmp / "a/backup/COPY.TXT"), "x");
    EXPECT_EQ(fs->currentDirectory(), "A:\\BACKUP");

    // Asked for while A: is current, so the drive must be named. The answer is a full DOS path
    // that can be given back to changeDirectory() later, and its upper-case form must lead back to
    // the lower-case host directory.
    const std::string origin = fs->currentDirectory('C');
    fs->changeDrive('C');
    fs->changeDirectory("\\");
    EXPECT_EQ(fs->currentDirectory(), "C:\\");
    fs->changeDirectory(origin);
    EXPECT_EQ(fs->currentHostDirectory(), tmp / "c/home/office/data");

    EXPECT_EQ(errorOf([&] { fs->changeDirectory("NOPE"); }), ErrorKind::PathNotFound);
    // Climbing above the root is refused instead of stopping at the root, so a path cannot leave
    // the directory the drive is mapped to by way of "..". As with the missing directory, the
    // current directory stays unchanged.
    EXPECT_EQ(errorOf([&] { fs->changeDirectory("C:\\..\\.."); }), ErrorKind::PathNotFound);
    EXPECT_EQ(fs->currentDirectory(), "C:\\HOME\\OFFICE\\DATA");
}

// Only C: is mapped and the start directory lies beside it, so there is no drive letter that could
// name it; the constructor has to throw.
TEST(FileSystemStart, AWorkingDirectoryOnNoDriveIsRefused) {
    TempDir tmp;
    dos::DeviceConfig config;
    config.drives['C'] = tmp.mkdir("c");
    EXPECT_EQ(errorOf([&] { dos::FileSystem fs(config, tmp.mkdir("elsewhere")); }),
              ErrorKind::PathNotFound);
}

// The rows run in order on one file system, and later rows use files named in earlier ones. That
// works because each refused operation must leave the disk as it was: ONE.DAT, for instance, is
// still there for the copies after two refused renames.
TEST_F(FilesTest, FileOperationsReportTheDosErrorKinds) {
    tmp.write("c/home/office/data/ONE.DAT", "1");
    tmp.write("c/home/office/data/TWO.DAT", "2");
    tmp.write("c/home/office/data/full/x", "x");
    tmp.mkdir("c/home/office/data/empty");
    struct Case {
        const char* what;
        std::function<void()> action;
        ErrorKind kind;
    };
    // A missing last part of a path gives FileNotFound for file operations, while a missing
    // directory on the way gives PathNotFound. A bad character depends on the operation:
    // BadFileName for a file, PathFileAccess for a new directory. In "A\x01.DAT" the dot ends the
    // hex escape; a letter from A to F there would be read as part of it.
    const std::vector<Case> cases = {
        {"delete a missing file", [&] { fs->remove("NONE.DAT"); }, ErrorKind::FileNotFound},
        {"delete in a missing directory", [&] { fs->remove("NODIR\\X.DAT"); },
         ErrorKind::PathNotFound},
        {"delete a directory as a file", [&] { fs->remove("EMPTY"); }, ErrorKind::PathFileAccess},
        {"read a missing file", [&] { fs->readAll("NONE.DAT"); }, ErrorKind::FileNotFound},
        {"size of a missing file", [&] { fs->fileSize("NONE.DAT"); }, ErrorKind::FileNotFound},
        {"rename onto an existing file", [&] { fs->rename("ONE.DAT", "two.dat"); },
         ErrorKind::FileAlreadyExists},
        {"rename a missing file", [&] { fs->rename("NONE.DAT", "X.DAT"); },
         ErrorKind::FileNotFound},
        {"rename across drives", [&] { fs->rename("ONE.DAT", "A:\\ONE.DAT"); },
         ErrorKind::RenameAcrossDisks},
        {"make an existing directory", [&] { fs->makeDirectory("EMPTY"); },
         ErrorKind::PathFileAccess},
        {"make two levels at once", [&] { fs->makeDirectory("NEW\\LEVEL"); },
         ErrorKind::PathNotFound},
        {"make a directory of a bad name", [&] { fs->makeDirectory("A*B"); },
         ErrorKind::PathFileAccess},
        {"remove a full directory", [&] { fs->removeDirectory("FULL"); },
         ErrorKind::PathFileAccess},
        {"remove the current directory", [&] { fs->removeDirectory("."); },
         ErrorKind::PathFileAccess},
        {"remove a missing directory", [&] { fs->removeDirectory("NOPE"); },
         ErrorKind::PathNotFound},
        {"a wildcard in a file name", [&] { fs->readAll("A?B.DAT"); }, ErrorKind::BadFileName},
        {"a control character in a name", [&] { fs->replaceAll("A\x01.DAT", ""); },
         ErrorKind::BadFileName},
        {"a directory where a file is named", [&] { fs->replaceAll("EMPTY\\", ""); },
         ErrorKind::BadFileName},
        {"copy a file onto itself", [&] { fs->copy("ONE.DAT", "one.dat"); },
         ErrorKind::PathFileAccess},
        {"copy a missing file", [&] { fs->copy("NONE.DAT", "A:\\NONE.DAT"); },
         ErrorKind::FileNotFound},
        {"copy into a missing directory", [&] { fs->copy("ONE.DAT", "A:\\NODIR\\ONE.DAT"); },
         ErrorKind::PathNotFound},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(errorOf(c.action), c.kind) << c.what;
    }
    EXPECT_EQ(readHost(data("ONE.DAT")), "1");  // a refused copy onto itself kept the file
    EXPECT_EQ(readHost(data("TWO.DAT")), "2");
}

TEST_F(FilesTest, AFullDiskIsDiskFull) {
    // 5000 bytes cannot fit under a limit of 1000, so the append breaks off and must be reported
    // as a full disk, with the drive written to. The body gathers its checks as bits of the
    // returned number: 1 for the wrong kind of error, 2 for the wrong drive, 3 for both.
    korvtest::withFileSizeLimit(1000, [&] {
        char drive = 0;
        int failed = 0;
        if (errorOf([&] { fs->appendAll("A:\\FULL", std::string(5000, 'x')); }, &drive) !=
            ErrorKind::DiskFull) {
            failed |= 1;
        }
        if (drive != 'A') {
            failed |= 2;
        }
        return failed;
    });
}

TEST_F(FilesTest, ARefusedWriteIsAnAccessError) {
    // The system does not apply permission bits to root, so the writes below would succeed.
    if (korvtest::runningAsRoot()) {
        GTEST_SKIP() << "permissions do not hold for root";
    }
    tmp.write("c/home/office/data/ro/KORV.CFG", "old");
    ::chmod(data("ro").c_str(), 0555);
    // The directory is read-only, not the file. Replacing puts a new file in place of the old one
    // and deleting removes an entry, and both need write permission on the directory, so the
    // file's own bits do not help.
    EXPECT_EQ(errorOf([&] { fs->replaceAll("RO\\KORV.CFG", "new"); }), ErrorKind::PathFileAccess);
    EXPECT_EQ(errorOf([&] { fs->remove("RO\\KORV.CFG"); }), ErrorKind::PathFileAccess);
    EXPECT_EQ(readHost(data("ro/KORV.CFG")), "old");
}

TEST_F(FilesTest, RenamesAndDeletes) {
    tmp.write("c/home/office/data/client.dat", "clients");
    fs->rename("CLIENT.DAT", "CLIENT.OLD");
    EXPECT_FALSE(std::filesystem::exists(data("client.dat")));
    EXPECT_EQ(readHost(data("CLIENT.OLD")), "clients");

    // Renaming onto an existing name is refused elsewhere with FileAlreadyExists. Here the name
    // found is the source itself, so it must not count as an obstacle.
    fs->rename("client.old", "Client.Old");  // the same file in another case
    EXPECT_EQ(readHost(data("Client.Old")), "clients");

    fs->remove("CLIENT.OLD");
    EXPECT_FALSE(fs->exists("CLIENT.OLD"));
}

TEST_F(FilesTest, CopiesByteForByteAndKeepsTheTime) {
    std::string bytes;
    // 7 and 256 share no factor, so the pattern runs through all 256 byte values before repeating:
    // i = 36 gives 252 and i = 37 gives 259 - 256 = 3. Line ends, zeros and the DOS end-of-file
    // byte 26 are thus among the bytes that must come through unchanged.
    for (int i = 0; i < 300000; ++i) {
        bytes += static_cast<char>(i * 7 % 256);
    }
    const auto src = tmp.write("c/home/office/data/05-01-95.KRV", bytes);
    tmp.write("a/05-01-95.KRV", "an older, longer copy that must be replaced entirely........");
    struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ::utimensat(AT_FDCWD, src.c_str(), old, 0);

    fs->copy("05-01-95.krv", "A:\\05-01-95.KRV");
    EXPECT_EQ(readHost(tmp / "a/05-01-95.KRV"), bytes);
    struct stat st {};
    ::stat((tmp / "a/05-01-95.KRV").c_str(), &st);
    // A time in 2001, far from the time of the test, so a copy stamped with the present moment
    // cannot pass by chance.
    EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
}

// A kept name: a second name of the same file where the drive holds one, a synced copy with the
// original's time where it refuses (as a FAT disk does); over an older file of that name either
// way, and through a link at 'from' to the file it names.
TEST_F(FilesTest, AKeptNameIsASecondNameOfTheFileOrElseACopy) {
    std::string bytes;
    for (int i = 0; i < 300000; ++i) {
        bytes += static_cast<char>(i * 11 % 256);
    }
    // The real file lies in another directory and the working directory holds a symbolic link to
    // it, so the kept name must be made from the file and not from the link.
    const auto src = tmp.write("c/shared/CLIENT.DAT", bytes);
    std::filesystem::create_symlink(src, data("CLIENT.DAT"));
    struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ::utimensat(AT_FDCWD, src.c_str(), old, 0);
    struct stat original {};
    ::stat(src.c_str(), &original);
    // The first pass lets the drive hold a second name, the second has it refuse. Apart from the
    // inode, the checks are the same for both, so callers need not know which way was taken.
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "links refused" : "links");
        std::filesystem::remove(data("CLIENT.OLD"));  // never written in place: it may be src
        tmp.write("c/home/office/data/CLIENT.OLD", "an older kept file");
        dos::refuseHardLinks(refused);
        fs->linkOrCopy("CLIENT.DAT", "client.old");
        dos::clearFaults();
        struct stat kept {};
        // lstat() does not follow links, so a symbolic link made by mistake would show up here as
        // a link and not as the file behind it.
        ASSERT_EQ(::lstat(data("CLIENT.OLD").c_str(), &kept), 0);
        EXPECT_TRUE(S_ISREG(kept.st_mode));
        // Equal inode numbers mean two names of one file; with links refused, the kept name must
        // be a file of its own.
        EXPECT_EQ(kept.st_ino == original.st_ino, !refused);
        EXPECT_EQ(kept.st_mtim.tv_sec, 1000000000);
        EXPECT_EQ(readHost(data("CLIENT.OLD")), bytes);
        EXPECT_EQ(readHost(src), bytes);
        EXPECT_TRUE(std::filesystem::is_symlink(data("CLIENT.DAT")));
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(data(""))) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"CLIENT.DAT", "CLIENT.OLD"}));  // no temporary
    }
    // Onto itself, or from nothing: refused, nothing changed.
    EXPECT_EQ(errorOf([&] { fs->linkOrCopy("CLIENT.OLD", "CLIENT.OLD"); }),
              ErrorKind::PathFileAccess);
    EXPECT_EQ(errorOf([&] { fs->linkOrCopy("NONE.DAT", "NONE.OLD"); }), ErrorKind::FileNotFound);
    EXPECT_FALSE(fs->exists("NONE.OLD"));
}

TEST_F(FilesTest, MakesAndRemovesDirectories) {
    fs->makeDirectory("C:\\PROG");
    EXPECT_TRUE(std::filesystem::is_directory(tmp / "c/PROG"));
    // A path that starts with a backslash and no drive letter counts from the root of the current
    // drive, C: here. The directory just made as PROG is found as "prog".
    fs->makeDirectory("\\prog\\SUB");
    EXPECT_TRUE(std::filesystem::is_directory(tmp / "c/PROG/SUB"));
    fs->removeDirectory("\\PROG\\sub");
    EXPECT_FALSE(std::filesystem::exists(tmp / "c/PROG/SUB"));
}

TEST_F(FilesTest, ReplacesAFileAtomically) {
    const auto host = tmp.write("c/home/office/data/korv1.inv", "1041\r\n");
    ::chmod(host.c_str(), 0640);
    // A reader holding the old file keeps seeing it whole: the new text comes in a new file.
    const int oldFd = ::open(host.c_str(), O_RDONLY);
    // Opened before the replaces, this descriptor stays bound to the old file. Had replaceAll()
    // written in place, the read below would return new text.
    ASSERT_GE(oldFd, 0);

    fs->replaceAll("KORV1.INV", "1042\r\n");
    // The lighter durability must keep the same promise to readers: a new file takes the place of
    // the old, whatever is or is not waited for on the disk.
    fs->replaceAll("KORV1.INV", "1043\r\n", dos::FileSystem::Durability::WorkFile);

    char buf[16] = {};
    // Six bytes are four digits with CR and LF. Reading 16 and getting 6 also shows that the old
    // file did not grow.
    EXPECT_EQ(::pread(oldFd, buf, sizeof buf, 0), 6);
    EXPECT_EQ(std::string(buf, 6), "1041\r\n");
    ::close(oldFd);
    EXPECT_EQ(readHost(host), "1043\r\n");
    struct stat st {};
    ::stat(host.c_str(), &st);
    // The text now lies in a new file, so the old permissions must have been carried over to it; a
    // newly created file would not have 0640 by itself.
    EXPECT_EQ(st.st_mode & 0777, 0640U);
    // Nothing is left beside it.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(data(""))) {
        names.push_back(e.path().filename().string());
    }
    // The name stays in lower case although the program wrote KORV1.INV: replacing an existing
    // file keeps the spelling on the disk.
    EXPECT_EQ(names, std::vector<std::string>{"korv1.inv"});
}

TEST(LeftoverTemporaries, OnlyThoseOfEndedProcessesAreRemoved) {
    TempDir tmp;
    // A process that has ended: a child that exited.
    const pid_t ended = fork();
    if (ended == 0) {
        _exit(0);
    }
    // Until it is waited for, an exited child remains as a zombie and its process id still exists.
    // Waiting makes the id one of a process that is really gone.
    waitpid(ended, nullptr, 0);
    // A temporary is named with a dot, the file's name, the process id, a dash, a number and
    // ".tmp". The id is what tells a leftover from a file still being written.
    const std::string endedName = ".korv.cfg." + std::to_string(ended) + "-1.tmp";
    const std::string mine = ".korv.cfg." + std::to_string(getpid()) + "-3.tmp";
    // Each name misses one condition or more: the first belongs to this running process,
    // ".korv.cfg.tmp" has no process part, "12ab" is not a number, "NOTES.tmp" has no leading dot,
    // and the last ends in upper case.
    const std::vector<std::string> kept = {
        mine, "korv.cfg", ".korv.cfg.tmp", ".x.12ab-1.tmp", "NOTES.tmp", ".korv1.inv.1-2.TMP"};
    tmp.write(endedName, "half");
    for (const std::string& name : kept) {
        tmp.write(name, "keep");
    }
    dos::fsutil::removeLeftoverTemporaries(tmp.path());
    EXPECT_FALSE(tmp.exists(endedName));
    for (const std::string& name : kept) {
        EXPECT_TRUE(tmp.exists(name)) << name;
    }
}

TEST_F(FilesTest, ReplacingThroughALinkReplacesTheFileItNames) {
    tmp.write("c/shared/korv.cfg", "old");
    std::filesystem::create_symlink(tmp / "c/shared/korv.cfg", data("korv.cfg"));
    // Putting a new file over the link's own name would turn the link into a plain file and leave
    // the shared one old. The link has to be followed first and the replacing done where it leads.
    fs->replaceAll("KORV.CFG", "new");
    EXPECT_TRUE(std::filesystem::is_symlink(data("korv.cfg")));
    EXPECT_EQ(readHost(tmp / "c/shared/korv.cfg"), "new");
}

TEST_F(FilesTest, AFailedReplaceOrCopyLeavesNoHalfFile) {
    const auto cfg = tmp.write("c/home/office/data/korv1.inv", "1041\r\n");
    // Written before the limit is set, as the source of the copy is itself larger than 1000 bytes.
    tmp.write("c/home/office/data/BIG.KRV", std::string(5000, 'j'));
    // Each check has its own bit, so the returned number names what went wrong: 1 and 2 for the
    // synced replace, 32 for the work file, 4 and 8 for the copy, 16 for leftovers. A result of
    // 10, for example, means a changed file and a half-made copy.
    korvtest::withFileSizeLimit(1000, [&] {
        int failed = 0;
        if (errorOf([&] { fs->replaceAll("KORV1.INV", std::string(5000, 'x')); }) !=
            ErrorKind::DiskFull) {
            failed |= 1;
        }
        if (readHost(cfg) != "1041\r\n") {
            failed |= 2;
        }
        // A work file, not waited for on the disk, is never left half written either.
        if (errorOf([&] {
                fs->replaceAll("KORV1.INV", std::string(5000, 'x'),
                               dos::FileSystem::Durability::WorkFile);
            }) != ErrorKind::DiskFull ||
            readHost(cfg) != "1041\r\n") {
            failed |= 32;
        }
        if (errorOf([&] { fs->copy("BIG.KRV", "A:\\BIG.KRV"); }) != ErrorKind::DiskFull) {
            failed |= 4;
        }
        // There was no such file on A: before, so a failed copy must leave none, not even an empty
        // one.
        if (std::filesystem::exists(tmp / "a/BIG.KRV")) {
            failed |= 8;
        }
        std::size_t entries = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(data(""))) {
            ++entries;
        }
        if (entries != 2) {  // no temporary file left beside the two
            failed |= 16;
        }
        return failed;
    });
}

// Names of the entries of a host directory, sorted.
std::vector<std::string> entriesOf(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        names.push_back(e.path().filename().string());
    }
    // Directory iteration has no fixed order; sorting lets the tests compare with an exact list.
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(FilesTest, ACopyOverAFileThatFailsHalfWayLeavesTheOlderFile) {
    tmp.write("c/home/office/data/BIG.EXE", std::string(300000, 'n'));
    const auto older = tmp.write("a/BIG.EXE", std::string(2000, 'o'));
    ::chmod(older.c_str(), 0750);
    // The limit lies between the sizes: 100000 bytes of the 300000 can be written before the copy
    // fails. Had it been written straight over the target, the older 2000 bytes would be lost by
    // then.
    korvtest::withFileSizeLimit(100000, [&] {
        int failed = 0;
        if (errorOf([&] { fs->copy("BIG.EXE", "A:\\BIG.EXE"); }) != ErrorKind::DiskFull) {
            failed |= 1;
        }
        if (readHost(older) != std::string(2000, 'o')) {
            failed |= 2;
        }
        if (entriesOf(tmp / "a") != std::vector<std::string>{"BIG.EXE"}) {
            failed |= 4;  // a temporary left beside it
        }
        return failed;
    });
    // A whole copy replaces it and keeps its permissions.
    fs->copy("BIG.EXE", "A:\\big.exe");
    EXPECT_EQ(readHost(older), std::string(300000, 'n'));
    struct stat st {};
    ::stat(older.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0750U);
    // The target was named "big.exe", yet the existing BIG.EXE was found and kept its spelling; a
    // second file would show up here.
    EXPECT_EQ(entriesOf(tmp / "a"), std::vector<std::string>{"BIG.EXE"});
}

// This type may be written by a signal handler and read by the code it interrupts; volatile makes
// the test read it afresh.
volatile std::sig_atomic_t g_terminated = 0;
void onTerminate(int) {
    g_terminated = 1;
}

TEST_F(FilesTest, ACopyCutShortByAnEndingSignalRemovesItsTemporaryFirst) {
    // The source is a large sparse file; a thread watches the target drive and sends the signal
    // to the copying thread in the middle of the copy, once the temporary is there.
    const auto big = data("SLOW.DAT");
    {
        const int fd = ::open(big.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        // 2^30 bytes, or 1 GiB, with hardly any disk space used. Its length gives the watcher time
        // to act while the copy is still running.
        ASSERT_EQ(::ftruncate(fd, off_t{1} << 30), 0);
        ::close(fd);
    }
    // The older copy makes one entry on A:, so a second entry can only be the temporary. The
    // watcher relies on that count.
    const auto older = tmp.write("a/SLOW.DAT", "the older copy");
    struct sigaction mine {
    }, before{};
    mine.sa_handler = onTerminate;
    sigemptyset(&mine.sa_mask);
    ::sigaction(SIGTERM, &mine, &before);
    g_terminated = 0;
    // Taken here, on the thread that will copy. Inside the lambda the same call would name the
    // watcher, and the signal would not reach the copy.
    const pthread_t copier = ::pthread_self();
    // Lets the watcher end when the copy finishes without its temporary being seen; otherwise the
    // join below would wait without end.
    std::atomic<bool> done{false};
    std::thread watcher([&] {
        while (!done) {
            if (entriesOf(tmp / "a").size() == 2) {
                ::pthread_kill(copier, SIGTERM);
                return;
            }
        }
    });
    const ErrorKind kind = errorOf([&] { fs->copy("SLOW.DAT", "A:\\SLOW.DAT"); });
    done = true;
    // The watcher must have ended before the old handler is put back: a SIGTERM that came after
    // that could meet the default action and end the test program.
    watcher.join();
    ::sigaction(SIGTERM, &before, nullptr);
    EXPECT_EQ(kind, ErrorKind::DeviceIO);
    EXPECT_EQ(g_terminated, 1);  // the signal went on to its handler
    EXPECT_EQ(readHost(older), "the older copy");
    EXPECT_EQ(entriesOf(tmp / "a"), std::vector<std::string>{"SLOW.DAT"});
}

TEST_F(FilesTest, StaleTemporariesAreRemovedFromADosDirectory) {
    // 99999999 is above any process id; the parent of this test runs.
    const std::string live = ".B.DAT." + std::to_string(::getppid()) + "-1.tmp";
    tmp.write("a/.A.EXE.99999999-1.tmp", "half a copy");
    tmp.write("a/" + live, "a copy being written");
    fs->removeStaleTemporaries("A:\\");
    EXPECT_EQ(entriesOf(tmp / "a"), std::vector<std::string>{live});
    // A directory that cannot be found is passed over quietly, so callers can tidy up without
    // checking first.
    EXPECT_NO_THROW(fs->removeStaleTemporaries("A:\\NO\\SUCH"));
}

TEST(ErrnoKinds, OperatingSystemErrorsMapToDosKinds) {
    // The mapping sees the error number alone. ENOENT gives FileNotFound here, though a missing
    // directory on the way is reported as PathNotFound by the file operations, so that distinction
    // must be made outside this function.
    const std::pair<int, ErrorKind> cases[] = {
        {ENOSPC, ErrorKind::DiskFull},
        {EDQUOT, ErrorKind::DiskFull},
        {ENOENT, ErrorKind::FileNotFound},
        {ENOTDIR, ErrorKind::PathNotFound},
        {EACCES, ErrorKind::PathFileAccess},
        {EPERM, ErrorKind::PathFileAccess},
        {EROFS, ErrorKind::PathFileAccess},
        {EEXIST, ErrorKind::FileAlreadyExists},
        {EIO, ErrorKind::DeviceIO},
        {ENODEV, ErrorKind::DeviceUnavailable},
        {ENXIO, ErrorKind::DeviceUnavailable},
        {ENOMEDIUM, ErrorKind::DiskNotReady},
        {ENAMETOOLONG, ErrorKind::BadFileName},
        {EINVAL, ErrorKind::BadFileName},
        {EMFILE, ErrorKind::TooManyFiles},
        {EXDEV, ErrorKind::RenameAcrossDisks},
    };
    for (const auto& [err, kind] : cases) {
        EXPECT_EQ(dos::kindFromErrno(err), kind) << std::strerror(err);
    }
    // The error joins the DOS text and the path in its message and has the DOS number as its code:
    // 61 for a full disk.
    const dos::DosError e(ErrorKind::DiskFull, "A:\\X", 'A');
    EXPECT_EQ(e.code(), 61);
    EXPECT_STREQ(e.what(), "Disk full: A:\\X");
    EXPECT_STREQ(dos::errorText(ErrorKind::PathFileAccess), "Path/File access error");
}

TEST_F(FilesTest, TheHookFailsTheNextOperationOfItsKind) {
    tmp.write("c/home/office/data/ONE.DAT", "1");
    struct Case {
        FileOp op;
        std::function<void()> action;
    };
    // The same readAll() stands under both Open and Read because it passes through both; the armed
    // kind decides at which step it fails. Likewise one kind may cover several methods, as Delete
    // does for files and directories.
    const std::vector<Case> cases = {
        {FileOp::Open, [&] { fs->readAll("ONE.DAT"); }},
        {FileOp::Read, [&] { fs->readAll("ONE.DAT"); }},
        {FileOp::Write, [&] { fs->replaceAll("A:\\NEW.DAT", "x"); }},
        {FileOp::Write, [&] { fs->appendAll("A:\\LOG.DAT", "x"); }},
        {FileOp::Rename, [&] { fs->rename("ONE.DAT", "A.DAT"); }},
        {FileOp::Delete, [&] { fs->remove("ONE.DAT"); }},
        {FileOp::Delete, [&] { fs->removeDirectory("A:\\"); }},
        {FileOp::Copy, [&] { fs->copy("ONE.DAT", "A:\\ONE.DAT"); }},
        {FileOp::MkDir, [&] { fs->makeDirectory("A:\\NEW"); }},
        {FileOp::List, [&] { fs->listFiles("A:\\*.*"); }},
        {FileOp::List, [&] { fs->listDirectories("A:\\"); }},
        {FileOp::ChDir, [&] { fs->changeDrive('A'); }},
        {FileOp::ChDir, [&] { fs->changeDirectory("A:\\"); }},
    };
    // The order of the rows does not matter as long as a failure strikes before anything is
    // changed: ONE.DAT is renamed, deleted and copied in turn, and must survive each attempt.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        dos::failNext(cases[i].op, ErrorKind::DiskNotReady);
        char drive = 0;
        EXPECT_EQ(errorOf(cases[i].action, &drive), ErrorKind::DiskNotReady) << "case " << i;
        // An armed failure must carry a drive letter just as a real one does.
        EXPECT_NE(drive, 0) << "case " << i;
    }
    // Nothing was done by the failed operations.
    EXPECT_EQ(readHost(data("ONE.DAT")), "1");
    EXPECT_FALSE(std::filesystem::exists(tmp / "a/ONE.DAT"));
    EXPECT_EQ(fs->currentDrive(), 'C');
}

TEST_F(FilesTest, AnArmedFailureWaitsForItsKindAndFiresOnce) {
    tmp.write("c/home/office/data/ONE.DAT", "1");
    dos::failNext(FileOp::Copy, ErrorKind::DiskFull);
    EXPECT_EQ(fs->readAll("ONE.DAT"), "1");  // not a copy: untouched
    char drive = 0;
    EXPECT_EQ(errorOf([&] { fs->copy("ONE.DAT", "A:\\ONE.DAT"); }, &drive), ErrorKind::DiskFull);
    // The source is on C:, but a full disk concerns the drive being written to, so the error names
    // the target's.
    EXPECT_EQ(drive, 'A');
    // The first failure used up what was armed, so the same copy now goes through. It also puts
    // the file on A: that the deletions below need.
    EXPECT_NO_THROW(fs->copy("ONE.DAT", "A:\\ONE.DAT"));

    // Any matches whatever operation comes next. The failed delete leaves the file in place, so
    // the last one, after the disarming, still has something to remove.
    dos::failNext(FileOp::Any, ErrorKind::DeviceIO);
    EXPECT_EQ(errorOf([&] { fs->remove("A:\\ONE.DAT"); }), ErrorKind::DeviceIO);
    dos::failNext(FileOp::Any, ErrorKind::DeviceIO);
    dos::clearFaults();
    EXPECT_NO_THROW(fs->remove("A:\\ONE.DAT"));
}

TEST(ProgramFiles, TheProgramWideFileSystemIsTheOneSet) {
    TempDir tmp;
    dos::DeviceConfig config = dos::DeviceConfig::defaults("");
    config.drives['C'] = tmp.path();
    dos::FileSystem mine(config, tmp.path());
    // The address is kept, not a copy of the object, so the file system set here must live for as
    // long as it is in use.
    dos::setFiles(&mine);
    EXPECT_EQ(&dos::files(), &mine);
    // Must come before "mine" goes out of scope, or the program-wide pointer would be left to a
    // destroyed object. After a null, files() answers with another file system.
    dos::setFiles(nullptr);
    EXPECT_NE(&dos::files(), &mine);
}

}  // namespace
