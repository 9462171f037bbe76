// The tables and lines of the printed outputs: the client table of BILLING.TMP, the billing
// report's amounts and totals, the courier table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos/error.h"
#include "ledger/client_table.h"
#include "ledger/courier_table.h"
#include "ledger/report_lines.h"
#include "tests/ledger/ledger_fixture.h"

namespace {

using ledgertest::entry;
using ledgertest::padded;

TEST(ClientTableTest, FirstAppearanceFirstAddressAndNoLimit) {
    // Declared first so that bare file names resolve to its temporary directory; objects declared
    // after it, such as the reader, are destroyed while that directory is still in place.
    ledgertest::Office office;
    // Names compared exactly: ACME and Acme are two clients; commas inside quotes belong to
    // the item; a long file crosses the reader's blocks; 1,200 clients fit.
    std::vector<ledger::BillingEntry> entries;
    ledger::BillingEntry first = entry("ACME", "1");
    first.ClientAddress = padded("1 FIRST ST, UNIT 2", 30);
    entries.push_back(first);
    entries.push_back(entry("Acme", "2"));
    for (int i = 0; i < 30000; ++i) {
        ledger::BillingEntry later = entry("CLIENT " + std::to_string(i % 1200), "3");
        later.ClientAddress = padded("LATER", 30);
        entries.push_back(later);
        // These repeats carry the address 1 MAIN ST, so a table that took the latest address
        // instead of the first would fail the check on client 0.
        entries.push_back(entry("ACME", "4"));
    }
    office.dir().write("BILLING.TMP", ledgertest::linesOf(entries) + "\r\n  \r\n");
    ledger::WorkFileReader tmp("BILLING.TMP");
    // One slot per expected client: ACME, Acme and CLIENT 0 to 1199. A client index past 1201
    // makes at() throw.
    std::vector<long long> entriesOf(1202);
    const ledger::ClientTable table = ledger::readClientTable(
        tmp, [&](std::size_t client, const ledger::BillingEntryView&) { ++entriesOf.at(client); });
    ASSERT_EQ(table.clients.size(), 1202u);
    // 2 + 2 * 30,000 entries; the empty line and the line of blanks at the end of the file are not
    // counted.
    EXPECT_EQ(table.lines, 60002);
    EXPECT_EQ(table.clients[0].name, padded("ACME", 30));
    EXPECT_EQ(table.clients[0].address, padded("1 FIRST ST, UNIT 2", 30));
    EXPECT_EQ(entriesOf[0], 30001);
    // CLIENT 1199 is met last, so it has the last index, and 30,000 / 1,200 gives it 25 entries.
    EXPECT_EQ(entriesOf[1201], 25);
    EXPECT_EQ(table.clients[1].name, padded("Acme", 30));
    EXPECT_EQ(table.clients[1201].name, padded("CLIENT 1199", 30));
    EXPECT_EQ(table.clients[1201].address, padded("LATER", 30));
    EXPECT_EQ(ledger::readBilledClients().size(), 1202u);
}

TEST(ClientTableTest, ALineCutShortAnywhereIsReported) {
    ledgertest::Office office;
    const std::string whole = ledgertest::linesOf({entry("ACME", "1"), entry("BETA", "2")});
    // The 40 bytes come off the end of BETA's entry; ACME's entry stays whole, so the error comes
    // from the last line alone.
    office.dir().write("BILLING.TMP", whole.substr(0, whole.size() - 40));
    EXPECT_THROW(ledger::readBilledClients(), ledger::CutEntry);
}

TEST(BillingReportLinesTest, AmountsWithMoreDecimalsRoundInTheMasks) {
    ledger::InvoiceSummary s;
    s.Total = dos::basic::Currency::fromDouble(12.345);
    s.AirlineSum = 0.125;
    // As a double, 2.005 lies slightly below 2.005, so rounding it directly to cents would give
    // 2.00.
    s.CourierSum = 2.005;
    const std::string line = ledger::billingReportEntryLine2(s);
    EXPECT_NE(line.find("$12.35"), std::string::npos) << line;
    EXPECT_NE(line.find("$0.13"), std::string::npos) << line;
    EXPECT_NE(line.find("$2.01"), std::string::npos) << line;  // fixed point: 2.005 exactly
}

TEST(BillingReportLinesTest, TotalsBeyondTheFixedPointRangeOverflowAndKeepTheirValue) {
    ledger::InvoiceSummary s;
    s.AirlineSum = 9e14;  // an airline sum of two jobs charged 9E14 each
    s.CourierSum = 1;
    ledger::BillingTotals t;
    t.add(s);
    try {
        // The first add fits; a second would bring the airline total to about 1.8E15.
        t.add(s);
        FAIL() << "summed";
    } catch (const dos::DosError& e) {
        EXPECT_EQ(e.kind(), dos::ErrorKind::Overflow);
    }
    // The total went through a single, which holds 9E14 as 899,999,995,002,880, so the expected
    // value is narrowed the same way.
    EXPECT_EQ(t.airline, dos::basic::Currency::fromDouble(static_cast<double>(9e14f)));
    // Still 1, not 2: the add that overflowed left the courier total as it was too.
    EXPECT_EQ(t.courier, dos::basic::Currency::fromDouble(1));
}

TEST(CourierTableTest, SumsAreSinglesAndTheListLineHoldsTheMask) {
    ledger::CourierTable t;
    ASSERT_TRUE(t.add("Smith          ", 0.1));
    // Differs from the first name only in case, so it adds to that courier, whose first spelling
    // stays.
    ASSERT_TRUE(t.add("SMITH          ", 0.2));
    ASSERT_EQ(t.couriers().size(), 1u);
    // The stored 0.1 is already a single; it is widened, 0.2 is added as a double, and the result
    // is narrowed again.
    EXPECT_EQ(t.couriers()[0].sum, static_cast<float>(static_cast<double>(0.1f) + 0.2));
    const std::string line = ledger::courierListLine(t.couriers()[0]);
    EXPECT_EQ(line, "Smith          " + std::string(11, ' ') + "$0.30");
    // 1E39 fits a double but exceeds the largest single, about 3.4E38.
    EXPECT_THROW(t.add("Smith          ", 1e39), dos::DosError);
}

}  // namespace
