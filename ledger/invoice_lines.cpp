#include "ledger/invoice_lines.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "dos/basic.h"
#include "dos/error.h"
#include "dos/filesystem.h"
#include "dos/fs_util.h"

namespace ledger {

namespace {

// A record is a form byte and the items: in the short form (the usual one) as below; in the
// fixed form each item at its width in BILLING.TMP (the lines the extraction writes); in the
// coded form the same, but the four charges and the date as the two-byte codes of their
// texts (where the part's sets of them ran out); in the free form each item's length first,
// in one byte, or 255 and the length in eight. With kWithPlace in the form byte the client's
// address and city follow the date, or the short form's code (the client's first job in its
// part, or one where they changed).
constexpr char kFixedForm = 0;
constexpr char kFreeForm = 1;
constexpr char kCodedForm = 2;
constexpr char kFormBits = 3;
constexpr char kWithPlace = 4;
// In the short form the destination and the reference without their trailing blanks, each
// after its length in one byte, and the charges and the date together as the two-byte code of
// their forty bytes.
constexpr char kShortForm = 3;
// The coded items: the charges and the date, 8 bytes each.
constexpr std::size_t kFirstCoded = 2;
constexpr std::size_t kCoded = 5;
constexpr unsigned char kLongItem = 255;
// The widths of the items as a record keeps them: the destination, the reference, the four
// charges, the date; then the address and the city.
constexpr std::array<std::size_t, 9> kWidths = {
    kBillingEntryWidths[3], kBillingEntryWidths[4], kBillingEntryWidths[5],
    kBillingEntryWidths[6], kBillingEntryWidths[7], kBillingEntryWidths[8],
    kBillingEntryWidths[9], kBillingEntryWidths[1], kBillingEntryWidths[2]};
static_assert(kWidths[2] == 8 && kWidths[3] == 8 && kWidths[4] == 8 && kWidths[5] == 8 &&
              kWidths[6] == 8);       // the coded items, each a text of 8 bytes
constexpr std::size_t kJobItems = 7;  // before the address and the city
constexpr std::size_t kLongestFixed = [] {
    std::size_t n = 1;
    for (const std::size_t w : kWidths) {
        n += w;
    }
    return n;
}();
constexpr std::size_t kPlaceBytes = kWidths[7] + kWidths[8];

// The n bytes at p and blanks after them up to width (at most 32), at to (room for 32):
// avail is how many bytes may be read from p.
inline void copyPadded(char* to, const char* p, std::size_t n, std::size_t width,
                       std::size_t avail) {
#if defined(__x86_64__)
    constexpr std::size_t kChunk = 16;
    const auto blend = [n](const char* from, char* out, std::size_t at) {
        // The bytes before n from the text, the others blanks.
        const __m128i places =
            _mm_add_epi8(_mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                         _mm_set1_epi8(static_cast<char>(at)));
        const __m128i text = _mm_cmplt_epi8(places, _mm_set1_epi8(static_cast<char>(n)));
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(out + at),
            _mm_or_si128(_mm_and_si128(text, bytes), _mm_andnot_si128(text, _mm_set1_epi8(' '))));
    };
    if (width <= kChunk && avail >= kChunk) {
        blend(p, to, 0);
        return;
    }
    if (width <= 2 * kChunk && avail >= 2 * kChunk) {
        blend(p, to, 0);
        blend(p, to, kChunk);
        return;
    }
#else
    (void)avail;
#endif
    std::memcpy(to, p, n);
    std::memset(to + n, ' ', width - n);
}

// Whether two texts are the same; those of 30 bytes (the client's address and city, met on
// every line) compared in place.
inline bool sameText(std::string_view a, std::string_view b) {
    constexpr std::size_t kUsual = 30;
    if (a.size() != b.size()) {
        return false;
    }
    if (a.size() != kUsual) {
        return a == b;
    }
    // Four words, the last two overlapping.
    std::uint64_t x[4], y[4];
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t at = std::min(i * sizeof x[0], kUsual - sizeof x[0]);
        std::memcpy(&x[i], a.data() + at, sizeof x[i]);
        std::memcpy(&y[i], b.data() + at, sizeof y[i]);
    }
    return ((x[0] ^ y[0]) | (x[1] ^ y[1]) | (x[2] ^ y[2]) | (x[3] ^ y[3])) == 0;
}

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

// Texts of kWords times eight bytes, each to a code of two bytes: an office bills the same
// few amounts on the same few days, so a run meets a few hundred sets of a job's four charges
// and date (a job keeps one code of five words in place of forty bytes, and its invoice line
// looks their sums up once), and where those codes run out, a few hundred of each text alone
// (a code of one word each). Open addressing over at least twice as many slots as codes; the
// slots start few and double as they fill, so that a small table stays in the caches.
template <std::size_t kWords>
class InvoiceLines::TextCodes {
  public:
    using Key = std::array<std::uint64_t, kWords>;

    // The code of the key; false when the codes are all taken.
    bool code(const Key& key, std::uint16_t& out) {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t s = slotOf(key);; s = (s + 1) & mask) {
            const std::uint16_t held = slots_[s];
            if (held == 0) {
                // Codes 0 to 65534 (a slot holds the code + 1).
                if (keys_.size() >= kMostCodes) {
                    return false;
                }
                keys_.push_back(key);
                out = static_cast<std::uint16_t>(keys_.size() - 1);
                slots_[s] = static_cast<std::uint16_t>(out + 1);
                if (2 * keys_.size() > slots_.size()) {
                    grow();
                }
                return true;
            }
            if (keys_[held - 1u] == key) {
                out = static_cast<std::uint16_t>(held - 1u);
                return true;
            }
        }
    }
    // The text of the code's word i.
    std::string_view text(std::uint16_t code, std::size_t i = 0) const {
        return {reinterpret_cast<const char*>(&keys_[code][i]), sizeof(std::uint64_t)};
    }

  private:
    static constexpr std::size_t kMostCodes = 65535;
    // The slot where a key's search starts: from the high bits of its mixed words.
    std::size_t slotOf(const Key& key) const {
        std::uint64_t mixed = 0;
        for (const std::uint64_t word : key) {
            mixed = (mixed ^ word) * 0x9E3779B97F4A7C15ULL;
            mixed ^= mixed >> 29;
        }
        return static_cast<std::size_t>((mixed * 0xBF58476D1CE4E5B9ULL) >> (64 - slotBits_));
    }
    void grow() {
        ++slotBits_;
        slots_.assign(std::size_t{1} << slotBits_, 0);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t code = 0; code < keys_.size(); ++code) {
            std::size_t s = slotOf(keys_[code]);
            while (slots_[s] != 0) {
                s = (s + 1) & mask;
            }
            slots_[s] = static_cast<std::uint16_t>(code + 1);
        }
    }
    int slotBits_ = 10;
    std::vector<Key> keys_;
    std::vector<std::uint16_t> slots_ = std::vector<std::uint16_t>(std::size_t{1} << slotBits_);
};

// Bytes appended at the end without being cleared first.
class InvoiceLines::Bytes {
  public:
    // n more bytes at the end, to be written: where they start.
    char* extend(std::size_t n) {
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
    // The last n bytes extended are not needed after all.
    void giveBack(std::size_t n) { size_ -= n; }
    std::string_view view() const { return {data_.get(), size_}; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear() { size_ = 0; }

  private:
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

struct InvoiceLines::Part::Client {
    Bytes held;                     // records not yet in the scratch file
    std::vector<Segment> segments;  // the client's blocks in the scratch file, in order
    bool met = false;               // a job of the client was added
    std::string address, city;      // of its last job
};

InvoiceLines::InvoiceLines(int jobsPerSheet, std::size_t memoryBudget)
    : jobsPerSheet_(jobsPerSheet),
      budget_(memoryBudget),
      beside_(dos::files().resolve(kBillingTmp)),
      drive_(dos::files().driveOf(kBillingTmp)) {
    divide(1);
}

InvoiceLines::~InvoiceLines() = default;

void InvoiceLines::divide(std::size_t count) {
    count = std::max<std::size_t>(count, 1);
    parts_.clear();
    for (std::size_t i = 0; i < count; ++i) {
        parts_.push_back(
            std::unique_ptr<Part>(new Part(*this, std::max<std::size_t>(budget_ / count, 1))));
    }
    joined_ = false;
    pieceStarts_.clear();
    pieces_.clear();
}

void InvoiceLines::join(const std::vector<std::vector<std::uint32_t>>& places,
                        std::size_t clients) {
    pieceStarts_.assign(clients + 1, 0);
    const std::size_t parts = std::min(places.size(), parts_.size());
    for (std::size_t p = 0; p < parts; ++p) {
        for (const std::uint32_t place : places[p]) {
            ++pieceStarts_[place + 1];
        }
    }
    for (std::size_t c = 0; c < clients; ++c) {
        pieceStarts_[c + 1] += pieceStarts_[c];
    }
    pieces_.assign(pieceStarts_[clients], Piece{0, 0});
    std::vector<std::uint32_t> filled(pieceStarts_.begin(), pieceStarts_.end() - 1);
    for (std::size_t p = 0; p < parts; ++p) {
        for (std::size_t local = 0; local < places[p].size(); ++local) {
            pieces_[filled[places[p][local]]++] =
                Piece{static_cast<std::uint32_t>(p), static_cast<std::uint32_t>(local)};
        }
    }
    joined_ = true;
}

bool InvoiceLines::piece(std::size_t client, std::size_t i, Piece& out) const {
    if (!joined_) {
        // Gathered on one thread: the run's places are the part's.
        if (i > 0 || client >= parts_[0]->clients_.size()) {
            return false;
        }
        out = Piece{0, static_cast<std::uint32_t>(client)};
        return true;
    }
    if (client + 1 >= pieceStarts_.size() || i >= pieceStarts_[client + 1] - pieceStarts_[client]) {
        return false;
    }
    out = pieces_[pieceStarts_[client] + i];
    return true;
}

bool InvoiceLines::spilled() const {
    return std::any_of(parts_.begin(), parts_.end(),
                       [](const std::unique_ptr<Part>& p) { return p->spilledBytes_ > 0; });
}

// ---- Part ----

bool InvoiceLines::Part::openScratch() {
    if (scratch_.valid()) {
        return true;
    }
    const std::filesystem::path dir = lines_.beside_.parent_path();
    int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
        // A file system without unnamed files: a named one, unlinked at once (a kill in
        // between leaves a temporary that the next start removes).
        dos::fsutil::Temporary named;
        if (dos::fsutil::createTemporaryBeside(lines_.beside_, named, ".tmp", 0600) != 0) {
            return false;
        }
        ::unlink(named.path.c_str());
        fd = named.fd.release();
    }
    scratch_ = dos::fsutil::Fd(fd);
    return true;
}

InvoiceLines::Part::Part(InvoiceLines& lines, std::size_t memoryBudget)
    : lines_(lines), budget_(memoryBudget), chargeSets_(std::make_unique<ChargeSets>()) {}

InvoiceLines::Part::~Part() = default;

void InvoiceLines::Part::add(std::size_t client, const BillingEntryView& e) {
    if (client >= clients_.size()) {
        clients_.resize(client + 1);
    }
    Client& c = clients_[client];
    const bool withPlace =
        !c.met || !sameText(e.ClientAddress, c.address) || !sameText(e.ClientCity, c.city);
    if (withPlace) {
        c.met = true;
        c.address.assign(e.ClientAddress);
        c.city.assign(e.ClientCity);
    }
    const std::string_view items[] = {e.DestName,      e.RefJob,        e.AirlineCharge,
                                      e.CourierCharge, e.AgentCharge,   e.TotalCharge,
                                      e.JobDate,       e.ClientAddress, e.ClientCity};
    const std::size_t count = withPlace ? std::size(items) : kJobItems;
    const char place = withPlace ? kWithPlace : 0;
    bool fixed = true;
    for (std::size_t i = 0; i < count; ++i) {
        fixed &= items[i].size() == kWidths[i];
    }
    std::uint16_t set = 0;
    if (fixed) {
        static_assert(ChargeSets::Key{}.size() == kCoded);
        ChargeSets::Key texts;
        for (std::size_t i = 0; i < kCoded; ++i) {
            std::memcpy(&texts[i], items[kFirstCoded + i].data(), sizeof texts[i]);
        }
        if (chargeSets_->code(texts, set)) {
            const std::size_t dest = dos::basic::rtrimmedLength(e.DestName);
            const std::size_t ref = dos::basic::rtrimmedLength(e.RefJob);
            // Room for the items whole, copied whole at their widths (a copy of a fixed size
            // is a few moves); what their blanks took is given back.
            const std::size_t room =
                1 + 1 + kWidths[0] + 1 + kWidths[1] + sizeof set + (withPlace ? kPlaceBytes : 0);
            const std::size_t bytes = room - (kWidths[0] - dest) - (kWidths[1] - ref);
            char* out = c.held.extend(room);
            *out++ = static_cast<char>(kShortForm | place);
            *out++ = static_cast<char>(dest);
            std::memcpy(out, e.DestName.data(), kWidths[0]);
            out += dest;
            *out++ = static_cast<char>(ref);
            std::memcpy(out, e.RefJob.data(), kWidths[1]);
            out += ref;
            std::memcpy(out, &set, sizeof set);
            out += sizeof set;
            if (withPlace) {
                std::memcpy(out, e.ClientAddress.data(), kWidths[7]);
                std::memcpy(out + kWidths[7], e.ClientCity.data(), kWidths[8]);
            }
            c.held.giveBack(room - bytes);
            heldBytes_ += bytes;
            if (heldBytes_ > budget_ && !scratchFailed_) {
                spill();
            }
            return;
        }
    }
    // The sets' codes are all taken (or the items are not at their widths): each charge and
    // the date coded on its own where it can be.
    if (fixed && !shortTexts_) {
        shortTexts_ = std::make_unique<ShortTexts>();
    }
    std::uint16_t codes[kCoded];
    bool coded = fixed;
    for (std::size_t i = 0; coded && i < kCoded; ++i) {
        ShortTexts::Key text;
        std::memcpy(text.data(), items[kFirstCoded + i].data(), sizeof text);
        coded = shortTexts_->code(text, codes[i]);
    }
    if (coded) {
        const std::size_t bytes = (withPlace ? kLongestFixed : kLongestFixed - kPlaceBytes) -
                                  kCoded * (kWidths[kFirstCoded] - sizeof(std::uint16_t));
        char* out = c.held.extend(bytes);
        *out++ = static_cast<char>(kCodedForm | place);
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
        const std::size_t bytes = withPlace ? kLongestFixed : kLongestFixed - kPlaceBytes;
        char* out = c.held.extend(bytes);
        *out++ = static_cast<char>(kFixedForm | place);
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
        *out++ = static_cast<char>(kFreeForm | place);
        for (std::size_t i = 0; i < count; ++i) {
            out = putFreeItem(out, items[i]);
        }
        heldBytes_ += bytes;
    }
    if (heldBytes_ > budget_ && !scratchFailed_) {
        spill();
    }
}

void InvoiceLines::Part::spill() {
    if (!openScratch()) {
        scratchFailed_ = true;  // everything stays in memory (and no other is tried)
        return;
    }
    // Written whole, in one write, before anything is dropped: a failed write (a full disk)
    // keeps the bytes in memory, and what it left in the file is never read.
    std::vector<iovec> blocks;
    std::uint64_t bytes = 0;
    for (const Client& c : clients_) {
        if (!c.held.empty()) {
            blocks.push_back(iovec{const_cast<char*>(c.held.view().data()), c.held.size()});
            bytes += c.held.size();
        }
    }
    const std::uint64_t start = scratchEnd_;
    if (dos::fsutil::pwritevAll(scratch_.get(), blocks, start) != 0) {
        scratchFailed_ = true;
        return;
    }
    scratchEnd_ += bytes;
    std::uint64_t at = start;
    for (Client& c : clients_) {
        if (!c.held.empty()) {
            c.segments.push_back(Segment{at, c.held.size()});
            at += c.held.size();
            c.held.clear();
        }
    }
    spilledBytes_ += bytes;
    heldBytes_ = 0;
}

// ---- Cursor ----

InvoiceLines::Cursor::Cursor(const InvoiceLines& lines, std::size_t client)
    : lines_(lines), client_(client) {}

bool InvoiceLines::Cursor::load() {
    for (;;) {
        if (part_ != nullptr) {
            const Part::Client& c = part_->clients_[local_];
            if (segment_ < c.segments.size()) {
                const Segment& s = c.segments[segment_++];
                if (buffer_.size() < s.length) {
                    buffer_.resize(s.length);
                }
                std::size_t got = 0;
                int err = dos::fsutil::preadAll(part_->scratch_.get(), buffer_.data(), s.length,
                                                s.offset, got);
                if (err == 0 && got < s.length) {
                    err = EIO;  // the scratch file is shorter than what was written to it
                }
                if (err != 0) {
                    dos::fsutil::throwErrno(err, std::string(kBillingTmp), lines_.drive_);
                }
                rest_ = std::string_view(buffer_.data(), s.length);
                return true;
            }
            if (!heldDone_) {
                heldDone_ = true;
                rest_ = c.held.view();
                return true;
            }
        }
        // The client's jobs of the next part.
        Piece p{};
        if (!lines_.piece(client_, piece_, p)) {
            return false;
        }
        ++piece_;
        part_ = lines_.parts_[p.part].get();
        partIndex_ = p.part;
        local_ = p.local;
        segment_ = 0;
        heldDone_ = false;
    }
}

bool InvoiceLines::Cursor::next(BillingEntryView& e) {
    while (rest_.empty()) {
        if (!load()) {
            return false;
        }
    }
    const bool sheetBegins = untilSheet_ == 0;
    untilSheet_ = (sheetBegins ? lines_.jobsPerSheet_ : untilSheet_) - 1;
    const char form = static_cast<char>(rest_[0] & kFormBits);
    const bool withPlace = (rest_[0] & kWithPlace) != 0;
    std::string_view address, city;
    chargeSet_ = 0;
    if (form == kShortForm) {
        // The destination and the reference with their blanks again, the set's texts.
        const char* p = rest_.data() + 1;
        const char* const end = rest_.data() + rest_.size();
        const auto padded = [&p, end](char* to, std::size_t width) {
            const std::size_t n = static_cast<unsigned char>(*p++);
            copyPadded(to, p, n, width, static_cast<std::size_t>(end - p));
            p += n;
            return std::string_view(to, width);
        };
        e.DestName = padded(dest_, kWidths[0]);
        e.RefJob = padded(ref_, kWidths[1]);
        std::uint16_t set = 0;
        std::memcpy(&set, p, sizeof set);
        p += sizeof set;
        const ChargeSets& sets = *part_->chargeSets_;
        e.AirlineCharge = sets.text(set, 0);
        e.CourierCharge = sets.text(set, 1);
        e.AgentCharge = sets.text(set, 2);
        e.TotalCharge = sets.text(set, 3);
        e.JobDate = sets.text(set, 4);
        chargeSet_ = (static_cast<std::uint32_t>(partIndex_) << 16 | set) + 1;
        if (withPlace) {
            address = std::string_view(p, kWidths[7]);
            city = std::string_view(p + kWidths[7], kWidths[8]);
            p += kPlaceBytes;
        }
        rest_.remove_prefix(static_cast<std::size_t>(p - rest_.data()));
    } else if (form == kCodedForm || form == kFixedForm) {
        // Each item at its width, one after the other; in the coded form the charges and the
        // date as their codes.
        const bool coded = form == kCodedForm;
        const char* p = rest_.data() + 1;
        const auto take = [&p](std::size_t width) {
            const std::string_view item(p, width);
            p += width;
            return item;
        };
        const ShortTexts* const texts = part_->shortTexts_.get();  // there in the coded form
        const auto takeShort = [&p, &take, texts, coded](std::size_t width) {
            if (!coded) {
                return take(width);
            }
            std::uint16_t code = 0;
            std::memcpy(&code, p, sizeof code);
            p += sizeof code;
            return texts->text(code);
        };
        e.DestName = take(kWidths[0]);
        e.RefJob = take(kWidths[1]);
        e.AirlineCharge = takeShort(kWidths[2]);
        e.CourierCharge = takeShort(kWidths[3]);
        e.AgentCharge = takeShort(kWidths[4]);
        e.TotalCharge = takeShort(kWidths[5]);
        e.JobDate = takeShort(kWidths[6]);
        if (withPlace) {
            address = take(kWidths[7]);
            city = take(kWidths[8]);
        }
        rest_.remove_prefix(static_cast<std::size_t>(p - rest_.data()));
    } else {
        rest_.remove_prefix(1);
        std::string_view* const items[] = {&e.DestName,      &e.RefJob,      &e.AirlineCharge,
                                           &e.CourierCharge, &e.AgentCharge, &e.TotalCharge,
                                           &e.JobDate,       &address,       &city};
        const std::size_t count = withPlace ? std::size(items) : kJobItems;
        for (std::size_t i = 0; i < count; ++i) {
            *items[i] = takeFreeItem(rest_);
        }
    }
    if (withPlace) {
        // Kept here: the block they are in may be read over before a sheet needs them.
        address_.assign(address);
        city_.assign(city);
    }
    if (sheetBegins) {
        e.ClientAddress = address_;
        e.ClientCity = city_;
    } else {
        // Each on its own: one read back from the other's fresh store would stall.
        e.ClientAddress = {};
        e.ClientCity = {};
    }
    e.ClientName = {};
    e.JobNumber = 0;
    return true;
}

}  // namespace ledger
