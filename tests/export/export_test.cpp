// korvane-export on small data files: what the accountant's spreadsheet receives (stdout),
// what is said on stderr, and the exit status.
#include <sys/stat.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "export/command_line.h"
#include "tests/export/fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace exporttest;

// Runs the export command on small data files and checks its rows, its messages and its exit
// status. A table of cases drives ExportCase, which writes a case's files into a fresh temporary
// directory, runs the arguments there, compares the outcome and then confirms that the directory
// is unchanged. The separate tests after it cover what a table row cannot express: an output file
// that is meant to change, a directory in place of a file, permission bits, and help text of which
// only the beginning is fixed.
struct Outcome {
    int status;
    std::string out, err;
};

// Calls the command as a function, with string streams in place of stdout and stderr. Relative
// names in args are looked up in dir, so the tests need not change the working directory.
Outcome runExport(const std::vector<std::string>& args, const std::filesystem::path& dir) {
    std::ostringstream out, err;
    const int status = korvexport::run(args, out, err, dir);
    return {status, out.str(), err.str()};
}

// The headers are spelled out here and not taken from the exporter, so a column that is renamed,
// moved or dropped makes the cases fail. CSV lines end in CR LF, the header included.
constexpr const char* kClientHeader =
    "client_number,name,address,city,phone,contact,billing_frequency,billing\r\n";
// Each charge has two columns, the stored text and the number read from it: a total of 45.50 gives
// total_charge 45.50 and total_charge_value 45.5. The file and tracer columns tell jobs of several
// files apart, as tracer starts again at 1 in each file.
constexpr const char* kJobHeader =
    "file,tracer,client_number,client_name,client_address,client_city,dest_name,dest_address,"
    "dest_city,caller,pieces,weight,via,eta,bill_no,ref_job,memo,courier,pod,airline_charge,"
    "airline_charge_value,courier_charge,courier_charge_value,agent_charge,agent_charge_value,"
    "total_charge,total_charge_value,billing_frequency,billing\r\n";
// An entry in the work file has 11 items; the number columns of its four amounts bring the CSV to
// 15 columns.
constexpr const char* kBillingHeader =
    "client_name,client_address,client_city,destination,ref_job,airline_charge,"
    "airline_charge_value,courier_charge,courier_charge_value,agent_charge,agent_charge_value,"
    "total_charge,total_charge_value,job_date,job_number\r\n";
constexpr const char* kInvoiceHeader =
    "client_name,invoice_total,invoice_total_value,airline_sum,airline_sum_value,courier_sum,"
    "courier_sum_value,agent_sum,agent_sum_value,run_date,invoice_number\r\n";

// out has to match stdout exactly, while errHas needs only to occur somewhere in stderr, so a case
// may quote just the part of a message that matters.
struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string errHas;  // "" : nothing on stderr
};

// The address, the city and the contact are the same in every record that client() makes. billing
// fills the last two columns at once, for example "1,Monthly". Nothing is quoted here: a name with
// a comma or a quote has to be passed in its CSV form, as the case with Smith and Jones does.
std::string clientRow(const std::string& number, const std::string& name, const std::string& phone,
                      const std::string& billing) {
    return number + "," + name + ",1 Main St,Springfield IL 62701," + phone + ",Ann," + billing +
           "\r\n";
}

// The failing cases expect an empty stdout, so not even a header may be written before the failure
// is known: status 1 is for a file that cannot be read, 2 for a refused command line. Status 0
// together with a text in errHas means that the data was exported with a remark. The table is
// built on the first call and later calls share it.
const std::vector<Case>& cases() {
    // Record counts are rounded to the nearest whole: 222 / 127 is about 1.75 and gives 2 records,
    // 137 / 127 is about 1.08 and 516 / 416 about 1.24, which give 1 each. In the cut record the
    // phone keeps the part that is there, 555-9, the contact is blank and the frequency is 0. An
    // amount such as 1E999 keeps its text but has no number: the CSV column is empty, the JSON
    // value null. The literal with \xFE is split because the B after it would count as a hex
    // digit.
    static const std::vector<Case> table = {
        {"PaddingDropped",
         {{"CLIENT.DAT", client("ACME", "555-1234", 1)}},
         {"clients"},
         0,
         std::string(kClientHeader) + clientRow("1", "ACME", "555-1234", "1,Monthly"),
         ""},
        {"LeadingBlanksAreTextNotPadding",
         {{"CLIENT.DAT", client("  Late Co", "  42", 2)}},
         {"clients"},
         0,
         std::string(kClientHeader) + clientRow("1", "  Late Co", "  42", "2,Immediate"),
         ""},
        {"RemovedClientSkippedNumbersKept",
         {{"CLIENT.DAT", client("Alpha", "1", 1) + vacantClient() + client("Gamma", "3", 3)}},
         {"clients"},
         0,
         std::string(kClientHeader) + clientRow("1", "Alpha", "1", "1,Monthly") +
             clientRow("3", "Gamma", "3", "3,Bi-Monthly"),
         ""},
        // Only a name that begins with the mark is a removed client; a mark further on, or a
        // name that begins with a blank, belongs to a client that korvane lists and keeps.
        {"MarkInsideANameIsNoRemoval",
         {{"CLIENT.DAT", client("A\xFE"
                                "B",
                                "1", 1) +
                             client("", "2", 1)}},
         {"clients"},
         0,
         std::string(kClientHeader) + clientRow("1", "A\u25A0B", "1", "1,Monthly") +
             clientRow("2", "", "2", "1,Monthly"),
         ""},
        {"Cp437LettersAndBoxCharactersToUtf8",
         {{"CLIENT.DAT",
           client("Caf\x82 M\x81ller \x9A\xE1", "\xC9\xCD\xBB\xBA\xC8\xBC\xB0\xDB", 1)}},
         {"clients"},
         0,
         std::string(kClientHeader) + clientRow("1", "Café Müller Üß", "╔═╗║╚╝░█", "1,Monthly"),
         ""},
        {"QuoteAndCommaInsideAField",
         {{"CLIENT.DAT", client("Smith, \"Jones\" & Co", "1", 1)}},
         {"clients"},
         0,
         std::string(kClientHeader) +
             clientRow("1", "\"Smith, \"\"Jones\"\" & Co\"", "1", "1,Monthly"),
         ""},
        // 222 bytes round to 2 records; the second ends within its phone number.
        {"OddLengthReadWithAPartialLastRecord",
         {{"CLIENT.DAT", client("Alpha", "1", 1) + client("Beta", "555-9999", 3).substr(0, 95)}},
         {"clients"},
         0,
         std::string(kClientHeader) + clientRow("1", "Alpha", "1", "1,Monthly") +
             "2,Beta,1 Main St,Springfield IL 62701,555-9,,0,\r\n",
         "korvane-export: CLIENT.DAT: 222 bytes is not a whole number of 127-byte records; read "
         "as korvane reads it, 2 records, the last one partial (its missing text blank)\n"},
        // 137 bytes round to 1 record: the 10 bytes after it are not read.
        {"OddLengthReadWithoutTheShortTail",
         {{"CLIENT.DAT", client("Alpha", "1", 1) + std::string(10, 'x')}},
         {"clients"},
         0,
         std::string(kClientHeader) + clientRow("1", "Alpha", "1", "1,Monthly"),
         "1 record, the last 10 bytes left out"},
        {"OddLengthJobFileReadByItsRoundedCount",
         {{"05-01-95.KRV", job("ACME", "X", "1") + std::string(100, 'x')}},
         {"jobs", "05-01-95.KRV"},
         0,
         std::string(kJobHeader) +
             "05-01-95.KRV,1,1,ACME,1 Main St,Springfield,X,,,Bob,2,10,,,,R-7,,Smith,,"
             ",0,12.5,12.5,0,0,1,1,1,Monthly\r\n",
         "korvane-export: 05-01-95.KRV: 516 bytes is not a whole number of 416-byte records; read "
         "as korvane reads it, 1 record, the last 100 bytes left out\n"},
        {"NameFoundWithoutRegardToCase",
         {{"client.dat", client("ACME", "1", 1)}},
         {"clients"},
         0,
         std::string(kClientHeader) + clientRow("1", "ACME", "1", "1,Monthly"),
         ""},
        {"MissingDefaultFile",
         {},
         {"clients"},
         1,
         "",
         "korvane-export: CLIENT.DAT: No such file or directory\n"},
        {"MissingNamedFile",
         {{"05-01-95.KRV", job("ACME", "Acme Freight", "45.50")}},
         {"jobs", "05-01-95.KRV", "05-02-95.KRV"},
         1,
         "",
         "korvane-export: 05-02-95.KRV: No such file or directory\n"},
        {"JobsOfSeveralFilesWithFileAndTracer",
         {{"05-01-95.KRV", job("ACME", "Acme Freight", "45.50") + job("Beta", "Far Away", "")},
          {"05-02-95.KRV", job("ACME", "Acme Freight", "7", 4, "Jones")}},
         {"jobs", "05-01-95.KRV", "05-02-95.KRV"},
         0,
         std::string(kJobHeader) +
             "05-01-95.KRV,1,1,ACME,1 Main St,Springfield,Acme Freight,,,Bob,2,10,,,,R-7,,Smith,,"
             ",0,12.5,12.5,0,0,45.50,45.5,1,Monthly\r\n"
             "05-01-95.KRV,2,1,Beta,1 Main St,Springfield,Far Away,,,Bob,2,10,,,,R-7,,Smith,,"
             ",0,12.5,12.5,0,0,,0,1,Monthly\r\n"
             "05-02-95.KRV,1,4,ACME,1 Main St,Springfield,Acme Freight,,,Bob,2,10,,,,R-7,,Jones,,"
             ",0,12.5,12.5,0,0,7,7,1,Monthly\r\n",
         ""},
        // The text-to-number rule: leading blanks skipped, the longest numeric prefix read.
        {"AmountsReadByTheProgramsRule",
         {{"05-01-95.KRV", job("ACME", "X", " 12abc") + job("ACME", "X", "1E999")}},
         {"jobs", "05-01-95.KRV"},
         0,
         std::string(kJobHeader) +
             "05-01-95.KRV,1,1,ACME,1 Main St,Springfield,X,,,Bob,2,10,,,,R-7,,Smith,,"
             ",0,12.5,12.5,0,0, 12abc,12,1,Monthly\r\n"
             "05-01-95.KRV,2,1,ACME,1 Main St,Springfield,X,,,Bob,2,10,,,,R-7,,Smith,,"
             ",0,12.5,12.5,0,0,1E999,,1,Monthly\r\n",
         "05-01-95.KRV job 2: the total charge \"1E999\" is too large a number for korvane"},
        {"BillingWorkFile",
         {{"BILLING.TMP", billingLine("ACME", "45.50", 1) + billingLine("Beta, Inc", "", 12)}},
         {"billing"},
         0,
         std::string(kBillingHeader) +
             "ACME,1 Main St,Springfield,Acme "
             "Freight,R-7,,0,12.5,12.5,0,0,45.50,45.5,05-01-95,1\r\n"
             "\"Beta, Inc\",1 Main St,Springfield,Acme Freight,R-7,,0,12.5,12.5,0,0,,0,05-01-95,"
             "12\r\n",
         ""},
        {"BillingWorkFileCutShort",
         {{"BILLING.TMP",
           billingLine("ACME", "45.50", 1) + billingLine("Beta", "1", 2).substr(0, 100)}},
         {"billing"},
         0,
         std::string(kBillingHeader) + "ACME,1 Main St,Springfield,Acme "
                                       "Freight,R-7,,0,12.5,12.5,0,0,45.50,45.5,05-01-95,1\r\n",
         "korvane-export: BILLING.TMP entry 2: the file ends after 4 of its 11 items; korvane "
         "stops there, the entry is left out\n"},
        {"InvoiceSummaries",
         {{"BILLING.RPT", invoiceLine("ACME", "123.4567", 7) + invoiceLine("Beta", "0", 8)}},
         {"invoices"},
         0,
         std::string(kInvoiceHeader) +
             "ACME,123.4567,123.4567,1.5,1.5,12.5,12.5,0,0,05-01-1995,7\r\n"
             "Beta,0,0,1.5,1.5,12.5,12.5,0,0,05-01-1995,8\r\n",
         ""},
        {"EmptyWorkFileGivesTheHeaderOnly",
         {{"BILLING.RPT", ""}},
         {"invoices"},
         0,
         kInvoiceHeader,
         ""},
        {"JsonLines",
         {{"CLIENT.DAT", client("Caf\x82 \"Q\"", "1", 1) + vacantClient()}},
         {"--json", "clients"},
         0,
         "{\"client_number\":1,\"name\":\"Café \\\"Q\\\"\",\"address\":\"1 Main St\","
         "\"city\":\"Springfield IL 62701\",\"phone\":\"1\",\"contact\":\"Ann\","
         "\"billing_frequency\":1,\"billing\":\"Monthly\"}\n",
         ""},
        {"JsonNumberThatCannotBeReadIsNull",
         {{"BILLING.RPT", invoiceLine("ACME", "9E999", 7)}},
         {"invoices", "--json"},
         0,
         "{\"client_name\":\"ACME\",\"invoice_total\":\"9E999\",\"invoice_total_value\":null,"
         "\"airline_sum\":\"1.5\",\"airline_sum_value\":1.5,\"courier_sum\":\"12.5\","
         "\"courier_sum_value\":12.5,\"agent_sum\":\"0\",\"agent_sum_value\":0,"
         "\"run_date\":\"05-01-1995\",\"invoice_number\":7}\n",
         "invoice total \"9E999\""},
        {"UnknownCommand", {}, {"customers"}, 2, "", "unknown command 'customers'"},
        {"JobsWithoutFiles", {}, {"jobs"}, 2, "", "jobs needs at least one job file"},
        {"UnknownOption", {}, {"--csv", "clients"}, 2, "", "unknown option '--csv'"},
        {"TwoFilesForOneFileCommand",
         {},
         {"clients", "A.DAT", "B.DAT"},
         2,
         "",
         "clients reads one file"},
        {"OutputOverADataFileRefused",
         {{"CLIENT.DAT", client("ACME", "1", 1)}},
         {"clients", "-o", "05-01-95.krv"},
         2,
         "",
         "will not write over a data file: 05-01-95.krv"},
        {"OutputOverThePrintedRecordRefused",
         {{"CLIENT.DAT", client("ACME", "1", 1)}},
         {"clients", "-o", "lpt1.prn"},
         2,
         "",
         "will not write over a data file: lpt1.prn"},
        {"OutputOverAFilePortOfDevicesCfgRefused",
         {{"CLIENT.DAT", client("ACME", "1", 1)}, {"devices.cfg", "LPT2 = file:out/Front.txt\n"}},
         {"clients", "-o", "FRONT.TXT"},
         2,
         "",
         "will not write over a data file: FRONT.TXT"},
        {"OutputOverTheLockFileRefused",
         {{"CLIENT.DAT", client("ACME", "1", 1)}},
         {"clients", "-o", "Korvane.lck"},
         2,
         "",
         "will not write over a data file: Korvane.lck"},
    };
    // The last cases show that an output name is refused without regard to case and even when no
    // such file exists. A file port set in devices.cfg is matched by its last part alone:
    // out/Front.txt also rules out FRONT.TXT in the data directory itself.
    return table;
}

// GoogleTest finds this function through the namespace of Case, so it has to stay beside the type.
// Without it a failing case would be printed as raw bytes instead of by its name.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class ExportCase : public ::testing::TestWithParam<Case> {};

TEST_P(ExportCase, WritesTheRowsAndSaysWhatKorvaneReadsDifferently) {
    const Case& c = GetParam();
    // Each case gets a directory of its own, so no file of one case can be found by another.
    korvtest::TempDir dir;
    for (const auto& [name, bytes] : c.files) {
        dir.write(name, bytes);
    }
    const Outcome r = runExport(c.args, dir.path());
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    // The empty string needs its own branch, because a search for "" succeeds in any text and
    // would let unexpected messages pass.
    if (c.errHas.empty()) {
        EXPECT_EQ(r.err, "");
    } else {
        EXPECT_NE(r.err.find(c.errHas), std::string::npos) << r.err;
    }
    // Reading only: every data file keeps its bytes, and nothing is added beside them.
    for (const auto& [name, bytes] : c.files) {
        EXPECT_EQ(korvtest::readHost(dir / name), bytes) << name;
    }
    // The loop above has found all the files under their names, so an equal count proves that
    // nothing was added, such as a temporary file or an output that should have been refused.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) {
        ++entries;
    }
    EXPECT_EQ(entries, c.files.size());
}

// The case names become test names. GoogleTest requires them to be unique and made of letters,
// digits and underscores, so a new case must not use blanks or dashes in its name.
INSTANTIATE_TEST_SUITE_P(Files, ExportCase, ::testing::ValuesIn(cases()),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(ExportOutput, DashOWritesTheFileAndNothingToStdout) {
    korvtest::TempDir dir;
    dir.write("CLIENT.DAT", client("ACME", "1", 1));
    // An existing output file is no obstacle: its content must be gone completely afterwards,
    // which the exact comparison below checks.
    dir.write("clients.csv", "an older export, longer than the new one\n");
    const Outcome r = runExport({"clients", "-o", "clients.csv"}, dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(korvtest::readHost(dir / "clients.csv"),
              std::string(kClientHeader) + clientRow("1", "ACME", "1", "1,Monthly"));
}

TEST(ExportOutput, AFailedReadLeavesTheOutputFileAsItWas) {
    korvtest::TempDir dir;
    dir.write("jobs.csv", "yesterday's export\n");
    dir.write("05-01-95.KRV", job("ACME", "X", "1"));
    // The first job file can be read and only the second is missing, so the failure comes when
    // there could already be rows to write. The old jobs.csv must survive even then. The output is
    // given here in the form --output=NAME, where the test above uses -o.
    const Outcome r =
        runExport({"jobs", "05-01-95.KRV", "nope.KRV", "--output=jobs.csv"}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(korvtest::readHost(dir / "jobs.csv"), "yesterday's export\n");
}

TEST(ExportOutput, AnOutputThatCannotBeWrittenIsNamed) {
    korvtest::TempDir dir;
    dir.write("CLIENT.DAT", client("ACME", "1", 1));
    // The missing directories are not created. Although the option is at fault, this is status 1,
    // a failure while working, and not the 2 of a wrong command line; the message gives the path
    // as it was typed.
    const Outcome r = runExport({"clients", "-o", "no/such/dir/out.csv"}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no/such/dir/out.csv: No such file or directory"), std::string::npos)
        << r.err;
}

TEST(ExportInput, ADirectoryIsNamedAsUnreadable) {
    korvtest::TempDir dir;
    // On Linux a directory can be opened for reading and only the read itself fails, so this takes
    // another path than a missing file. The message must still name the file and the reason.
    dir.mkdir("CLIENT.DAT");
    const Outcome r = runExport({"clients"}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "korvane-export: CLIENT.DAT: Is a directory\n");
}

TEST(ExportInput, AFileWithoutReadPermissionIsNamed) {
    // Root may read a file whatever its permission bits say, so the export would succeed and the
    // expectations below would fail.
    if (korvtest::runningAsRoot()) {
        GTEST_SKIP() << "permissions do not hold for root";
    }
    korvtest::TempDir dir;
    // Mode 0200, set next, leaves the owner only the right to write, so opening the file for
    // reading is denied.
    const auto path = dir.write("CLIENT.DAT", client("ACME", "1", 1));
    ::chmod(path.c_str(), 0200);
    const Outcome r = runExport({"clients"}, dir.path());
    EXPECT_EQ(r.status, 1);
    // The header must not appear either, or a caller that saves stdout would be left with what
    // looks like an empty export.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "korvane-export: CLIENT.DAT: Permission denied\n");
}

TEST(ExportInput, AReadOnlyFileIsExported) {
    korvtest::TempDir dir;
    // With mode 0444 nobody but root can open the file for writing, so the export succeeds only if
    // it asks for no more than reading.
    const auto path = dir.write("CLIENT.DAT", client("ACME", "1", 1));
    ::chmod(path.c_str(), 0444);
    const Outcome r = runExport({"clients"}, dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string(kClientHeader) + clientRow("1", "ACME", "1", "1,Monthly"));
}

TEST(ExportHelp, HelpGoesToStdoutWithStatus0) {
    korvtest::TempDir dir;
    // The directory is empty: help has to work without any data file.
    const Outcome r = runExport({"--help"}, dir.path());
    EXPECT_EQ(r.status, 0);
    // Only the beginning is compared, so options can be added to the help without a change here.
    EXPECT_TRUE(r.out.starts_with("Usage: korvane-export")) << r.out;
    EXPECT_EQ(r.err, "");
}

TEST(ExportHelp, VersionGoesToStdoutWithStatus0) {
    korvtest::TempDir dir;
    const Outcome r = runExport({"--version"}, dir.path());
    EXPECT_EQ(r.status, 0);
    // The blank at the end of the prefix means that something must follow the program name; the
    // version itself is left open, so a new release does not break the test.
    EXPECT_TRUE(r.out.starts_with("korvane-export ")) << r.out;
}

}  // namespace
