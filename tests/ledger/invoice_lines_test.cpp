// The jobs an invoice run gathers client by client: what goes in comes back whole and in order,
// whether it stayed in memory or went to the scratch file, in either record form; a run whose
// jobs went to the scratch file prints the same bytes as one that kept them all in memory.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "ledger/invoice_lines.h"
#include "ledger/invoice_run.h"
#include "tests/ledger/ledger_fixture.h"

namespace {

using ledgertest::entry;
using ledgertest::padded;

constexpr int kJobsPerSheet = 3;

// Entries of several clients mixed: fixed-width ones, and some whose items are not at their
// widths (a hand-edited file), one of them longer than a length byte holds.
std::vector<std::pair<std::size_t, ledger::BillingEntry>> mixedEntries() {
    std::vector<std::pair<std::size_t, ledger::BillingEntry>> v;
    for (int n = 0; n < 400; ++n) {
        const std::size_t client = static_cast<std::size_t>(n * 7 % 5);
        ledger::BillingEntry e = entry("CLIENT " + std::to_string(client), std::to_string(n), n);
        e.DestName = padded("DEST " + std::to_string(n), 30);
        e.ClientAddress = padded(std::to_string(n) + " MAIN ST", 30);
        if (n % 11 == 0) {
            e.RefJob = "R" + std::to_string(n);  // shorter than its width
        }
        // Items at their widths kept without their trailing blanks: all blanks, none, blanks
        // inside, a trailing tab (not a blank).
        if (n % 13 == 1) {
            e.DestName = std::string(30, ' ');
            e.RefJob = std::string(13, ' ');
        } else if (n % 13 == 2) {
            e.DestName = std::string(29, 'X') + "Y";
            e.RefJob = "1234567890123";
        } else if (n % 13 == 3) {
            e.DestName = padded("A  B", 30);
            e.RefJob = padded(" R", 12) + "\t";
        }
        if (n == 123) {
            e.DestName = std::string(300, 'D');
            e.ClientCity = "";
        }
        v.emplace_back(client, e);
    }
    return v;
}

ledger::BillingEntryView viewOf(const ledger::BillingEntry& e) {
    return ledger::BillingEntryView{e.ClientName,  e.ClientAddress, e.ClientCity,    e.DestName,
                                    e.RefJob,      e.AirlineCharge, e.CourierCharge, e.AgentCharge,
                                    e.TotalCharge, e.JobDate,       e.JobNumber};
}

// Everything added comes back per client in order; address and city on the jobs that begin a
// sheet only.
void expectAllBack(ledger::InvoiceLines& lines,
                   const std::vector<std::pair<std::size_t, ledger::BillingEntry>>& added) {
    for (std::size_t client = 0; client < 5; ++client) {
        std::vector<const ledger::BillingEntry*> want;
        for (const auto& [c, e] : added) {
            if (c == client) {
                want.push_back(&e);
            }
        }
        ledger::InvoiceLines::Cursor jobs = lines.jobsOf(client);
        ledger::BillingEntryView got;
        std::size_t i = 0;
        for (; jobs.next(got); ++i) {
            ASSERT_LT(i, want.size());
            const ledger::BillingEntry& e = *want[i];
            EXPECT_EQ(got.DestName, e.DestName) << client << " " << i;
            EXPECT_EQ(got.RefJob, e.RefJob);
            EXPECT_EQ(got.AirlineCharge, e.AirlineCharge);
            EXPECT_EQ(got.CourierCharge, e.CourierCharge);
            EXPECT_EQ(got.AgentCharge, e.AgentCharge);
            EXPECT_EQ(got.TotalCharge, e.TotalCharge);
            EXPECT_EQ(got.JobDate, e.JobDate);
            const bool sheetBegins = i % kJobsPerSheet == 0;
            EXPECT_EQ(got.ClientAddress, sheetBegins ? e.ClientAddress : "");
            EXPECT_EQ(got.ClientCity, sheetBegins ? e.ClientCity : "");
        }
        EXPECT_EQ(i, want.size()) << client;
    }
    ledger::InvoiceLines::Cursor none = lines.jobsOf(99);
    ledger::BillingEntryView nothing;
    EXPECT_FALSE(none.next(nothing));
}

TEST(InvoiceLinesTest, WhatGoesInComesBackInOrderInMemoryAndFromTheScratchFile) {
    const auto added = mixedEntries();
    for (const std::size_t budget : {std::size_t{1} << 20, std::size_t{1000}, std::size_t{1}}) {
        ledgertest::Office office;
        ledger::InvoiceLines lines(kJobsPerSheet, budget);
        for (const auto& [client, e] : added) {
            lines.add(client, viewOf(e));
        }
        EXPECT_EQ(lines.spilled(), budget < 100000) << budget;
        expectAllBack(lines, added);
        // The scratch file has no name: the directory holds nothing new.
        EXPECT_TRUE(std::filesystem::is_empty(office.dir().path())) << budget;
    }
}

TEST(InvoiceLinesTest, MoreChargesThanCodesAreKeptAsTheyAre) {
    // Every job of another total: the codes of the charges run out, and the later jobs keep
    // their texts themselves.
    ledgertest::Office office;
    std::vector<std::pair<std::size_t, ledger::BillingEntry>> added;
    for (int n = 0; n < 70000; ++n) {
        ledger::BillingEntry e = entry("CLIENT " + std::to_string(n % 5), std::to_string(n), n);
        added.emplace_back(static_cast<std::size_t>(n % 5), e);
    }
    ledger::InvoiceLines lines(kJobsPerSheet, 1 << 20);
    for (const auto& [client, e] : added) {
        lines.add(client, viewOf(e));
    }
    EXPECT_TRUE(lines.spilled());
    expectAllBack(lines, added);
}

TEST(InvoiceLinesTest, WithoutAScratchFileEverythingStaysInMemory) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "a read-only directory is writable for root";
    }
    ledgertest::Office office;
    const auto added = mixedEntries();
    ::chmod(office.dir().path().c_str(), 0555);
    ledger::InvoiceLines lines(kJobsPerSheet, 1000);
    for (const auto& [client, e] : added) {
        lines.add(client, viewOf(e));
    }
    ::chmod(office.dir().path().c_str(), 0755);
    EXPECT_FALSE(lines.spilled());
    expectAllBack(lines, added);
}

TEST(InvoiceLinesTest, ARunFromTheScratchFilePrintsWhatOneFromMemoryPrints) {
    // Three clients over several sheets, the address changing on the way (a sheet's header
    // prints the address of its first job).
    std::vector<ledger::BillingEntry> entries;
    for (int n = 0; n < 200; ++n) {
        ledger::BillingEntry e = entry("CLIENT " + std::to_string(n % 3), "1" + std::to_string(n));
        e.ClientAddress = padded(std::to_string(n) + " HARBOUR RD", 30);
        e.DestName = padded("DEST " + std::to_string(n), 30);
        entries.push_back(e);
    }
    std::string paper[2], report[2];
    for (int i = 0; i < 2; ++i) {
        ledgertest::Office office;
        office.dir().write("BILLING.TMP", ledgertest::linesOf(entries));
        ledgertest::ScriptedQuestions questions;
        ledgertest::PaperPrinter printer;
        ledger::runInvoices(questions, printer, i == 0 ? ledger::kInvoiceMemoryBudget : 64);
        paper[i] = printer.paper;
        report[i] = office.dir().read("BILLING.RPT");
    }
    EXPECT_EQ(paper[1], paper[0]);
    EXPECT_EQ(report[1], report[0]);
    EXPECT_NE(paper[0].find("105 HARBOUR RD"), std::string::npos);  // client 0, second sheet
}

}  // namespace
