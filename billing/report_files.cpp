#include "billing/report_files.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <span>

#include "billing/work_files.h"
#include "dos/error.h"
#include "dos/filesystem.h"

namespace billing::reports {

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

constexpr std::size_t kEntryItems = kBillingEntryWidths.size() + 1;

// The ten text items of a line as the billing run writes it, with their quotes and commas.
constexpr std::size_t writtenTextLength() {
    std::size_t n = 0;
    for (std::size_t w : kBillingEntryWidths) {
        n += w + 3;
    }
    return n;
}

// Whether n bytes (8 or more) at p hold a double quote, looked at a word at a time.
bool holdsQuote(const char* p, std::size_t n) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kQuotes = kOnes * '"';
    std::uint64_t found = 0;
    for (std::size_t at = 0; at < n; at += sizeof(std::uint64_t)) {
        std::uint64_t w = 0;
        std::memcpy(&w, p + std::min(at, n - sizeof w), sizeof w);
        w ^= kQuotes;  // a quote is a zero byte now
        found |= (w - kOnes) & ~w & (kOnes << 7);
    }
    return found != 0;
}
static_assert(*std::min_element(kBillingEntryWidths.begin(), kBillingEntryWidths.end()) >=
              sizeof(std::uint64_t));

// The usual entry of BILLING.TMP: a line at p exactly as the billing run writes it (each text
// item in quotes at its width with no other quote in the text, a comma after each, the job
// number of plain digits and CR LF), whole before end. Its items are the ones read item by
// item would give; next is where the following line starts. False for any other text.
bool writtenEntryAt(const char* p, const char* end, std::span<std::string_view> items,
                    const char*& next) {
    constexpr std::size_t kText = writtenTextLength();
    if (items.size() != kEntryItems || end - p < static_cast<std::ptrdiff_t>(kText + 3)) {
        return false;
    }
    std::size_t at = 0;
    for (std::size_t i = 0; i < kBillingEntryWidths.size(); ++i) {
        const std::size_t w = kBillingEntryWidths[i];
        if (p[at] != '"' || p[at + w + 1] != '"' || p[at + w + 2] != ',' ||
            holdsQuote(p + at + 1, w)) {
            return false;
        }
        items[i] = std::string_view(p + at + 1, w);
        at += w + 3;
    }
    const char* const digits = p + kText;
    const char* q = digits;
    while (q < end && *q >= '0' && *q <= '9') {
        ++q;
    }
    if (q == digits || end - q < 2 || q[0] != '\r' || q[1] != '\n') {
        return false;
    }
    items[kEntryItems - 1] = std::string_view(digits, static_cast<std::size_t>(q - digits));
    next = q + 2;
    return true;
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

bool ItemReader::quotedInBlock(std::string* out) {
    // The usual item of the billing work files: a quoted text whose closing quote and the
    // comma after it lie in the block already read.
    const char* from = reinterpret_cast<const char*>(buffer_.data()) + pos_ + 1;
    const char* end = reinterpret_cast<const char*>(buffer_.data()) + end_;
    const auto* quote = static_cast<const char*>(std::memchr(from, '"', end - from));
    if (quote == nullptr || quote + 1 >= end || quote[1] != ',') {
        return false;
    }
    if (out != nullptr) {
        out->assign(from, quote);
    }
    pos_ = static_cast<std::size_t>(quote + 2 - reinterpret_cast<const char*>(buffer_.data()));
    return true;
}

void ItemReader::item(std::string* out) {
    startItem();
    char c = 0;
    if (!peek(c)) {
        throw dos::DosError(dos::ErrorKind::InputPastEnd, "");
    }
    if (c == '"' && quotedInBlock(out)) {
        return;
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

bool ItemReader::itemsInBlock(std::span<std::string_view> items) {
    const char* data = reinterpret_cast<const char*>(buffer_.data());
    const char* end = data + end_;
    const bool lastBlock =
        textEnded_ || static_cast<std::uint64_t>(nextBlock_ - 1) * kBlockSize >= length_;
    const char* p = data + pos_;
    if (const char* next = nullptr; writtenEntryAt(p, end, items, next)) {
        pos_ = static_cast<std::size_t>(next - data);
        return true;
    }
    for (std::string_view& item : items) {
        while (p < end && (isBlank(*p) || isLineEnd(*p))) {
            ++p;
        }
        if (p == end) {
            return false;
        }
        if (*p == '"') {
            const auto* close = static_cast<const char*>(std::memchr(p + 1, '"', end - p - 1));
            if (close == nullptr) {
                return false;
            }
            item = std::string_view(p + 1, static_cast<std::size_t>(close - p - 1));
            p = close + 1;
            while (p < end && !isDelimiter(*p)) {
                ++p;  // anything between the closing quote and the delimiter is dropped
            }
        } else {
            const char* start = p;
            while (p < end && !isDelimiter(*p)) {
                ++p;
            }
            const char* last = p;
            while (last > start && isBlank(last[-1])) {
                --last;
            }
            item = std::string_view(start, static_cast<std::size_t>(last - start));
        }
        if (p == end) {
            if (!lastBlock || &item != &items.back()) {
                return false;  // the item or the entry may go on in the next block
            }
            break;
        }
        if (*p == '\r') {
            if (p + 1 == end && !lastBlock) {
                return false;  // its LF may open the next block
            }
            ++p;
            if (p < end && *p == '\n') {
                ++p;
            }
        } else {
            ++p;  // the comma or LF
        }
    }
    pos_ = static_cast<std::size_t>(p - data);
    return true;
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
    out.airline = in.readNumber();
    out.courier = in.readNumber();
    out.agent = in.readNumber();
    in.readItem(out.date);
    out.invoiceNumber = longItem(in);
    return true;
}

namespace {

// The names of the billed clients met so far, each to its place in the table: open
// addressing over twice as many slots as there may be names, each slot keeping the name's
// hash so that only an equal hash is compared as text.
class NameIndex {
  public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // The place of the name, or kNone; hash is kept for add.
    std::size_t find(std::string_view name, const std::vector<BilledClient>& clients) {
        hash_ = hashOf(name);
        for (std::size_t s = hash_ & kMask;; s = (s + 1) & kMask) {
            const Slot& slot = slots_[s];
            if (slot.place == 0) {
                free_ = s;
                return kNone;
            }
            if (slot.hash == hash_ && clients[slot.place - 1].name == name) {
                return slot.place - 1;
            }
        }
    }
    // Puts the place of the name that find did not find into the slot find stopped at.
    void add(std::size_t place) {
        slots_[free_] = Slot{hash_, static_cast<std::uint32_t>(place + 1)};
    }

  private:
    static constexpr std::size_t kSlots = std::bit_ceil(2 * kMaxBilledClients);
    static constexpr std::size_t kMask = kSlots - 1;
    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t place = 0;  // 0: free; else the place + 1
    };
    // A name of 8 to 32 bytes (the usual 30) from four words of it, any other as text.
    static std::uint64_t hashOf(std::string_view v) {
        constexpr std::size_t kWord = sizeof(std::uint64_t);
        if (v.size() < kWord || v.size() > 4 * kWord) {
            return std::hash<std::string_view>{}(v);
        }
        std::uint64_t h = v.size();
        for (const std::size_t at :
             {std::size_t{0}, v.size() / 4, v.size() / 2, v.size() - kWord}) {
            std::uint64_t w = 0;
            std::memcpy(&w, v.data() + std::min(at, v.size() - kWord), kWord);
            h = (h ^ w) * 0x9E3779B97F4A7C15ULL;
            h ^= h >> 29;
        }
        return h;
    }
    std::vector<Slot> slots_ = std::vector<Slot>(kSlots);
    std::uint64_t hash_ = 0;
    std::size_t free_ = 0;
};

}  // namespace

std::optional<std::vector<BilledClient>> readBilledClients(std::string_view dosPath) {
    constexpr int kItemsPerEntry = 11;
    ItemReader in(dosPath);
    std::vector<BilledClient> clients;
    NameIndex seen;
    // A new client's name with the address and city of its line; false when the table is full.
    auto add = [&](std::string_view name, std::string_view address, std::string_view city) {
        if (seen.find(name, clients) != NameIndex::kNone) {
            return true;
        }
        if (clients.size() == kMaxBilledClients) {
            return false;
        }
        clients.push_back({std::string(name), std::string(address), std::string(city)});
        seen.add(clients.size() - 1);
        return true;
    };
    std::array<std::string_view, kItemsPerEntry> items;
    std::string name;
    std::string address;
    std::string city;
    while (!in.atEnd()) {
        // An entry that lies whole in the block is read in place; any other item by item.
        if (in.itemsInBlock(items)) {
            if (!add(items[0], items[1], items[2])) {
                return std::nullopt;
            }
            continue;
        }
        in.readItem(name);
        in.readItem(address);
        in.readItem(city);
        for (int read = 3; read < kItemsPerEntry; ++read) {
            in.skipItem();
        }
        if (!add(name, address, city)) {
            return std::nullopt;
        }
    }
    return clients;
}

}  // namespace billing::reports
