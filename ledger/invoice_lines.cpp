#include "ledger/invoice_lines.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "dos/error.h"
#include "dos/filesystem.h"

namespace ledger {

namespace {

// A record is a form byte and the items: in the fixed form, each item at its width in
// BILLING.TMP (the lines the extraction writes); in the coded form the same, but the four
// charges and the date as the two-byte codes of their texts; in the free form each item's
// length first, in one byte, or 255 and the length in eight.
constexpr char kFixedForm = 0;
constexpr char kFreeForm = 1;
constexpr char kCodedForm = 2;
// The coded items: the charges and the date, 8 bytes each.
constexpr std::size_t kFirstCoded = 2;
constexpr std::size_t kCoded = 5;
constexpr unsigned char kLongItem = 255;
// The widths of the items as a record keeps them: the destination, the reference, the four
// charges, the date; then the address and the city where a sheet begins.
constexpr std::array<std::size_t, 9> kWidths = {
    kBillingEntryWidths[3], kBillingEntryWidths[4], kBillingEntryWidths[5],
    kBillingEntryWidths[6], kBillingEntryWidths[7], kBillingEntryWidths[8],
    kBillingEntryWidths[9], kBillingEntryWidths[1], kBillingEntryWidths[2]};
static_assert(kWidths[2] == 8 && kWidths[3] == 8 && kWidths[4] == 8 && kWidths[5] == 8 &&
              kWidths[6] == 8);  // the coded items, each a text of 8 bytes
constexpr std::size_t kLongestFixed = [] {
    std::size_t n = 1;
    for (const std::size_t w : kWidths) {
        n += w;
    }
    return n;
}();

// The bytes an item of a free-form record takes.
std::size_t freeItemBytes(std::string_view item) {
    return item.size() < kLongItem ? 1 + item.size() : 1 + sizeof(std::uint64_t) + item.size();
}

char* putFreeItem(char* out, std::string_view item) {
    if (item.size() < kLongItem) {
        *out++ = static_cast<char>(item.size());
    } else {
        *out++ = static_cast<char>(kLongItem);
        const std::uint64_t n = item.size();
        std::memcpy(out, &n, sizeof n);
        out += sizeof n;
    }
    if (!item.empty()) {
        std::memcpy(out, item.data(), item.size());
    }
    return out + item.size();
}

// The next item of a free-form record; the bytes are the gatherer's own, so they are whole.
std::string_view takeFreeItem(std::string_view& rest) {
    std::size_t n = static_cast<unsigned char>(rest[0]);
    std::size_t at = 1;
    if (n == kLongItem) {
        std::uint64_t wide = 0;
        std::memcpy(&wide, rest.data() + 1, sizeof wide);
        n = static_cast<std::size_t>(wide);
        at += sizeof wide;
    }
    const std::string_view item = rest.substr(at, n);
    rest.remove_prefix(at + n);
    return item;
}

}  // namespace

bool InvoiceLines::ShortTexts::code(const char* p, std::uint16_t& out) {
    std::uint64_t key = 0;
    std::memcpy(&key, p, sizeof key);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t s = (key * 0x9E3779B97F4A7C15ULL) >> (64 - kSlotBits);; s = (s + 1) & mask) {
        const std::uint16_t held = slots_[s];
        if (held == 0) {
            // Codes 0 to 65534 (a slot holds the code + 1), in at most half the slots.
            if (texts_.size() >= 65535) {
                return false;
            }
            texts_.push_back(key);
            out = static_cast<std::uint16_t>(texts_.size() - 1);
            slots_[s] = static_cast<std::uint16_t>(out + 1);
            return true;
        }
        if (texts_[held - 1u] == key) {
            out = static_cast<std::uint16_t>(held - 1u);
            return true;
        }
    }
}

char* InvoiceLines::Bytes::extend(std::size_t n) {
    if (capacity_ - size_ < n) {
        const std::size_t capacity = std::max({2 * capacity_, size_ + n, std::size_t{256}});
        std::unique_ptr<char[]> grown = std::make_unique_for_overwrite<char[]>(capacity);
        if (size_ > 0) {
            std::memcpy(grown.get(), data_.get(), size_);
        }
        data_ = std::move(grown);
        capacity_ = capacity;
    }
    char* at = data_.get() + size_;
    size_ += n;
    return at;
}

InvoiceLines::InvoiceLines(int jobsPerSheet, std::size_t memoryBudget)
    : jobsPerSheet_(jobsPerSheet),
      budget_(memoryBudget),
      drive_(dos::files().driveOf(kBillingTmp)) {}

void InvoiceLines::add(std::size_t client, const BillingEntryView& e) {
    if (client >= clients_.size()) {
        clients_.resize(client + 1);
    }
    Client& c = clients_[client];
    const bool sheetBegins = c.untilSheet == 0;
    c.untilSheet = (sheetBegins ? jobsPerSheet_ : c.untilSheet) - 1;
    const std::string_view items[] = {e.DestName,      e.RefJob,        e.AirlineCharge,
                                      e.CourierCharge, e.AgentCharge,   e.TotalCharge,
                                      e.JobDate,       e.ClientAddress, e.ClientCity};
    const std::size_t count = sheetBegins ? std::size(items) : std::size(items) - 2;
    bool fixed = true;
    for (std::size_t i = 0; i < count; ++i) {
        fixed &= items[i].size() == kWidths[i];
    }
    std::uint16_t codes[kCoded];
    bool coded = fixed;
    for (std::size_t i = 0; coded && i < kCoded; ++i) {
        coded = shortTexts_.code(items[kFirstCoded + i].data(), codes[i]);
    }
    if (coded) {
        const std::size_t bytes =
            (sheetBegins ? kLongestFixed : kLongestFixed - kWidths[7] - kWidths[8]) -
            kCoded * (kWidths[kFirstCoded] - sizeof(std::uint16_t));
        char* out = c.held.extend(bytes);
        *out++ = kCodedForm;
        for (std::size_t i = 0; i < count; ++i) {
            if (i >= kFirstCoded && i < kFirstCoded + kCoded) {
                std::memcpy(out, &codes[i - kFirstCoded], sizeof(std::uint16_t));
                out += sizeof(std::uint16_t);
            } else {
                std::memcpy(out, items[i].data(), kWidths[i]);
                out += kWidths[i];
            }
        }
        heldBytes_ += bytes;
    } else if (fixed) {
        const std::size_t bytes =
            sheetBegins ? kLongestFixed : kLongestFixed - kWidths[7] - kWidths[8];
        char* out = c.held.extend(bytes);
        *out++ = kFixedForm;
        for (std::size_t i = 0; i < count; ++i) {
            std::memcpy(out, items[i].data(), kWidths[i]);
            out += kWidths[i];
        }
        heldBytes_ += bytes;
    } else {
        std::size_t bytes = 1;
        for (std::size_t i = 0; i < count; ++i) {
            bytes += freeItemBytes(items[i]);
        }
        char* out = c.held.extend(bytes);
        *out++ = kFreeForm;
        for (std::size_t i = 0; i < count; ++i) {
            out = putFreeItem(out, items[i]);
        }
        heldBytes_ += bytes;
    }
    if (heldBytes_ > budget_ && !scratchFailed_) {
        spill();
    }
}

bool InvoiceLines::openScratch() {
    const std::filesystem::path tmp = dos::files().resolve(kBillingTmp);
    int fd = ::open(tmp.parent_path().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
        // A file system without unnamed files: a named one, unlinked at once (a kill in
        // between leaves a temporary that the next start removes).
        dos::fsutil::Temporary named;
        if (dos::fsutil::createTemporaryBeside(tmp, named, ".tmp", 0600) != 0) {
            return false;
        }
        ::unlink(named.path.c_str());
        fd = named.fd.release();
    }
    scratch_ = dos::fsutil::Fd(fd);
    return true;
}

void InvoiceLines::spill() {
    if (!scratch_.valid() && !openScratch()) {
        scratchFailed_ = true;  // everything stays in memory
        return;
    }
    // Written whole before anything is dropped: a failed write (a full disk) keeps the bytes
    // in memory, and what it left in the file beyond the last whole spill is never read.
    std::uint64_t end = spilledBytes_;
    std::vector<Segment> added;
    added.reserve(clients_.size());
    for (const Client& c : clients_) {
        if (c.held.empty()) {
            added.push_back(Segment{end, 0});
            continue;
        }
        if (dos::fsutil::pwriteAll(scratch_.get(), c.held.view().data(), c.held.size(), end) != 0) {
            scratchFailed_ = true;
            scratch_.close();
            return;
        }
        added.push_back(Segment{end, c.held.size()});
        end += c.held.size();
    }
    for (std::size_t i = 0; i < clients_.size(); ++i) {
        Client& c = clients_[i];
        if (added[i].length > 0) {
            c.segments.push_back(added[i]);
            c.held.clear();
        }
    }
    spilledBytes_ = end;
    heldBytes_ = 0;
}

InvoiceLines::Cursor::Cursor(InvoiceLines& lines, std::size_t client)
    : lines_(lines), client_(client) {}

bool InvoiceLines::Cursor::load() {
    if (client_ >= lines_.clients_.size()) {
        return false;
    }
    const Client& c = lines_.clients_[client_];
    if (segment_ < c.segments.size()) {
        const Segment& s = c.segments[segment_++];
        std::string& buffer = lines_.readBuffer_;
        if (buffer.size() < s.length) {
            buffer.resize(s.length);
        }
        std::size_t got = 0;
        while (got < s.length) {
            const ssize_t n = ::pread(lines_.scratch_.get(), buffer.data() + got, s.length - got,
                                      static_cast<off_t>(s.offset + got));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                dos::fsutil::throwErrno(n < 0 ? errno : EIO, std::string(kBillingTmp),
                                        lines_.drive_);
            }
            got += static_cast<std::size_t>(n);
        }
        rest_ = std::string_view(buffer.data(), s.length);
        return true;
    }
    if (!heldDone_) {
        heldDone_ = true;
        rest_ = c.held.view();
        return true;
    }
    return false;
}

bool InvoiceLines::Cursor::next(BillingEntryView& e) {
    while (rest_.empty()) {
        if (!load()) {
            return false;
        }
    }
    const bool sheetBegins = untilSheet_ == 0;
    untilSheet_ = (sheetBegins ? lines_.jobsPerSheet_ : untilSheet_) - 1;
    if (rest_[0] == kCodedForm || rest_[0] == kFixedForm) {
        // Each item at its width, one after the other; in the coded form the charges and the
        // date as their codes.
        const bool coded = rest_[0] == kCodedForm;
        const char* p = rest_.data() + 1;
        const auto take = [&p](std::size_t width) {
            const std::string_view item(p, width);
            p += width;
            return item;
        };
        const auto takeShort = [&p, &take, coded, this](std::size_t width) {
            if (!coded) {
                return take(width);
            }
            std::uint16_t code = 0;
            std::memcpy(&code, p, sizeof code);
            p += sizeof code;
            return lines_.shortTexts_.text(code);
        };
        e.DestName = take(kWidths[0]);
        e.RefJob = take(kWidths[1]);
        e.AirlineCharge = takeShort(kWidths[2]);
        e.CourierCharge = takeShort(kWidths[3]);
        e.AgentCharge = takeShort(kWidths[4]);
        e.TotalCharge = takeShort(kWidths[5]);
        e.JobDate = takeShort(kWidths[6]);
        if (sheetBegins) {
            e.ClientAddress = take(kWidths[7]);
            e.ClientCity = take(kWidths[8]);
        } else {
            e.ClientAddress = e.ClientCity = {};
        }
        rest_.remove_prefix(static_cast<std::size_t>(p - rest_.data()));
    } else {
        rest_.remove_prefix(1);
        std::string_view* const items[] = {&e.DestName,      &e.RefJob,        &e.AirlineCharge,
                                           &e.CourierCharge, &e.AgentCharge,   &e.TotalCharge,
                                           &e.JobDate,       &e.ClientAddress, &e.ClientCity};
        const std::size_t count = sheetBegins ? std::size(items) : std::size(items) - 2;
        for (std::size_t i = 0; i < std::size(items); ++i) {
            *items[i] = i < count ? takeFreeItem(rest_) : std::string_view();
        }
    }
    e.ClientName = {};
    e.JobNumber = 0;
    return true;
}

}  // namespace ledger
