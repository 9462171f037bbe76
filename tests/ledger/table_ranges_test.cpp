// The client table of BILLING.TMP and the jobs gathered for the invoices, read in stretches of
// the file at once: for every kind of file the same table, the same jobs of every client and
// the same error as one stretch, and an invoice run that prints the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "dos/error.h"
#include "dos/faults.h"
#include "ledger/client_table.h"
#include "ledger/invoice_lines.h"
#include "ledger/invoice_run.h"
#include "tests/ledger/ledger_fixture.h"

namespace {

using ledgertest::entry;
using ledgertest::padded;

constexpr int kJobsPerSheet = 35;  // as the invoices print them

// The line of an entry with the line end given.
std::string lineOf(const ledger::BillingEntry& e, std::string_view end = "\r\n") {
    std::string s;
    ledger::writeBillingEntry(s, e);
    s.resize(s.size() - 2);
    return s + std::string(end);
}

// Job n of one of `clients` clients, mixed as a day's jobs are; new clients keep coming
// until all have come (the later ones first met far into the file).
ledger::BillingEntry jobOf(int n, int clients) {
    const int client = (n * 7919 + n / 3) % std::min(clients, 5 + n / 8);
    ledger::BillingEntry e = entry("CLIENT " + std::to_string(client), std::to_string(n % 13), n);
    e.ClientAddress = padded(std::to_string(client) + " MAIN ST", 30);
    e.DestName = padded("DEST " + std::to_string(n % 101), 30);
    e.RefJob = padded("R" + std::to_string(n), 13);
    e.JobDate = n < 1000 ? "05-01-95" : "05-02-95";
    return e;
}

std::string manyClients() {
    std::string s;
    for (int n = 0; n < 6000; ++n) {
        s += lineOf(jobOf(n, 700));
    }
    return s;
}

// Empty lines and lines of blanks among the entries, which end in LF, CR LF or a lone CR.
std::string blankLinesAndEveryLineEnd() {
    static const char* const kEnds[] = {"\n", "\r\n", "\r"};
    std::string s = "\r\n   \n";
    for (int n = 0; n < 3000; ++n) {
        s += lineOf(jobOf(n, 40), kEnds[n % 3]);
        if (n % 17 == 0) {
            s += n % 2 == 0 ? "\n" : " \t \r\n";
        }
    }
    return s;  // the last line ends in a lone CR
}

// A Ctrl+Z part way: what follows it (a cut line too) is no text.
std::string ctrlZPartWay() {
    std::string s;
    for (int n = 0; n < 4000; ++n) {
        // The Ctrl+Z ends a whole entry's line.
        s += n == 1500 ? lineOf(jobOf(n, 90), "") + "\x1A\r\n\"CLIENT 1\",\"CUT"
                       : lineOf(jobOf(n, 90));
    }
    return s;
}

// Lines edited by hand: items unquoted, shorter or longer than their fields, blanks around
// them; an empty city; charges of every length.
std::string freeFormLines() {
    std::string s;
    for (int n = 0; n < 3000; ++n) {
        const ledger::BillingEntry e = jobOf(n, 60);
        if (n % 4 == 0) {
            s += " " + e.ClientName + " , " + std::to_string(n) + " HARBOUR RD,,\"DEST " +
                 std::to_string(n) + "\",R" + std::to_string(n) + ", 1.5 ," +
                 std::string(n % 12, '7') + ",,12.25,05-0" + std::to_string(n % 9) + "-95," +
                 std::to_string(n) + "\r\n";
        } else {
            s += lineOf(e);
        }
    }
    return s;
}

// Clients whose address or city changes from one job to the next, over many sheets.
std::string addressChanges() {
    std::string s;
    for (int n = 0; n < 5000; ++n) {
        ledger::BillingEntry e = jobOf(n, 7);
        if (n % 5 == 0) {
            e.ClientAddress = padded(std::to_string(n / 10) + " HARBOUR RD", 30);
        }
        if (n % 11 == 0) {
            e.ClientCity = padded("CITY " + std::to_string(n / 50), 30);
        }
        s += lineOf(e);
    }
    return s;
}

// Lines longer than a read block, one of them where a stretch would begin.
std::string longLines() {
    std::string s;
    for (int n = 0; n < 2000; ++n) {
        ledger::BillingEntry e = jobOf(n, 30);
        if (n == 10 || n == 1000 || n == 1600) {
            e.DestName = std::string(300'000 + static_cast<std::size_t>(n), 'D');
        }
        s += lineOf(e);
    }
    return s;
}

// What a pass found: the table and every item of every job of each client.
struct Found {
    ledger::ClientTable table;
    std::vector<std::vector<std::string>> jobs;
    bool spilled = false;
};

std::string itemsOf(const ledger::BillingEntryView& e) {
    std::string s;
    for (const std::string_view item :
         {e.ClientName, e.ClientAddress, e.ClientCity, e.DestName, e.RefJob, e.AirlineCharge,
          e.CourierCharge, e.AgentCharge, e.TotalCharge, e.JobDate}) {
        s.append(item);
        s += '|';
    }
    return s + std::to_string(e.JobNumber);
}

Found readInRanges(std::size_t ranges, std::size_t budget) {
    Found f;
    ledger::InvoiceLines lines(kJobsPerSheet, budget);
    f.table = ledger::readClientTable(&lines, ranges);
    // Read on another thread than the one that gathered.
    std::thread reader([&] {
        for (std::size_t place = 0; place <= f.table.clients.size(); ++place) {
            std::vector<std::string>& jobs = f.jobs.emplace_back();
            ledger::InvoiceLines::Cursor cursor = lines.jobsOf(place);
            ledger::BillingEntryView e;
            while (cursor.next(e)) {
                jobs.push_back(itemsOf(e));
            }
        }
    });
    reader.join();
    f.spilled = lines.spilled();
    return f;
}

void expectSame(const Found& got, const Found& want, const std::string& what) {
    ASSERT_EQ(got.table.clients.size(), want.table.clients.size()) << what;
    for (std::size_t i = 0; i < want.table.clients.size(); ++i) {
        EXPECT_EQ(got.table.clients[i].name, want.table.clients[i].name) << what << " " << i;
        EXPECT_EQ(got.table.clients[i].address, want.table.clients[i].address) << what << " " << i;
        EXPECT_EQ(got.table.clients[i].city, want.table.clients[i].city) << what << " " << i;
    }
    EXPECT_EQ(got.table.lines, want.table.lines) << what;
    ASSERT_EQ(got.jobs.size(), want.jobs.size()) << what;
    for (std::size_t i = 0; i < want.jobs.size(); ++i) {
        EXPECT_EQ(got.jobs[i], want.jobs[i]) << what << " client " << i;
    }
}

struct FileCase {
    const char* name;
    std::function<std::string()> text;
    std::size_t budget = ledger::kInvoiceMemoryBudget;
};

TEST(TableRangesTest, EveryKindOfFileGivesWhatOneStretchGives) {
    const FileCase cases[] = {
        {"many clients", manyClients},
        {"blank lines and every line end", blankLinesAndEveryLineEnd},
        {"a Ctrl+Z part way", ctrlZPartWay},
        {"free-form lines", freeFormLines},
        {"address changes", addressChanges},
        {"long lines", longLines},
        {"gathered beyond the budget", manyClients, 4096},
        {"address changes beyond the budget", addressChanges, 1000},
        {"an empty file", [] { return std::string(); }},
        {"blank lines only", [] { return std::string("\r\n \n\r"); }},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        ledgertest::Office office;
        const std::string text = c.text();
        office.dir().write("BILLING.TMP", text);

        // One stretch is one pass: the serial reader's table, and each client's entries as
        // the invoices read them (the address and city on the first job of each sheet).
        ledger::WorkFileReader tmp("BILLING.TMP");
        Found want;
        want.table = ledger::readClientTable(
            tmp, [&](std::size_t client, const ledger::BillingEntryView& e) {
                if (want.jobs.size() <= client) {
                    want.jobs.resize(client + 1);
                }
                ledger::BillingEntryView job = e;
                const bool sheetBegins = want.jobs[client].size() % kJobsPerSheet == 0;
                job.ClientName = {};
                job.ClientAddress = sheetBegins ? e.ClientAddress : std::string_view();
                job.ClientCity = sheetBegins ? e.ClientCity : std::string_view();
                job.JobNumber = 0;
                want.jobs[client].push_back(itemsOf(job));
            });
        want.jobs.resize(want.table.clients.size() + 1);
        const Found one = readInRanges(1, c.budget);
        expectSame(one, want, c.name);
        EXPECT_EQ(one.spilled, c.budget < 10000) << c.name;
        for (const std::size_t ranges : {2, 3, 7}) {
            const Found many = readInRanges(ranges, c.budget);
            const std::string what = std::string(c.name) + ", " + std::to_string(ranges);
            expectSame(many, one, what);
            EXPECT_EQ(many.spilled, one.spilled) << what;
            const std::vector<ledger::BilledClient> names = ledger::readBilledClients(ranges);
            ASSERT_EQ(names.size(), want.table.clients.size()) << what;
            for (std::size_t i = 0; i < names.size(); ++i) {
                EXPECT_EQ(names[i].name, want.table.clients[i].name) << what;
                EXPECT_EQ(names[i].address, want.table.clients[i].address) << what;
            }
        }
    }
}

TEST(TableRangesTest, ANameIsOneClientHoweverItsLineGoesOn) {
    // A name of 8 to 15 bytes, as hand-edited lines hold it: followed by a comma, by blanks,
    // by a quote.
    ledgertest::Office office;
    const std::string rest =
        ",\"1 MAIN ST\",\"ERIE\",\"DOCKS\",\"R\",\"\",\"\",\"\",\"5\",\"05-01-95\",1\r\n";
    std::string text;
    for (int n = 0; n < 200; ++n) {
        text += "ACME FREIGHT" + rest + "ACME FREIGHT   " + rest + "\"ACME FREIGHT\"" + rest;
    }
    office.dir().write("BILLING.TMP", text);
    for (const std::size_t ranges : {1, 3}) {
        const ledger::ClientTable table = readInRanges(ranges, 1 << 20).table;
        ASSERT_EQ(table.clients.size(), 1u) << ranges;
        EXPECT_EQ(table.clients[0].name, "ACME FREIGHT");
        EXPECT_EQ(table.lines, 600);
    }
}

// A line of fewer items than an entry's, and one whose job number is beyond 32 bits.
const std::string kCutLine = "\"CLIENT 3\",\"1 MAIN ST\",\"ERIE\"\r\n";
const std::string kOverflowLine =
    "\"CLIENT 3\",\"1 MAIN ST\",\"ERIE\",D,R,,,,5,05-01-95,99999999999\r\n";

// The errors of the file at the places given (parts of the whole, in file order): what one
// stretch throws first, every number of stretches throws.
TEST(TableRangesTest, TheFirstErrorInTheFileIsTheOneThrown) {
    enum class Thrown { Nothing, Cut, Overflow };
    struct Case {
        const char* name;
        std::vector<std::pair<double, std::string>> faults;  // where, what
        Thrown thrown;
    };
    const Case cases[] = {
        {"a cut line in the middle and another later",
         {{0.45, kCutLine}, {0.8, kCutLine}},
         Thrown::Cut},
        {"a cut line, then an overflow", {{0.45, kCutLine}, {0.8, kOverflowLine}}, Thrown::Cut},
        {"an overflow, then a cut line",
         {{0.45, kOverflowLine}, {0.8, kCutLine}},
         Thrown::Overflow},
        {"an overflow at the end", {{1.0, kOverflowLine}}, Thrown::Overflow},
        {"a cut line after a Ctrl+Z", {{0.3, "\x1A"}, {0.7, kCutLine}}, Thrown::Nothing},
        {"a line cut by a Ctrl+Z", {{0.5, "\"CLIENT 3\",\"1 MA\x1A"}}, Thrown::Cut},
    };
    constexpr int kLines = 4000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ledgertest::Office office;
        std::string text;
        std::size_t fault = 0;
        for (int n = 0; n <= kLines; ++n) {
            while (fault < c.faults.size() && n >= c.faults[fault].first * kLines) {
                text += c.faults[fault++].second;
            }
            if (n < kLines) {
                text += lineOf(jobOf(n, 50));
            }
        }
        office.dir().write("BILLING.TMP", text);
        for (const std::size_t ranges : {1, 2, 3, 7}) {
            for (const bool gathered : {true, false}) {
                Thrown got = Thrown::Nothing;
                try {
                    if (gathered) {
                        ledger::InvoiceLines lines(kJobsPerSheet, 1 << 20);
                        ledger::readClientTable(&lines, ranges);
                    } else {
                        ledger::readBilledClients(ranges);
                    }
                } catch (const ledger::CutEntry&) {
                    got = Thrown::Cut;
                } catch (const dos::DosError& e) {
                    EXPECT_EQ(e.kind(), dos::ErrorKind::Overflow);
                    got = Thrown::Overflow;
                }
                EXPECT_EQ(got, c.thrown) << ranges << (gathered ? " gathered" : " names");
            }
        }
    }
}

TEST(TableRangesTest, AFailedReadOfTheFileIsTheDrivesError) {
    ledgertest::Office office;
    office.dir().write("BILLING.TMP", manyClients());
    const std::size_t clients = ledger::readBilledClients(1).size();
    for (const std::size_t ranges : {1, 3}) {
        dos::failNext(dos::FileOp::Read, dos::ErrorKind::DeviceIO);
        try {
            ledger::InvoiceLines lines(kJobsPerSheet, 1 << 20);
            ledger::readClientTable(&lines, ranges);
            ADD_FAILURE() << "read " << ranges;
        } catch (const dos::DosError& e) {
            EXPECT_EQ(e.kind(), dos::ErrorKind::DeviceIO) << ranges;
        }
        EXPECT_EQ(ledger::readBilledClients(ranges).size(), clients) << "the fault is used up";
    }
}

TEST(TableRangesTest, AnInvoiceRunPrintsTheSameBytesInAnyNumberOfStretches) {
    // Many clients over several sheets each, their addresses changing, hand-edited lines, a
    // printer of either kind, the jobs beyond the budget.
    std::string text = addressChanges() + freeFormLines() + manyClients();
    for (const bool feeds : {false, true}) {
        std::string paper[2], report[2], counter[2];
        const std::size_t ranges[] = {1, 7};
        for (int i = 0; i < 2; ++i) {
            ledgertest::Office office;
            office.dir().write("BILLING.TMP", text);
            ledgertest::ScriptedQuestions questions;
            ledgertest::PaperPrinter printer;
            printer.feeds = feeds;
            const ledger::InvoiceRunResult result =
                ledger::runInvoices(questions, printer, 20000, ranges[i]);
            EXPECT_EQ(result.end, ledger::InvoiceRunResult::End::Completed);
            paper[i] = printer.paper;
            report[i] = office.dir().read("BILLING.RPT");
            counter[i] = office.dir().read("korv1.inv");
        }
        EXPECT_TRUE(paper[1] == paper[0]) << feeds;  // megabytes: not printed
        EXPECT_EQ(report[1], report[0]) << feeds;
        EXPECT_EQ(counter[1], counter[0]) << feeds;
        // The sheets' headers print the changed addresses.
        int changed = 0;
        for (std::size_t at = paper[0].find(" HARBOUR RD"); at != std::string::npos;
             at = paper[0].find(" HARBOUR RD", at + 1)) {
            ++changed;
        }
        EXPECT_GT(changed, 20) << feeds;
    }
}

}  // namespace
