// The client search over the file as a whole: for any search string, the lines it lists are
// those of every client, read one by one, whose upper-cased list line holds the string and
// holds no vacant mark - over block boundaries, vacant marks in the name or the phone, strings
// that run from one column into the next, and a partial last record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clients/client_line.h"
#include "clients/client_search.h"
#include "core/client_file.h"
#include "tests/support/harness.h"

namespace {

// The rule, client by client: every line that holds needle.
std::vector<std::string> byRule(core::ClientFile& file, const std::string& needle) {
    std::vector<std::string> lines;
    for (int n = 1; n <= file.count(); ++n) {
        core::ClientRecord rec;
        file.read(n, rec);
        const std::string line = clients::listLine(rec, n);
        std::string upper = line;
        clients::upperInPlace(upper);
        if (upper.find(needle) != std::string::npos && !core::holdsVacantMark(line)) {
            lines.push_back(line);
        }
    }
    return lines;
}

TEST(ClientSearchScan, ListsWhatTheRuleListsForAnyString) {
    korvtest::Machine m;
    std::string bytes;
    const int clients = 8400;  // past the search's first block of 1 MiB
    for (int n = 1; n <= clients; ++n) {
        core::ClientRecord rec;
        rec.Name = (n % 3 ? "Harbour Freight " : "north trading ") + std::to_string(n);
        rec.Phone = "603-555-" + std::to_string(1000 + n);
        rec.Address = "QUIXOTE LANE";  // not a listed column
        if (n % 500 == 0) {
            rec = core::ClientRecord::vacant();
        }
        if (n % 777 == 0) {
            rec.Phone = std::string("555-") + core::kVacantMark;  // a mark in the phone
        }
        const auto b = rec.toBytes();
        bytes.append(reinterpret_cast<const char*>(b.data()), b.size());
    }
    core::ClientRecord last;
    last.Name = "Cut Short Inc";
    last.Phone = "603-555-0000";
    const auto b = last.toBytes();
    bytes.append(reinterpret_cast<const char*>(b.data()), 95);  // into the phone: counts
    m.dir().write("CLIENT.DAT", bytes);

    core::ClientFile file;
    file.open();
    ASSERT_EQ(file.count(), clients + 1);
    // A whole line as a string: the longest that is found.
    core::ClientRecord whole;
    file.read(2999, whole);
    std::string wholeLine = clients::listLine(whole, 2999);
    clients::upperInPlace(wholeLine);

    const std::string needles[] = {
        "HARBOUR",
        "NORTH TRADING 2",
        "TRADING 2999",
        "1500",
        "555-1",
        "603-555-4",
        " 3000",
        "4000    3000",  // the phone's padding and the number
        "  HARBOUR",
        "9     603-555-1",
        "  ",  // the line's own blanks
        "84",
        "8400",
        "6",
        "1 6",  // in the number, begun or ended by a digit
        "EMPTY",
        "QUIXOTE",
        "CUT SHORT",
        "603-5",
        " ",
        "",
        "harbour",
        wholeLine,
        wholeLine + " ",
    };
    for (const std::string& needle : needles) {
        const std::vector<std::string> want = byRule(file, needle);
        for (int limit : {10000, 500, 0}) {
            const clients::SearchResult got = clients::searchClients(file, needle, limit);
            if (static_cast<int>(want.size()) > limit) {
                EXPECT_TRUE(got.tooMany) << needle << " " << limit;
                EXPECT_TRUE(got.lines.empty());
            } else {
                EXPECT_FALSE(got.tooMany) << needle << " " << limit;
                EXPECT_EQ(got.lines, want) << needle << " " << limit;
            }
        }
    }
}

}  // namespace
