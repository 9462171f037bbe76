// Where an installed program looks for the files installed with it.
#include <gtest/gtest.h>

#include "dos/install_dirs.h"

namespace {

TEST(InstallDirs, TheDataDirectoryIsShareKorvaneBesideTheProgramsDirectory) {
    struct Case {
        const char* exe;
        const char* dir;
    };
    const Case cases[] = {
        {"/usr/bin/korvane", "/usr/share/korvane"},
        {"/usr/local/bin/korvane", "/usr/local/share/korvane"},
        {"/opt/korvane/bin/korvane", "/opt/korvane/share/korvane"},
        {"/stage/usr/bin/../bin/korvane", "/stage/usr/share/korvane"},
        {"/korvane", "/share/korvane"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dos::installedDataDirOf(c.exe), c.dir) << c.exe;
    }
}

TEST(InstallDirs, TheRunningProgramsDirectoryIsKnownAndAMissingFileIsNone) {
    // The test program lies in the build tree, which has no share/korvane beside it.
    EXPECT_FALSE(dos::installedDataDir().empty());
    EXPECT_FALSE(dos::readInstalledFile("NO-SUCH-FILE.HLP").has_value());
}

}  // namespace
