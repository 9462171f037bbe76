/*
 * Turns an argument list into one export run and its exit status. The arguments are parsed into
 * options and checked in full before any file is touched; then the work goes either to the
 * database writer or to a stream of rows. For rows, the inputs are opened first, each is exported
 * through a block buffer that adjusts dates, and the text goes to a sink that feeds standard
 * output or an output file. That file is committed only after the last row was written without
 * error. Messages go to the error stream, apart from the data.
 */
#include "export/command_line.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string_view>

#include "core/program_files.h"
#include "dos/basic.h"
#include "dos/devices.h"
#include "dos/error.h"
#include "dos/fs_util.h"
#include "export/dates.h"
#include "export/input_file.h"
#include "export/office_database.h"
#include "export/sources.h"
#include "export/table.h"
#include "export/table_rows.h"

namespace korvexport {

namespace {

constexpr std::string_view kProgram = "korvane-export";

struct Command {
    std::string_view word;
    Source source;
};
// Adding a command here makes it known to run(); the usage text and the "no command" message name
// the commands separately.
constexpr std::array<Command, 4> kCommands = {{
    {"clients", Source::Clients},
    {"jobs", Source::Jobs},
    {"invoices", Source::Invoices},
    {"billing", Source::Billing},
}};

struct Options {
    bool help = false;
    bool version = false;
    Format format = Format::Csv;
    std::optional<std::string> output;
    std::optional<std::string> sqlite;  // a database instead of rows
    bool isoDates = false;
    bool bom = false;
    // Position 0 is the command and the rest are file names; run() makes the split.
    std::vector<std::string> words;  // the command and its files
};

// Fills options from the arguments; returns "" or what is wrong with them.
std::string parse(const std::vector<std::string>& args, Options& options) {
    // Set by the first "--": from then on arguments are words even when they begin with a dash,
    // including a second "--".
    bool onlyWords = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An empty argument is tested before a[0] is looked at. A lone "-" counts as a word, not
        // an option.
        if (onlyWords || a.empty() || a[0] != '-' || a == "-") {
            options.words.push_back(a);
        } else if (a == "--") {
            onlyWords = true;
        } else if (a == "-h" || a == "--help") {
            options.help = true;
        } else if (a == "--version") {
            options.version = true;
        } else if (a == "--json") {
            options.format = Format::JsonLines;
        } else if (a == "--iso-dates") {
            options.isoDates = true;
        } else if (a == "--bom") {
            options.bom = true;
        } else if (a == "--sqlite") {
            if (i + 1 == args.size()) {
                return "option --sqlite needs a file name";
            }
            // The next argument is taken as the name whatever it looks like, and ++i keeps the
            // loop from parsing it again.
            options.sqlite = args[++i];
        } else if (a.starts_with("--sqlite=")) {
            // 9 is the length of "--sqlite=", as it is of "--output=" below; an empty rest is
            // caught after the loop.
            options.sqlite = a.substr(9);
        } else if (a == "-o" || a == "--output") {
            if (i + 1 == args.size()) {
                return "option " + a + " needs a file name";
            }
            options.output = args[++i];
        } else if (a.starts_with("--output=")) {
            // Repeated options overwrite each other, so the last name given wins.
            options.output = a.substr(9);
        } else if (a.starts_with("-o")) {
            // The attached form: -orows.csv gives rows.csv. The exact "-o" has to be tested before
            // this, or it would end up here with an empty name.
            options.output = a.substr(2);
        } else {
            return "unknown option '" + a + "'";
        }
    }
    if (options.output && options.output->empty()) {
        return "the output file name is empty";
    }
    if (options.sqlite && options.sqlite->empty()) {
        return "the database file name is empty";
    }
    // These combinations are checked after the loop so that the order of the options does not
    // matter. --iso-dates is let through together with --sqlite.
    if (options.sqlite && (options.output || options.format == Format::JsonLines || options.bom)) {
        return "--sqlite writes a database: not with -o, --json or --bom";
    }
    if (options.bom && options.format == Format::JsonLines) {
        return "--bom is for CSV: JSON Lines never begin with a byte order mark";
    }
    return {};
}

// Whether a file name is one of the data files of korvane, which an export never writes: the
// program's own files (those of the file: printer ports of the directory's devices.cfg
// included) and the day files.
bool isDataFileName(std::string_view path, const std::filesystem::path& dir) {
    dos::DeviceConfig devices;
    try {
        devices = dos::loadDeviceConfig(dir);
    } catch (const dos::DeviceConfigError&) {
        // A configuration that cannot be loaded must not switch the check off, so the default
        // devices stand in for it.
        devices = dos::DeviceConfig::defaults("");
    }
    // The name is upper-cased first, so 05-01-95.krv is refused just like 05-01-95.KRV.
    return core::isProgramFile(path, devices) || dos::basic::upper(path).ends_with(".KRV");
}

void message(std::ostream& err, std::string_view text) {
    err << kProgram << ": " << text << '\n';
}

int usageError(std::ostream& err, std::string_view text) {
    message(err, text);
    err << "Try '" << kProgram << " --help'.\n";
    return 2;
}

// The rows as they are made, a block at a time: their dates in ISO form when asked, then
// written as CSV or JSON Lines to the sink, so that memory stays small however many rows.
class RowStream : public TableWriter {
  public:
    // The base class gets the source's own columns and no sink; exporters see a TableWriter of
    // those columns, while the output is made by writer_, whose columns may differ once dates are
    // converted.
    RowStream(Source source, Format format, bool isoDates, Sink sink)
        : TableWriter(Format::JsonLines, columnsOf(source)),
          source_(source),
          isoDates_(isoDates),
          block_{columnsOf(source), {}},
          writer_(format, outputColumns(source, isoDates), std::move(sink)) {}

    void row(const std::vector<Cell>& cells) override {
        block_.rows.push_back(cells);
        // 2500 rows leave as two blocks of 1024, and finish() passes on the last 452.
        if (block_.rows.size() >= kBlockRows) {
            passOn();
        }
    }
    // Writes what is left.
    void finish() {
        passOn();
        writer_.flush();
    }

  private:
    static constexpr std::size_t kBlockRows = 1024;
    // The header is needed before there are rows, so the date conversion is run on an empty table
    // and its column names are taken. Using the same function as for the rows keeps header and
    // cells in step.
    static std::vector<std::string> outputColumns(Source source, bool isoDates) {
        TableRows empty{columnsOf(source), {}};
        if (isoDates) {
            useIsoDates(source, empty);
        }
        return empty.columns;
    }
    void passOn() {
        if (isoDates_) {
            useIsoDates(source_, block_);
        }
        for (const std::vector<Cell>& cells : block_.rows) {
            writer_.row(cells);
        }
        // The block is rebuilt with the original columns, not just emptied: the conversion may
        // have changed its column list, and the next block must start from the source's own.
        block_ = TableRows{columnsOf(source_), {}};
    }
    Source source_;
    bool isoDates_;
    TableRows block_;
    TableWriter writer_;
};

}  // namespace

// Written by hand, so an option or command changed in parse() or kCommands has to be changed here
// too.
std::string usageText() {
    return "Usage: korvane-export [OPTION...] clients [CLIENT.DAT]\n"
           "       korvane-export [OPTION...] jobs FILE.KRV...\n"
           "       korvane-export [OPTION...] invoices [BILLING.RPT]\n"
           "       korvane-export [OPTION...] billing [BILLING.TMP]\n"
           "       korvane-export [--iso-dates] --sqlite FILE [COMMAND [FILE...]]\n"
           "\n"
           "Writes the records of a korvane data file as CSV in UTF-8 (a header row, then\n"
           "one row per record) to standard output. Text loses its padding; each charge or\n"
           "sum comes as stored and, in the column after it (NAME_value), as the number\n"
           "korvane reads from it. The files are only read: korvane may keep working.\n"
           "\n"
           "  clients   the client accounts (removed clients are left out)\n"
           "  jobs      the jobs of day files, one row per job, with its file and tracer #\n"
           "  invoices  the invoice summaries of the last billing run\n"
           "  billing   the jobs taken by the last billing run\n"
           "\n"
           "  --json             JSON Lines (one object per record) instead of CSV\n"
           "  --iso-dates        dates as YYYY-MM-DD; jobs get a job_date column\n"
           "  --bom              begin the CSV with a UTF-8 byte order mark (spreadsheets)\n"
           "  -o, --output FILE  write to FILE (replaced whole) instead of standard output\n"
           "  --sqlite FILE      write one SQLite database FILE (replaced whole): a table\n"
           "                     per file, typed columns, ISO dates; without a command the\n"
           "                     whole office: clients, jobs (every day file), invoices and\n"
           "                     billing\n"
           "  -h, --help         show this text\n"
           "  --version          show the version\n"
           "\n"
           "Exit status: 0 done, 1 a file could not be read or written, 2 a wrong command\n"
           "line.\n";
}

// Returns the exit status: 0 done, 1 a read or write failure, 2 a wrong command line. The checks
// on the command line come before inputs are opened or output is created.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const std::filesystem::path& dir) {
    Options options;
    if (const std::string problem = parse(args, options); !problem.empty()) {
        return usageError(err, problem);
    }
    // Reached only when the whole line parsed, so an unknown option next to --help still gives
    // status 2. With both options given, help wins.
    if (options.help || options.version) {
        if (options.help) {
            out << usageText();
        } else {
            out << kProgram << " " << KORVANE_VERSION << "\n";
        }
        // Buffered text may fail only when it is flushed, so the stream is tested after that.
        out.flush();
        if (!out) {
            message(err, "cannot write to standard output: write error");
            return 1;
        }
        return 0;
    }
    // Has to stand before both calls of writeDatabase, since the file named is replaced.
    if (options.sqlite && isDataFileName(*options.sqlite, dir)) {
        return usageError(err, "will not write over a data file: " + *options.sqlite);
    }
    if (options.sqlite && options.words.empty()) {
        // No source and no names stand for the whole office.
        return writeDatabase({*options.sqlite, std::nullopt, {}}, err, dir);
    }
    if (options.words.empty()) {
        return usageError(err, "no command: clients, jobs, invoices or billing");
    }
    const Command* command = nullptr;
    for (const Command& c : kCommands) {
        // The match is exact and case-sensitive: Clients is an unknown command.
        if (options.words[0] == c.word) {
            command = &c;
        }
    }
    if (command == nullptr) {
        return usageError(err, "unknown command '" + options.words[0] + "'");
    }
    std::vector<std::string> names(options.words.begin() + 1, options.words.end());
    if (command->source == Source::Jobs) {
        if (names.empty()) {
            return usageError(err, "jobs needs at least one job file (such as 05-01-95.KRV)");
        }
    } else if (names.size() > 1) {
        return usageError(err, std::string(command->word) + " reads one file");
    } else if (names.empty()) {
        // Only the three commands that read a single file get here without a name; jobs has no
        // default and was turned away above.
        names.emplace_back(defaultFileName(command->source));
    }
    if (options.output && isDataFileName(*options.output, dir)) {
        return usageError(err, "will not write over a data file: " + *options.output);
    }
    if (options.sqlite) {
        return writeDatabase({*options.sqlite, command->source, names}, err, dir);
    }

    // Every file is opened before anything is written, so that a file that cannot be read
    // leaves no half-made output behind; then each is read a block at a time and the rows go
    // out as they are made.
    std::vector<InputFile> inputs;
    // A failure is noted rather than returned at once, so that one run reports every file that
    // cannot be opened.
    bool failed = false;
    for (const std::string& name : names) {
        std::string error;
        if (auto file = openInput(name, dir, error)) {
            inputs.push_back(std::move(*file));
        } else {
            message(err, name + ": " + error);
            failed = true;
        }
    }
    // Going on only when all files opened also keeps inputs[i] and names[i] the same file in the
    // loop below.
    if (failed) {
        return 1;
    }

    OutputFile file;
    std::string writeError;
    if (options.output) {
        if (const std::string error = file.open(*options.output, dir); !error.empty()) {
            message(err, *options.output + ": " + error);
            return 1;
        }
    }
    // The sink holds references to file, writeError and out, so these must outlive the table that
    // calls it; they are declared before it for that reason.
    const auto sink = [&](std::string_view bytes) {
        if (options.output) {
            // After the first failed write later bytes are dropped and the first error is kept.
            // The rows are still read to the end, and the error is reported once, after the notes.
            if (writeError.empty()) {
                writeError = file.write(bytes);
            }
        } else {
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
    };
    // Sent before the table exists, because the mark has to precede whatever the writer puts out,
    // the header included.
    if (options.bom) {
        sink("\xEF\xBB\xBF");
    }
    RowStream table(command->source, options.format, options.isoDates, sink);
    std::vector<std::string> notes;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        try {
            exportFile(command->source, inputs[i], names[i], table, notes);
        } catch (const dos::DosError& e) {
            message(err, names[i] + ": " + e.what());
            // Leaving here skips finish() and commit(), so an output file is not committed. Rows
            // already passed to standard output stay there, and those still in the block are not
            // written.
            return 1;
        }
    }
    // Must come before the commit below, or the last block would be missing from the file.
    table.finish();
    for (const std::string& note : notes) {
        message(err, note);
    }
    if (options.output) {
        // A failed write rules out the commit; a failure of the commit itself lands in the same
        // variable and is reported the same way.
        if (writeError.empty()) {
            writeError = file.commit();
        }
        if (!writeError.empty()) {
            message(err, *options.output + ": " + writeError);
            return 1;
        }
        return 0;
    }
    out.flush();
    // The sink does not look at the result of out.write: a failure stays in the stream's state and
    // is noticed here, after the flush.
    if (!out) {
        message(err, "standard output: write error");
        return 1;
    }
    return 0;
}

}  // namespace korvexport
