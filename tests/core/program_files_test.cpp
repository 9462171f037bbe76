// Which names are the program's own files, never to be loaded as a job file or written over.
#include "core/program_files.h"

#include <gtest/gtest.h>

namespace {

// One name as it is given to isProgramFile, with the answer expected for it.
struct NameCase {
    const char* path;
    bool own;
};

TEST(ProgramFiles, OwnNamesAreKnownCaseBlindInEveryPathForm) {
    dos::DeviceConfig devices = dos::DeviceConfig::defaults("");
    // The ports count from zero, so lpt[1] is LPT2. Its output goes to a file in another
    // directory, and that file's bare name, front.txt, is then an own name in any case. LPT3 goes
    // to a pipe, so lpt3.prn is an ordinary name, while LPT1 keeps its default file.
    devices.lpt[1] = "file:/var/spool/office/Front.TXT";
    devices.lpt[2] = "pipe:lp -d front";
    const NameCase cases[] = {
        {"CLIENT.DAT", true},         {"client.old", true},
        {"C:\\DATA\\KORV.CFG", true}, {"/home/office/korv1.inv", true},
        {"Billing.Tmp", true},        {"BILLING.RPT", true},
        {"courier.rpt", true},        {"KORVANE.LCK", true},
        {"devices.cfg", true},        {"placoset.cfg", true},
        {"KORV.HLP", true},           {"LPT1.PRN", true},
        {"lpt3.prn", false},          {"front.txt", true},
        {"05-01-95.KRV", false},      {"LP", false},
        {"CLIENT.DA", false},         {"", false},
        {"C:\\CLIENT.DAT\\", false},  {"BILLING.TMP.BAK", false},
    };
    for (const NameCase& c : cases) {
        // The name after the last separator must match whole: BILLING.TMP.BAK is not BILLING.TMP,
        // and a path that ends in a backslash has no name left.
        EXPECT_EQ(core::isProgramFile(c.path, devices), c.own) << c.path;
    }
}

TEST(ProgramFiles, APortThatPrintsElsewhereFreesItsDefaultName) {
    dos::DeviceConfig devices = dos::DeviceConfig::defaults("");
    devices.lpt[0] = "pdf:printed";
    EXPECT_FALSE(core::isProgramFile("LPT1.PRN", devices));
    EXPECT_TRUE(core::isProgramFile("LPT2.PRN", devices));
}

}  // namespace
