// The data directory of a core test: a fresh temporary directory made the machine's working
// directory, the date fixed at 05-01-1995; and stubs of the questions and the printer of an
// invoice run.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/job_record.h"
#include "dos/clock.h"
#include "dos/devices.h"
#include "dos/filesystem.h"
#include "ledger/invoice_run.h"
#include "ledger/work_files.h"
#include "tests/support/temp_dir.h"

namespace ledgertest {

class Office {
  public:
    Office() : files_(dos::DeviceConfig::defaults(""), dir_.path()) {
        dos::setFiles(&files_);
        dos::setFixedTime(dos::DateTime{1995, 5, 1, 9, 30, 0});
    }
    ~Office() {
        dos::setFiles(nullptr);
        dos::setFixedTime(std::nullopt);
    }
    Office(const Office&) = delete;
    Office& operator=(const Office&) = delete;

    korvtest::TempDir& dir() { return dir_; }

  private:
    korvtest::TempDir dir_;
    dos::FileSystem files_;
};

// A field of width n: the text padded with blanks.
inline std::string padded(std::string_view text, std::size_t n) {
    std::string s(text.substr(0, std::min(text.size(), n)));
    s.resize(n, ' ');
    return s;
}

// A BILLING.TMP entry of a client with a total charge.
inline ledger::BillingEntry entry(std::string_view client, std::string_view total,
                                  long long job = 1) {
    ledger::BillingEntry e;
    e.ClientName = padded(client, 30);
    e.ClientAddress = padded("1 MAIN ST", 30);
    e.ClientCity = padded("ERIE PA", 30);
    e.DestName = padded("DOCKS", 30);
    e.RefJob = padded("R-1", 13);
    e.AirlineCharge = padded("", 8);
    e.CourierCharge = padded("", 8);
    e.AgentCharge = padded("", 8);
    e.TotalCharge = padded(total, 8);
    e.JobDate = "05-01-95";
    e.JobNumber = job;
    return e;
}

// A job of a client: its name's address and city, a destination and reference.
inline core::JobRecord job(const std::string& client, const std::string& total,
                           std::int16_t billing = 1, const std::string& dest = "DOCKS") {
    core::JobRecord rec;
    rec.ClientName = client;
    rec.ClientAddress = client + " STREET";
    rec.ClientCity = client + " CITY";
    rec.DestName = dest;
    rec.DestAddress = "1 QUAY";
    rec.DestCity = "PORTSIDE";
    rec.Caller = "MS JONES";
    rec.RefJob = "R-" + client.substr(0, 3);
    rec.AirlineCharge = "1.25";
    rec.CourierCharge = "2";
    rec.AgentCharge = "";
    rec.TotalCharge = total;
    rec.ClientNumber = 1;
    rec.BillingFrequency = billing;
    return rec;
}

// The bytes of a day file holding the jobs.
inline std::string bytesOf(const std::vector<core::JobRecord>& jobs) {
    std::string out;
    for (const core::JobRecord& j : jobs) {
        const core::JobRecord::Bytes b = j.toBytes();
        out.append(b.begin(), b.end());
    }
    return out;
}

// The lines of a text, without their CR LF.
inline std::vector<std::string> linesOf(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at = bytes.find("\r\n"); at != std::string::npos;
         at = bytes.find("\r\n", from)) {
        lines.push_back(bytes.substr(from, at - from));
        from = at + 2;
    }
    return lines;
}

inline std::string linesOf(const std::vector<ledger::BillingEntry>& entries) {
    std::string out;
    for (const ledger::BillingEntry& e : entries) {
        ledger::writeBillingEntry(out, e);
    }
    return out;
}

// What the operator answers, in order (Yes once the list is used up); a point to end the run
// at, as a kill would.
struct Killed {};
class ScriptedQuestions : public ledger::InvoiceQuestions {
  public:
    std::vector<ledger::Answer> answers;
    std::vector<std::string> asked;  // the clients asked for, trimmed
    int pagesDone = 0;
    std::function<void()> onQuestion;  // called before each answer

    ledger::Answer printInvoiceFor(std::string_view clientName) override {
        std::string name(clientName);
        name.erase(name.find_last_not_of(' ') + 1);
        asked.push_back(name);
        if (onQuestion) {
            onQuestion();
        }
        if (asked.size() <= answers.size()) {
            return answers[asked.size() - 1];
        }
        return ledger::Answer::Yes;
    }
    void pageDone() override { ++pagesDone; }
};

// A hand-fed printer that keeps what it is sent; onPrint is called before each print.
class PaperPrinter : public ledger::InvoicePrinter {
  public:
    std::string paper;
    bool feeds = false;
    std::function<void(std::string_view)> onPrint;

    void begin() override {}
    bool feedsItself() const override { return feeds; }
    void print(std::string_view bytes) override {
        if (onPrint) {
            onPrint(bytes);
        }
        paper += bytes;
    }
    void endSheet() override {}
    void endRun() override {}
};

}  // namespace ledgertest
