// The readers of the billing work files: item by item as the billing run wrote them, across
// the reader's blocks, and the envelopes' one pass agreeing with the entry reader.
#include "billing/report_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "billing/work_files.h"
#include "tests/billing/reports_fixture.h"

namespace {

using reportstest::entryLine;
using reportstest::padded;

TEST(InvoiceSummaries, ReadBackAcrossBlocks) {
    korvtest::Machine m;
    std::string file;
    constexpr int kLines = 6000;  // some 400 KB: the reader's blocks end inside lines
    for (int i = 1; i <= kLines; ++i) {
        file += reportstest::summaryLine("CLIENT " + std::to_string(i), std::to_string(i) + ".25",
                                         "1.5", "2", "0", 100000 + i);
    }
    m.dir().write("BILLING.RPT", file);
    billing::reports::ItemReader in("BILLING.RPT");
    billing::reports::InvoiceSummary s;
    int n = 0;
    while (billing::reports::readInvoiceSummary(in, s)) {
        ++n;
        ASSERT_EQ(s.clientName, padded("CLIENT " + std::to_string(n), 30));
        ASSERT_EQ(s.total, n + 0.25);
        ASSERT_EQ(s.airline, 1.5);
        ASSERT_EQ(s.date, "05-01-1995");
        ASSERT_EQ(s.invoiceNumber, 100000 + n);
    }
    EXPECT_EQ(n, kLines);
}

TEST(InvoiceSummaries, InvoiceNumberBeyondThirtyTwoBitsOverflows) {
    korvtest::Machine m;
    m.dir().write("BILLING.RPT", reportstest::summaryLine("A", "1", "0", "0", "0", 0) +
                                     "\"B\",1,0,0,0,\"05-01-1995\",9999999999\r\n");
    billing::reports::ItemReader in("BILLING.RPT");
    billing::reports::InvoiceSummary s;
    ASSERT_TRUE(billing::reports::readInvoiceSummary(in, s));
    try {
        billing::reports::readInvoiceSummary(in, s);
        FAIL() << "no error";
    } catch (const dos::DosError& e) {
        EXPECT_EQ(e.kind(), dos::ErrorKind::Overflow);
    }
}

// The clients the entry reader finds, first appearance and first address.
std::vector<billing::reports::BilledClient> clientsByEntries(const std::string& path) {
    std::vector<billing::reports::BilledClient> out;
    billing::reports::ItemReader in(path);
    billing::reports::BillingEntry e;
    while (billing::reports::readBillingEntry(in, e)) {
        bool known = false;
        for (const auto& c : out) {
            known = known || c.name == e.clientName;
        }
        if (!known) {
            out.push_back({e.clientName, e.clientAddress, e.clientCity});
        }
    }
    return out;
}

TEST(BilledClients, OnePassAgreesWithTheEntryReaderOnIrregularLines) {
    korvtest::Machine m;
    // Lines as the billing run writes them mixed with what the item rules also accept: blank
    // lines, an entry broken over two lines, blanks around items, unquoted texts, LF alone,
    // text after a closing quote, a last line without its line end. Long enough to cross the
    // reader's blocks at many different places in a line.
    std::string file;
    for (int i = 0; i < 4000; ++i) {
        const std::string name = "CLIENT " + std::to_string(i % 37);
        const std::string addr = std::to_string(i) + " MAIN ST, SUITE " + std::to_string(i % 5);
        switch (i % 7) {
            case 0:
                file += "\r\n";
                file += entryLine(name, addr, "CITY " + std::to_string(i));
                break;
            case 1:
                file += "\"" + name + "\",\"" + addr + "\",\r\n\"C" + std::to_string(i) +
                        "\",\"D\",\"R\",\"1\",\"2\",\"3\",\"4\",\"05-01-95\",7\r\n";
                break;
            case 2:
                file += "  \"" + name + "\" , UNQUOTED ADDR  ,\"C\",\"D\",\"R\",1,2,3,4,\"X\", 9\n";
                break;
            case 3:
                file += "\"" + name + "\"junk,\"" + addr +
                        "\",\"C\",\"D\",\"R\",\"1\",\"2\",\"3\","
                        "\"4\",\"05-01-95\",12\r\n";
                break;
            default:
                file += entryLine(name, addr, "CITY " + std::to_string(i), i);
        }
    }
    file += "\"LAST ONE\",\"A\",\"C\",\"D\",\"R\",\"1\",\"2\",\"3\",\"4\",\"05-01-95\",99";
    m.dir().write("BILLING.TMP", file);
    const auto fast = billing::reports::readBilledClients("BILLING.TMP");
    ASSERT_TRUE(fast.has_value());
    const auto slow = clientsByEntries("BILLING.TMP");
    ASSERT_EQ(fast->size(), slow.size());
    EXPECT_EQ(fast->size(), 2u * 37 + 1);  // padded and unpadded names are different clients
    for (std::size_t i = 0; i < slow.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ((*fast)[i].name, slow[i].name);
        EXPECT_EQ((*fast)[i].address, slow[i].address);
        EXPECT_EQ((*fast)[i].city, slow[i].city);
    }
}

// The lines the billing run writes read back item for item.
TEST(WorkFilesOfTheRun, ReadBackAsWritten) {
    korvtest::Machine m;
    std::string rpt;
    billing::InvoiceSummary inv;
    inv.ClientName = padded("ACME, \"THE\" CO", 30);
    inv.Total = dos::basic::Currency::fromDouble(12345.67);
    inv.AirlineSum = 0.5f;
    inv.CourierSum = 1234567.0f;
    inv.AgentSum = 0;
    inv.RunDate = "05-01-1995";
    inv.InvoiceNumber = 99999999;
    billing::writeInvoiceSummary(rpt, inv);
    m.dir().write("BILLING.RPT", rpt);
    billing::reports::ItemReader in("BILLING.RPT");
    billing::reports::InvoiceSummary s;
    ASSERT_TRUE(billing::reports::readInvoiceSummary(in, s)) << rpt;
    EXPECT_EQ(s.total, 12345.67);
    EXPECT_EQ(s.airline, 0.5);
    EXPECT_EQ(s.courier, 1234567.0);
    EXPECT_EQ(s.date, "05-01-1995");
    EXPECT_EQ(s.invoiceNumber, 99999999);
    EXPECT_FALSE(billing::reports::readInvoiceSummary(in, s));

    core::JobRecord job;
    job.ClientName = "ACME FREIGHT";
    job.ClientAddress = "12 HARBOUR RD, UNIT 4";
    job.ClientCity = "PORTSIDE ME";
    job.TotalCharge = "57.50";
    std::string tmp;
    billing::writeBillingEntry(tmp, job, "05-01-95.KRV", 7);
    m.dir().write("BILLING.TMP", tmp);
    const auto clients = billing::reports::readBilledClients("BILLING.TMP");
    ASSERT_TRUE(clients.has_value());
    ASSERT_EQ(clients->size(), 1u);
    EXPECT_EQ((*clients)[0].name, padded("ACME FREIGHT", 30));
    EXPECT_EQ((*clients)[0].address, padded("12 HARBOUR RD, UNIT 4", 30));
    billing::reports::ItemReader entries("BILLING.TMP");
    billing::reports::BillingEntry e;
    ASSERT_TRUE(billing::reports::readBillingEntry(entries, e));
    EXPECT_EQ(e.totalCharge, padded("57.50", 8));
    EXPECT_EQ(e.jobDate, "05-01-95");
    EXPECT_EQ(e.jobNumber, 7);
}

TEST(BilledClients, MissingFileIsFileNotFound) {
    korvtest::Machine m;
    try {
        billing::reports::readBilledClients("BILLING.TMP");
        FAIL() << "no error";
    } catch (const dos::DosError& e) {
        EXPECT_EQ(e.kind(), dos::ErrorKind::FileNotFound);
    }
    EXPECT_FALSE(m.dir().exists("BILLING.TMP"));
}

}  // namespace
