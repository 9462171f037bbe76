#include "billing/report_files.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <unordered_map>

#include "dos/error.h"
#include "dos/filesystem.h"

namespace billing {

namespace {

// Large enough that a work file of a million jobs is read in a few hundred reads.
constexpr std::size_t kBlockSize = 256 * 1024;
constexpr char kCtrlZ = '\x1A';

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}
bool isDelimiter(char c) {
    return c == ',' || isLineEnd(c);
}

dos::RecordFile openExisting(std::string_view dosPath) {
    dos::FileSystem& fs = dos::files();
    if (!fs.exists(dosPath)) {
        throw dos::DosError(dos::ErrorKind::FileNotFound, std::string(dosPath),
                            fs.driveOf(dosPath));
    }
    return dos::RecordFile(fs, dosPath, kBlockSize);
}

}  // namespace

ItemReader::ItemReader(std::string_view dosPath)
    : file_(openExisting(dosPath)), length_(file_.length()), buffer_(kBlockSize) {}

bool ItemReader::fill() {
    if (textEnded_) {
        return false;
    }
    const std::uint64_t start = static_cast<std::uint64_t>(nextBlock_ - 1) * kBlockSize;
    if (start >= length_) {
        return false;
    }
    file_.read(nextBlock_, std::span<std::uint8_t>(buffer_));
    ++nextBlock_;
    const std::uint64_t left = length_ - start;
    end_ = left < kBlockSize ? static_cast<std::size_t>(left) : kBlockSize;
    pos_ = 0;
    // A Ctrl+Z ends the text of a DOS file; what follows it is not read.
    if (const void* z = std::memchr(buffer_.data(), kCtrlZ, end_)) {
        end_ = static_cast<std::size_t>(static_cast<const std::uint8_t*>(z) - buffer_.data());
        textEnded_ = true;
    }
    return end_ > 0;
}

bool ItemReader::peek(char& c) {
    if (pos_ >= end_ && !fill()) {
        return false;
    }
    c = static_cast<char>(buffer_[pos_]);
    return true;
}

void ItemReader::startItem() {
    char c = 0;
    while (peek(c) && (isBlank(c) || isLineEnd(c))) {
        take();
    }
}

bool ItemReader::atEnd() {
    startItem();
    char c = 0;
    return !peek(c);
}

void ItemReader::item(std::string* out) {
    startItem();
    char c = 0;
    if (!peek(c)) {
        throw dos::DosError(dos::ErrorKind::InputPastEnd, "");
    }
    if (out != nullptr) {
        out->clear();
    }
    if (c == '"') {
        take();
        // The text up to the closing quote, across blocks (and lines) as it comes.
        bool closed = false;
        while (!closed && (pos_ < end_ || fill())) {
            const auto* from = buffer_.data() + pos_;
            const auto* quote =
                static_cast<const std::uint8_t*>(std::memchr(from, '"', end_ - pos_));
            const std::size_t n =
                quote != nullptr ? static_cast<std::size_t>(quote - from) : end_ - pos_;
            if (out != nullptr) {
                out->append(reinterpret_cast<const char*>(from), n);
            }
            pos_ += n;
            if (quote != nullptr) {
                take();
                closed = true;
            }
        }
        // Anything between the closing quote and the delimiter is dropped.
        while (peek(c) && !isDelimiter(c)) {
            take();
        }
    } else {
        std::size_t kept = 0;
        while (peek(c) && !isDelimiter(c)) {
            if (out != nullptr) {
                out->push_back(c);
                if (!isBlank(c)) {
                    kept = out->size();
                }
            }
            take();
        }
        if (out != nullptr) {
            out->resize(kept);  // trailing blanks dropped
        }
    }
    if (!peek(c)) {
        return;
    }
    take();
    if (c == '\r' && peek(c) && c == '\n') {
        take();
    }
}

void ItemReader::readItem(std::string& out) {
    item(&out);
}

void ItemReader::skipItem() {
    item(nullptr);
}

double ItemReader::readNumber() {
    item(&scratch_);
    return dos::basic::val(scratch_);
}

namespace {

std::int32_t longItem(ItemReader& in) {
    const double v = dos::basic::roundHalfEven(in.readNumber());
    if (!(v >= std::numeric_limits<std::int32_t>::min() &&
          v <= std::numeric_limits<std::int32_t>::max())) {
        throw dos::DosError(dos::ErrorKind::Overflow, "");
    }
    return static_cast<std::int32_t>(v);
}

}  // namespace

bool readBillingEntry(ItemReader& in, BillingEntry& out) {
    if (in.atEnd()) {
        return false;
    }
    for (std::string* s : {&out.clientName, &out.clientAddress, &out.clientCity, &out.destination,
                           &out.refJob, &out.airlineCharge, &out.courierCharge, &out.agentCharge,
                           &out.totalCharge, &out.jobDate}) {
        in.readItem(*s);
    }
    out.jobNumber = longItem(in);
    return true;
}

bool readInvoiceSummary(ItemReader& in, InvoiceSummary& out) {
    if (in.atEnd()) {
        return false;
    }
    in.readItem(out.clientName);
    out.total = in.readNumber();
    out.airline = static_cast<float>(in.readNumber());
    out.courier = static_cast<float>(in.readNumber());
    out.agent = static_cast<float>(in.readNumber());
    in.readItem(out.date);
    out.invoiceNumber = longItem(in);
    return true;
}

std::optional<std::vector<BilledClient>> readBilledClients(std::string_view dosPath) {
    constexpr int kItemsPerEntry = 11;
    ItemReader in(dosPath);
    std::vector<BilledClient> clients;
    std::unordered_map<std::string, std::size_t> seen;
    std::string name;
    std::size_t last = 0;  // the client of the line before: jobs of one client often follow
    while (!in.atEnd()) {
        in.readItem(name);
        int read = 1;
        const bool sameAsLast = !clients.empty() && clients[last].name == name;
        if (!sameAsLast) {
            if (const auto it = seen.find(name); it != seen.end()) {
                last = it->second;
            } else {
                if (clients.size() == kMaxBilledClients) {
                    return std::nullopt;
                }
                BilledClient& c = clients.emplace_back();
                c.name = name;
                in.readItem(c.address);
                in.readItem(c.city);
                read = 3;
                last = clients.size() - 1;
                seen.emplace(name, last);
            }
        }
        for (; read < kItemsPerEntry; ++read) {
            in.skipItem();
        }
    }
    return clients;
}

}  // namespace billing
