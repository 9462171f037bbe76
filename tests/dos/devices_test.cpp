// devices.cfg: defaults, the keys, the DOS PATH made from the host PATH, and bad lines.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "dos/devices.h"
#include "tests/support/temp_dir.h"

namespace {

using korvtest::TempDir;

// Checks how the machine's drives, printer ports, sound and DOS PATH are set up. Text goes
// straight into parseDeviceConfig with a file name for messages and a host PATH, or is written to
// a temporary directory and read by loadDeviceConfig. Either way the result is a DeviceConfig in
// which keys not given keep their defaults, and a bad line throws DeviceConfigError. The last test
// runs the entry that turns such an error into a message and an exit status.
TEST(DeviceDefaults, WithoutAFileTheMachineHasDriveCAndFilePorts) {
    const dos::DeviceConfig c = dos::DeviceConfig::defaults("/usr/bin:/bin");
    ASSERT_EQ(c.drives.size(), 1U);
    EXPECT_EQ(c.drives.at('C'), "/");
    EXPECT_EQ(c.lpt[0], "file:LPT1.PRN");
    EXPECT_EQ(c.lpt[1], "file:LPT2.PRN");
    EXPECT_EQ(c.lpt[2], "file:LPT3.PRN");
    EXPECT_TRUE(c.sound);
    // With C: mapped to the root, each host directory becomes a DOS path in capitals with
    // backslashes, and semicolons replace the colons: /usr/bin turns into C:\USR\BIN.
    EXPECT_EQ(c.dosPath, "C:\\USR\\BIN;C:\\BIN");
}

TEST(DeviceConfigFile, ReadsEveryKey) {
    const char* text =
        "# drive letters and printer ports of this machine\r\n"
        "C: = /\r\n"
        "A: = /media/usb0\r\n"
        "LPT1 = file:LPT1.PRN\r\n"
        "LPT2 = pipe:iconv -f CP437 -t UTF-8 | lp -d frontdesk\r\n"
        "LPT3 = device:/dev/usb/lp0\r\n"
        "\r\n"
        "   # an indented comment\n"
        "SOUND = off\n"
        "PATH = C:\\DOS;C:\\WINDOWS\n";
    const dos::DeviceConfig c = dos::parseDeviceConfig(text, "devices.cfg", "/usr/bin");
    EXPECT_EQ(c.drives.at('C'), "/");
    EXPECT_EQ(c.drives.at('A'), "/media/usb0");
    EXPECT_EQ(c.lpt[0], "file:LPT1.PRN");
    // The value is the rest of the line, so the blanks and the pipe sign inside the command
    // survive.
    EXPECT_EQ(c.lpt[1], "pipe:iconv -f CP437 -t UTF-8 | lp -d frontdesk");
    EXPECT_EQ(c.lpt[2], "device:/dev/usb/lp0");
    EXPECT_FALSE(c.sound);
    EXPECT_EQ(c.dosPath, "C:\\DOS;C:\\WINDOWS");
}

TEST(DeviceConfigFile, KeysAndValuesAreReadWithoutRegardToCaseOrSpacing) {
    // The drive is written in small letters but stored under the capital A, and the missing blanks
    // around the equals sign make no difference.
    const dos::DeviceConfig c =
        dos::parseDeviceConfig("a:=/mnt/a\nlpt2=file:out.prn\nsound=BELL\n", "devices.cfg", "");
    EXPECT_EQ(c.drives.at('A'), "/mnt/a");
    EXPECT_EQ(c.lpt[1], "file:out.prn");
    EXPECT_TRUE(c.sound);
}

TEST(DeviceConfigFile, ThePathDefaultsToTheHostPathOverTheMappedDrives) {
    struct Case {
        const char* file;
        const char* hostPath;
        const char* dosPath;
    };
    // A host directory is listed only if it lies under a mapped drive. With C: on /home/office,
    // /home/office/bin becomes C:\BIN, while /usr/bin, the empty entry and the relative one drop
    // out. With D: on /opt/tools, the drive with the closer root wins over the default C:, so the
    // entry is D:\BIN and not C:\OPT\TOOLS\BIN. An explicit PATH replaces the derived one, even
    // when it is empty.
    const Case cases[] = {
        {"", "/usr/local/bin:/usr/bin:/bin", "C:\\USR\\LOCAL\\BIN;C:\\USR\\BIN;C:\\BIN"},
        {"C: = /home/office\n", "/home/office/bin:/usr/bin::relative", "C:\\BIN"},
        {"D: = /opt/tools\n", "/opt/tools/bin:/bin", "D:\\BIN;C:\\BIN"},
        {"C: = /srv\nPATH = C:\\DOS\n", "/srv/bin", "C:\\DOS"},
        {"PATH =\n", "/bin", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dos::parseDeviceConfig(c.file, "devices.cfg", c.hostPath).dosPath, c.dosPath)
            << c.file << " with " << c.hostPath;
    }
}

TEST(DeviceConfigFile, ABadLineNamesTheFileTheLineWhatIsWrongAndItsText) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The message is compared whole: file name, line number, reason, then the line without its
    // line end. Blank and comment lines count, so the bad line after "# fine" and an empty line is
    // number 3. CR LF counts as one line end, or the last case would report a higher number.
    const Case cases[] = {
        {"C: = /\nLPT4 = file:x\n",
         "devices.cfg:2: unknown key 'LPT4' (the keys are the drives A: to Z:, LPT1 to LPT3, "
         "SOUND and PATH): LPT4 = file:x"},
        {"SOUND = loud\n", "devices.cfg:1: SOUND takes bell or off: SOUND = loud"},
        {"# fine\n\nLPT1 = printer\n",
         "devices.cfg:3: a printer port takes file:PATH, pipe:COMMAND, device:PATH or pdf:DIR: "
         "LPT1 = printer"},
        {"LPT1 = pipe:\n",
         "devices.cfg:1: the printer port names no file, command, device or directory: "
         "LPT1 = pipe:"},
        {"A: =\n", "devices.cfg:1: the drive A: names no directory: A: ="},
        {"AB: = /x\n",
         "devices.cfg:1: unknown key 'AB:' (the keys are the drives A: to Z:, LPT1 to LPT3, "
         "SOUND and PATH): AB: = /x"},
        {"1: = /x\n",
         "devices.cfg:1: unknown key '1:' (the keys are the drives A: to Z:, LPT1 to LPT3, "
         "SOUND and PATH): 1: = /x"},
        {"just some words\r\n",
         "devices.cfg:1: a line is KEY = VALUE (or a comment starting with #): just some words"},
        {"LPT2 = pdf:out paper=legal\n",
         "devices.cfg:1: paper= takes letter or a4: LPT2 = pdf:out paper=legal"},
        {"LPT2 = file:out paper=a4\n",
         "devices.cfg:1: paper= belongs to a pdf: port only: LPT2 = file:out paper=a4"},
        {"LPT1 = file:LPT1.PRN feed=roll\n",
         "devices.cfg:1: feed= takes sheets or tray: LPT1 = file:LPT1.PRN feed=roll"},
        {"LPT1 = file:x feed=tray feed=tray\n",
         "devices.cfg:1: feed= is given twice: LPT1 = file:x feed=tray feed=tray"},
        // CR-only line ends count lines as the others do.
        {"C: = /\rA: = /a\rSOUND = x\r", "devices.cfg:3: SOUND takes bell or off: SOUND = x"},
        {"C: = /\r\n\r\nbad\r\n",
         "devices.cfg:3: a line is KEY = VALUE (or a comment starting with #): bad"},
    };
    for (const Case& c : cases) {
        try {
            dos::parseDeviceConfig(c.text, "devices.cfg", "");
            // Reached only if the parser did not throw. The failure is not fatal, so the remaining
            // rows are still tried.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const dos::DeviceConfigError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(DeviceConfigFile, DosLineEndsAndTheEndOfFileByteAreRead) {
    struct Case {
        const char* name;
        std::string text;
    };
    // Ctrl+Z, byte 0x1A, ends the text wherever it stands. Directly after "sheets" it must not
    // become part of the value, and alone on the last line it must not be reported as a bad line.
    const Case cases[] = {
        {"CR LF and a last line of Ctrl+Z", "A: = /mnt/a\r\nLPT1 = pdf:out feed=sheets\r\n\x1A"},
        {"Ctrl+Z right after the last line", "A: = /mnt/a\r\nLPT1 = pdf:out feed=sheets\x1A"},
        {"CR only", "A: = /mnt/a\rLPT1 = pdf:out feed=sheets\r"},
        {"CR only, no last line end", "A: = /mnt/a\r\rLPT1 = pdf:out feed=sheets"},
        {"LF only", "A: = /mnt/a\nLPT1 = pdf:out feed=sheets\n"},
        {"what follows Ctrl+Z is not read",
         "A: = /mnt/a\r\nLPT1 = pdf:out feed=sheets\r\n\x1A\x00\x00garbage"},
    };
    for (const Case& c : cases) {
        // Each case gets its own directory, so a file from the case before cannot be picked up.
        TempDir tmp;
        tmp.write("devices.cfg", c.text);
        try {
            const dos::DeviceConfig cfg = dos::loadDeviceConfig(tmp.path(), "");
            EXPECT_EQ(cfg.drives.at('A'), "/mnt/a") << c.name;
            EXPECT_EQ(cfg.lpt[0], "pdf:out feed=sheets") << c.name;
        } catch (const dos::DeviceConfigError& e) {
            ADD_FAILURE() << c.name << ": " << e.what();
        }
    }
}

TEST(DeviceConfigFile, IsFoundInTheDirectoryWhateverItsCase) {
    TempDir tmp;
    // The file name is in capitals here, while the other tests write it in small letters; the
    // loader has to find both.
    tmp.write("DEVICES.CFG", "A: = floppy\nLPT1 = file:out.prn\n");
    const dos::DeviceConfig c = dos::loadDeviceConfig(tmp.path(), "");
    EXPECT_EQ(c.drives.at('A'), tmp / "floppy");  // relative to the file's directory
    // Only the drive's directory is joined to that of the file; the port keeps its text as
    // written.
    EXPECT_EQ(c.lpt[0], "file:out.prn");

    TempDir none;
    // A directory without the file is no error: the defaults apply, and the PATH is made from the
    // host's.
    EXPECT_EQ(dos::loadDeviceConfig(none.path(), "/bin").dosPath, "C:\\BIN");
}

TEST(DeviceConfigFile, TheProgramEntryExitsWithStatusTwoOnABadLine) {
    TempDir tmp;
    tmp.write("devices.cfg", "C: = /\nPRINTER = yes\n");
    // The statement runs in a child process, so neither the change of directory nor the exit
    // touches the test program. Status 0 is left for the case that the loader returns or the
    // directory cannot be entered, and it fails the test. The last argument is a pattern matched
    // against the error output; its ".*" skips the list of valid keys.
    EXPECT_EXIT(
        {
            if (::chdir(tmp.path().c_str()) == 0) {
                dos::loadDeviceConfigOrExit("korvane");
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(2),
        "korvane: devices.cfg:2: unknown key 'PRINTER' .*: PRINTER = yes");
}

}  // namespace
