#include "ledger/work_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

#include "dos/error.h"
#include "dos/faults.h"
#include "dos/filesystem.h"
#include "dos/fs_util.h"
#include "dos/textfile.h"
#include "ledger/line_stops.h"

namespace ledger {

namespace {

constexpr const std::array<std::size_t, 10>& kEntryWidths = kBillingEntryWidths;
constexpr std::int32_t kLargestInvoiceNumber = 99'999'999;

char driveOfName(std::string_view dosName) {
    return dos::files().driveOf(dosName);
}

}  // namespace

void writeBillingEntry(std::string& out, const BillingEntry& e) {
    for (const std::string* item :
         {&e.ClientName, &e.ClientAddress, &e.ClientCity, &e.DestName, &e.RefJob, &e.AirlineCharge,
          &e.CourierCharge, &e.AgentCharge, &e.TotalCharge, &e.JobDate}) {
        appendTextItem(out, *item);
        out += ',';
    }
    appendWholeNumber(out, e.JobNumber);
    out += "\r\n";
}

void writeBillingEntry(std::string& out, const core::JobRecord& job, std::string_view jobFileName,
                       int jobNumber) {
    const core::JobRecord::Bytes bytes = job.toBytes();
    writeBillingEntry(out, bytes, jobFileName, jobNumber);
}

namespace {

using core::JobRecord;
using core::layout::fieldOffset;

struct Field {
    std::size_t offset;
    std::size_t width;
};

// The job record's fields of a BillingEntry, in item order.
constexpr Field kJobItems[] = {
    {fieldOffset<JobRecord>(0), 30},  {fieldOffset<JobRecord>(1), 30},
    {fieldOffset<JobRecord>(2), 30},  {fieldOffset<JobRecord>(3), 30},
    {fieldOffset<JobRecord>(12), 13}, {fieldOffset<JobRecord>(16), 8},
    {fieldOffset<JobRecord>(17), 8},  {fieldOffset<JobRecord>(18), 8},
    {fieldOffset<JobRecord>(19), 8},
};

}  // namespace

// Whether the texts of a job that a BillingEntry takes hold a byte below 32 (perhaps a line
// end): the three runs of fields (names and addresses, the reference, the charges) looked at
// sixteen bytes at a time in the record itself, the last chunk of a run reaching back into it
// or into the field before (a byte there only sends the line the slow way).
bool jobTextsHoldControlBytes(const std::uint8_t* job) {
    using Bytes = unsigned char __attribute__((vector_size(16)));
    using Flags = signed char __attribute__((vector_size(16)));
    constexpr std::size_t kChunk = sizeof(Bytes);
    static_assert(kJobItems[4].offset + kJobItems[4].width >= kChunk);
    Flags low = {};
    const auto run = [&](std::size_t from, std::size_t to) {
        for (std::size_t at = from; at + kChunk < to; at += kChunk) {
            Bytes w;
            std::memcpy(&w, job + at, kChunk);
            low |= w < 32;
        }
        Bytes w;
        std::memcpy(&w, job + to - kChunk, kChunk);
        low |= w < 32;
    };
    run(kJobItems[0].offset, kJobItems[3].offset + kJobItems[3].width);
    run(kJobItems[4].offset, kJobItems[4].offset + kJobItems[4].width);
    run(kJobItems[5].offset, kJobItems[8].offset + kJobItems[8].width);
    std::uint64_t halves[2];
    std::memcpy(halves, &low, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}
static_assert(kJobItems[1].offset == kJobItems[0].offset + 30 &&
              kJobItems[2].offset == kJobItems[1].offset + 30 &&
              kJobItems[3].offset == kJobItems[2].offset + 30 &&
              kJobItems[6].offset == kJobItems[5].offset + 8 &&
              kJobItems[7].offset == kJobItems[6].offset + 8 &&
              kJobItems[8].offset == kJobItems[7].offset + 8);

namespace {

// A text item of the job record, quoted and followed by its comma, at p; returns the end. The
// width is known here, so the copy is a few moves.
template <std::size_t I>
char* quotedJobItem(char* p, const std::uint8_t* job) {
    constexpr Field f = kJobItems[I];
    p[0] = '"';
    std::memcpy(p + 1, job + f.offset, f.width);
    p[f.width + 1] = '"';
    p[f.width + 2] = ',';
    return p + f.width + 3;
}

constexpr std::size_t longestJobLine() {
    std::size_t n = 8 + 3 + 11 + 2;  // the date, the job number, CR LF
    for (const Field& f : kJobItems) {
        n += f.width + 3;
    }
    return n;
}
static_assert(longestJobLine() <= kBillingEntryRoom);

template <std::size_t... I>
char* quotedJobItems(char* p, const std::uint8_t* job, std::index_sequence<I...>) {
    ((p = quotedJobItem<I>(p, job)), ...);
    return p;
}

}  // namespace

char* writeBillingEntry(char* const line, std::span<const std::uint8_t, JobRecord::kSize> job,
                        std::string_view jobFileName, int jobNumber) {
    char* p = quotedJobItems(line, job.data(), std::make_index_sequence<std::size(kJobItems)>());
    // The job date is the name's first 8 characters, kept to 8 columns.
    char date[8];
    if (jobFileName.size() >= sizeof date) {
        std::memcpy(date, jobFileName.data(), sizeof date);
    } else {
        std::memset(date, ' ', sizeof date);
        std::memcpy(date, jobFileName.data(), jobFileName.size());
    }
    p[0] = '"';
    std::memcpy(p + 1, date, sizeof date);
    p[sizeof date + 1] = '"';
    p[sizeof date + 2] = ',';
    p += sizeof date + 3;
    if (jobTextsHoldControlBytes(job.data()) || holdsControlBytes(date, sizeof date)) {
        blankLineEnds(line, static_cast<std::size_t>(p - line));  // quotes and commas stay
    }
    char digits[16];
    int n = 0;
    long value = jobNumber < 0 ? -static_cast<long>(jobNumber) : jobNumber;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    if (jobNumber < 0) {
        *p++ = '-';
    }
    while (n > 0) {
        *p++ = digits[--n];
    }
    *p++ = '\r';
    *p++ = '\n';
    return p;
}

void writeBillingEntry(std::string& out, std::span<const std::uint8_t, JobRecord::kSize> job,
                       std::string_view jobFileName, int jobNumber) {
    char line[kBillingEntryRoom];
    const char* const end = writeBillingEntry(line, job, jobFileName, jobNumber);
    out.append(line, static_cast<std::size_t>(end - line));
}

namespace {

// The length of a line up to its job number as writeBillingEntry writes it: the ten text
// items with their quotes and commas.
constexpr std::size_t canonicalTextLength() {
    std::size_t n = 0;
    for (std::size_t w : kEntryWidths) {
        n += w + 3;
    }
    return n;
}

// Where each text item of a line as writeBillingEntry writes it starts (after its opening
// quote).
constexpr std::array<std::size_t, 10> canonicalStarts() {
    std::array<std::size_t, 10> starts{};
    std::size_t at = 0;
    for (std::size_t i = 0; i < kEntryWidths.size(); ++i) {
        starts[i] = at + 1;
        at += kEntryWidths[i] + 3;
    }
    return starts;
}
constexpr std::array<std::size_t, 10> kStarts = canonicalStarts();

// The quotes and commas of the ten text items of a line as writeBillingEntry writes it, at
// their places, and which bytes of the line they are (the rest is text).
struct Marks {
    std::array<char, canonicalTextLength()> bytes{};
    std::array<char, canonicalTextLength()> mask{};
};
constexpr Marks canonicalMarks() {
    Marks m;
    for (std::size_t i = 0; i < kStarts.size(); ++i) {
        const std::size_t close = kStarts[i] + kEntryWidths[i];
        for (const std::size_t at : {kStarts[i] - 1, close, close + 1}) {
            m.bytes[at] = at == close + 1 ? ',' : '"';
            m.mask[at] = '\xFF';
        }
    }
    return m;
}
constexpr Marks kMarks = canonicalMarks();

constexpr std::size_t kText = canonicalTextLength();

#if defined(__x86_64__)

// Whether the kText bytes at p hold the marks: sixteen bytes at a time, the last chunk
// reaching back into the one before.
bool marksHoldSse2(const char* p) {
    constexpr std::size_t kChunk = 16;
    constexpr std::size_t kChunks = (kText + kChunk - 1) / kChunk;
    const auto load = [](const char* q) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    };
    const __m128i wrong = [&]<std::size_t... I>(std::index_sequence<I...>) {
        const auto chunk = [&](std::size_t at) {
            const std::size_t from = std::min(at, kText - kChunk);
            return _mm_and_si128(_mm_xor_si128(load(p + from), load(kMarks.bytes.data() + from)),
                                 load(kMarks.mask.data() + from));
        };
        __m128i any = _mm_setzero_si128();
        ((any = _mm_or_si128(any, chunk(I * kChunk))), ...);
        return any;
    }
    (std::make_index_sequence<kChunks>{});
    return _mm_movemask_epi8(_mm_cmpeq_epi8(wrong, _mm_setzero_si128())) == 0xFFFF;
}

// The same thirty-two bytes at a time.
__attribute__((target("avx2"))) bool marksHoldAvx2(const char* p) {
    constexpr std::size_t kChunk = 32;
    static_assert(kText >= kChunk);
    __m256i wrong = _mm256_setzero_si256();
#pragma GCC unroll 8
    for (std::size_t at = 0; at < kText; at += kChunk) {
        const std::size_t from = std::min(at, kText - kChunk);
        const __m256i text = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + from));
        const __m256i marks =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kMarks.bytes.data() + from));
        const __m256i mask =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kMarks.mask.data() + from));
        wrong = _mm256_or_si256(wrong, _mm256_and_si256(_mm256_xor_si256(text, marks), mask));
    }
    return _mm256_testz_si256(wrong, wrong) != 0;
}

using MarksHold = bool (*)(const char*);

MarksHold chooseMarksHold() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? marksHoldAvx2 : marksHoldSse2;
}

const MarksHold kMarksHold = chooseMarksHold();

#endif

// Whether a line is exactly as writeBillingEntry writes it: the quotes and commas of the ten
// text items at their places and the job number of plain digits after them. Every line of a
// run is looked at so: the marks are compared with the widest vectors the processor has.
inline bool isCanonicalEntry(std::string_view line) {
    constexpr std::size_t kDigits = 9;
    if (line.size() <= kText || line.size() > kText + kDigits) {
        return false;
    }
    const char* const p = line.data();
#if defined(__x86_64__)
    if (!kMarksHold(p)) {
        return false;
    }
    // The digits: the last sixteen bytes of the line, whose last ones they are.
    constexpr std::size_t kChunk = 16;
    static_assert(kText >= kChunk && kDigits <= kChunk);
    const __m128i tail =
        _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + line.size() - kChunk)),
                     _mm_set1_epi8('0'));
    const auto digits = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(tail, _mm_set1_epi8(9)), tail)));
    const std::size_t n = line.size() - kText;
    return (digits >> (kChunk - n)) == (1u << n) - 1;
#else
    for (std::size_t i = 0; i < kText; ++i) {
        if (kMarks.mask[i] != 0 && p[i] != kMarks.bytes[i]) {
            return false;
        }
    }
    for (std::size_t i = kText; i < line.size(); ++i) {
        if (p[i] < '0' || p[i] > '9') {
            return false;
        }
    }
    return true;
#endif
}

// The items of a line isCanonicalEntry accepts, read by their places (the result is the one
// ItemCursor gives for such a line).
BillingEntryView canonicalEntry(std::string_view line) {
    const char* const p = line.data();
    const auto item = [p](std::size_t i) {
        return std::string_view(p + kStarts[i], kEntryWidths[i]);
    };
    long long n = 0;
    for (std::size_t i = kText; i < line.size(); ++i) {
        n = n * 10 + (p[i] - '0');
    }
    return BillingEntryView{item(0), item(1), item(2), item(3), item(4), item(5),
                            item(6), item(7), item(8), item(9), n};
}

}  // namespace

BillingEntryView readBillingEntryView(std::string_view line) {
    if (isCanonicalEntry(line)) {
        return canonicalEntry(line);
    }
    std::array<std::string_view, kEntryWidths.size() + 1> items;
    if (splitItems(line, kEntryWidths, items) < items.size()) {
        throw CutEntry{std::string(kBillingTmp)};
    }
    return BillingEntryView{items[0],
                            items[1],
                            items[2],
                            items[3],
                            items[4],
                            items[5],
                            items[6],
                            items[7],
                            items[8],
                            items[9],
                            wholeNumberItem(items[10])};
}

BillingEntry readBillingEntry(std::string_view line) {
    const BillingEntryView v = readBillingEntryView(line);
    BillingEntry e;
    e.ClientName = v.ClientName;
    e.ClientAddress = v.ClientAddress;
    e.ClientCity = v.ClientCity;
    e.DestName = v.DestName;
    e.RefJob = v.RefJob;
    e.AirlineCharge = v.AirlineCharge;
    e.CourierCharge = v.CourierCharge;
    e.AgentCharge = v.AgentCharge;
    e.TotalCharge = v.TotalCharge;
    e.JobDate = v.JobDate;
    e.JobNumber = v.JobNumber;
    return e;
}

std::string_view billingEntryClientName(std::string_view line) {
    if (isCanonicalEntry(line)) {
        return line.substr(1, kEntryWidths[0]);
    }
    return readBillingEntryView(line).ClientName;
}

void writeInvoiceSummary(std::string& out, const InvoiceSummary& s) {
    appendTextItem(out, s.ClientName);
    out += ',';
    out += dos::basic::trimmedCurrency(s.Total);
    out += ',';
    out += dos::basic::trimmedSingle(static_cast<float>(s.AirlineSum));
    out += ',';
    out += dos::basic::trimmedSingle(static_cast<float>(s.CourierSum));
    out += ',';
    out += dos::basic::trimmedSingle(static_cast<float>(s.AgentSum));
    out += ',';
    appendTextItem(out, s.RunDate);
    out += ',';
    appendWholeNumber(out, s.InvoiceNumber);
    out += "\r\n";
}

InvoiceSummary readInvoiceSummary(std::string_view line) {
    static constexpr std::array<std::size_t, 7> kWidths = {kEntryWidths[0], 0, 0, 0, 0, 10, 0};
    std::array<std::string_view, kWidths.size()> items;
    if (splitItems(line, kWidths, items) < items.size()) {
        throw CutEntry{std::string(kBillingRpt)};
    }
    InvoiceSummary s;
    s.ClientName = std::string(items[0]);
    s.Total = dos::basic::Currency::fromDouble(dos::basic::val(items[1]));
    s.AirlineSum = dos::basic::val(items[2]);
    s.CourierSum = dos::basic::val(items[3]);
    s.AgentSum = dos::basic::val(items[4]);
    s.RunDate = std::string(items[5]);
    s.InvoiceNumber = wholeNumberItem(items[6]);
    return s;
}

std::int32_t readInvoiceCounter() {
    dos::FileSystem& fs = dos::files();
    if (!fs.exists(kInvoiceCounter)) {
        return 0;
    }
    dos::TextReader reader = dos::TextReader::fromBytes(fs.readAll(kInvoiceCounter));
    double value = 0;
    if (!reader.eof()) {
        try {
            value = dos::basic::roundHalfEven(reader.readNumber());
        } catch (const dos::DosError& e) {
            // A file of blanks and line ends holds no number: 0, as for a missing one. A number
            // too large for any type counts as too large for the counter.
            value = e.kind() == dos::ErrorKind::Overflow ? 1e300 : 0;
        }
    }
    if (value > kLargestInvoiceNumber || value < std::numeric_limits<std::int32_t>::min()) {
        fs.remove(kInvoiceCounter);
        return 0;
    }
    return static_cast<std::int32_t>(value);
}

// korv1.inv rewritten where it lies when its new line is exactly as long as the file: one
// write of a few bytes inside the file's first block and one sync of its data, where a
// replacement costs a sync of the new file, a rename and a sync of the directory. A write that
// small lands whole or not at all, so the file holds the old number or the new one and never
// anything else. When the file is not there, is not a regular file (or a link to one), cannot
// be opened for writing or is of another length, it is replaced whole.
void InvoiceCounterFile::write(std::int32_t next) {
    const std::string text = std::to_string(next) + "\r\n";
    if (fd_.valid()) {
        // Still the file of that name? One removed or replaced since (by hand: the office lock
        // keeps the other korvane out) is looked up again, so that no number goes to a file
        // no longer in the directory.
        dos::fsutil::EntryKind kind;
        if (dos::fsutil::kindOf(fd_.get(), kind) != 0 || kind.links == 0 || kind.size != size_) {
            fd_.close();
        }
    }
    if (!fd_.valid()) {
        const std::filesystem::path host = dos::files().resolve(kInvoiceCounter);
        dos::fsutil::EntryKind kind;  // its times are not asked for: they would slow the sync
        if (dos::fsutil::openRegular(host, O_WRONLY, fd_) != 0 ||
            dos::fsutil::kindOf(fd_.get(), kind) != 0) {
            fd_.close();
        }
        size_ = kind.size;
    }
    if (!fd_.valid() || size_ != text.size()) {
        fd_.close();  // opened again at the next number
        dos::files().replaceAll(kInvoiceCounter, text);
        return;
    }
    const char drive = driveOfName(kInvoiceCounter);
    const std::string name(kInvoiceCounter);
    dos::checkFault(dos::FileOp::Write, drive);
    if (const int err = dos::fsutil::pwriteAll(fd_.get(), text.data(), text.size(), 0); err != 0) {
        fd_.close();
        dos::fsutil::throwErrno(err, name, drive);
    }
    if (::fdatasync(fd_.get()) != 0 && errno != EINVAL) {
        const int err = errno;
        fd_.close();
        dos::fsutil::throwErrno(err, name, drive);
    }
}

void writeInvoiceCounter(std::int32_t next) {
    InvoiceCounterFile().write(next);
}

// ---- WorkFileWriter ----

WorkFileWriter::WorkFileWriter(std::string_view dosName, Mode mode)
    : name_(dosName), drive_(driveOfName(dosName)) {
    dos::checkFault(dos::FileOp::Open, drive_);
    dos::checkFault(dos::FileOp::Write, drive_);
    const std::filesystem::path host = dos::files().resolve(dosName);
    if (mode == Mode::InPlace) {
        // Only a regular file (or a link to one) is emptied and written; a missing one is made
        // new.
        dos::fsutil::Fd fd;
        if (const int err = dos::fsutil::openRegular(host, O_WRONLY | O_CREAT | O_TRUNC, fd);
            err != 0) {
            if (err == EISDIR) {
                throw dos::DosError(dos::ErrorKind::PathFileAccess, name_, drive_);
            }
            dos::fsutil::throwErrno(err, name_, drive_);
        }
        fd_ = fd.release();
    } else {
        // Only a regular file (or a link to one) is replaced, and a read-only one is refused,
        // as writing it would be; the new file goes in beside the one it replaces.
        dos::fsutil::WriteTarget target;
        if (const int err = dos::fsutil::regularTarget(host, target); err != 0) {
            if (err == EISDIR) {
                throw dos::DosError(dos::ErrorKind::PathFileAccess, name_, drive_);
            }
            dos::fsutil::throwErrno(err, name_, drive_);
        }
        if (target.existed && ::access(target.path.c_str(), W_OK) != 0) {
            throw dos::DosError(dos::ErrorKind::PathFileAccess, name_, drive_);
        }
        final_ = target.path;
        dos::fsutil::Temporary temporary;
        if (const int err = dos::fsutil::createTemporaryBeside(final_, temporary); err != 0) {
            dos::fsutil::throwErrno(err, name_, drive_);
        }
        if (target.existed) {
            ::fchmod(temporary.fd.get(), target.mode);
        }
        temporary_ = temporary.path;
        fd_ = temporary.fd.release();
    }
    buffer_.reserve(kBlock + 4096);
}

WorkFileWriter::~WorkFileWriter() {
    if (fd_ < 0) {
        return;
    }
    if (temporary_.empty()) {
        writeBuffered();  // what the failed run wrote so far
        ::close(fd_);
    } else {
        ::close(fd_);  // never whole: the old file stays
        ::unlink(temporary_.c_str());
    }
}

void WorkFileWriter::append(std::string_view bytes) {
    buffer_ += bytes;
    maybeFlush();
}

void WorkFileWriter::write(std::string_view bytes) {
    flush();  // a writer closed throws here
    if (bytes.empty()) {
        return;
    }
    dos::checkFault(dos::FileOp::Write, drive_);
    if (const int err = dos::fsutil::writeAll(fd_, bytes); err != 0) {
        dos::fsutil::throwErrno(err, name_, drive_);
    }
}

void WorkFileWriter::roomSlow(std::size_t n) {
    if (n > kRoom) {
        throw std::invalid_argument("more room than a work file's block keeps");
    }
    if (!buffer_.empty()) {
        flush();  // the text appended so far goes first
    }
    if (block_.empty()) {
        block_.resize(kBlock + kRoom);
    }
}

int WorkFileWriter::writeBuffered() {
    int err = 0;
    if (used_ > 0) {
        err = dos::fsutil::writeAll(fd_, std::string_view(block_.chars(), used_));
    }
    if (err == 0 && !buffer_.empty()) {
        err = dos::fsutil::writeAll(fd_, buffer_);
    }
    used_ = 0;
    buffer_.clear();
    return err;
}

void WorkFileWriter::flush() {
    if (fd_ < 0) {
        throw dos::DosError(dos::ErrorKind::BadFileNameOrNumber, name_, drive_);
    }
    if (used_ == 0 && buffer_.empty()) {
        return;
    }
    dos::checkFault(dos::FileOp::Write, drive_);
    if (const int err = writeBuffered(); err != 0) {
        dos::fsutil::throwErrno(err, name_, drive_);
    }
}

void WorkFileWriter::finish(bool synced) {
    flush();
    if (synced && ::fsync(fd_) != 0 && errno != EINVAL) {
        dos::fsutil::throwErrno(errno, name_, drive_);  // the destructor closes
    }
    const int fd = fd_;
    fd_ = -1;
    const int closed = ::close(fd) == 0 || errno == EINTR ? 0 : errno;
    const auto abandon = [this](int err) {
        if (!temporary_.empty()) {
            ::unlink(temporary_.c_str());
        }
        dos::fsutil::throwErrno(err, name_, drive_);
    };
    if (closed != 0) {
        abandon(closed);
    }
    if (temporary_.empty()) {
        return;
    }
    if (const int err = dos::fsutil::replaceWith(temporary_, final_); err != 0) {
        abandon(err);
    }
    temporary_.clear();
    if (synced) {
        if (const int err = dos::fsutil::syncDirectory(final_.parent_path()); err != 0) {
            dos::fsutil::throwErrno(err, name_, drive_);
        }
    }
}

void WorkFileWriter::close() {
    finish(false);
}

void WorkFileWriter::closeSynced() {
    finish(true);
}

// ---- WorkFileReader ----

WorkFileReader::WorkFileReader(std::string_view dosName)
    : name_(dosName), drive_(driveOfName(dosName)) {
    dos::checkFault(dos::FileOp::Open, drive_);
    dos::FileSystem& fs = dos::files();
    if (!fs.exists(dosName)) {
        throw dos::DosError(dos::ErrorKind::FileNotFound, name_, drive_);
    }
    const std::filesystem::path host = fs.resolve(dosName);
    dos::fsutil::Fd fd;
    if (const int err = dos::fsutil::openRegular(host, O_RDONLY, fd); err != 0) {
        dos::fsutil::throwErrno(err, name_, drive_);
    }
    fd_ = fd.release();
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        const int err = errno;
        ::close(fd_);
        fd_ = -1;
        dos::fsutil::throwErrno(err, name_, drive_);
    }
    size_ = static_cast<std::uint64_t>(st.st_size);
    end_ = size_;
}

WorkFileReader::WorkFileReader(const WorkFileReader& whole, std::uint64_t from, std::uint64_t to)
    : name_(whole.name_),
      fd_(whole.fd_),
      whole_(false),
      drive_(whole.drive_),
      size_(to),
      end_(to),
      pos_(from) {}

WorkFileReader::~WorkFileReader() {
    if (fd_ >= 0 && whole_) {
        ::close(fd_);
    }
}

std::vector<std::uint64_t> WorkFileReader::ranges(std::size_t count) {
    count = std::max<std::size_t>(count, 1);
    std::vector<std::uint64_t> starts(count + 1, size_);
    starts[0] = 0;
    if (size_ == 0) {
        return starts;
    }
    dos::checkFault(dos::FileOp::Read, drive_);
    // Each cut looked for from its place (or from the cut before, when that went past it):
    // however long the lines, no byte is looked at twice.
    dos::AlignedBuffer block(dos::fsutil::kReadBlock);
    std::uint64_t from = 0;
    for (std::size_t i = 1; i < count; ++i) {
        from = std::max(from, size_ / count * i);
        while (from < size_) {
            const std::size_t want =
                static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), size_ - from));
            std::size_t r = 0;
            if (const int err = dos::fsutil::preadAll(fd_, block.chars(), want, from, r);
                err != 0) {
                dos::fsutil::throwErrno(err, name_, drive_);
            }
            if (r == 0) {
                from = size_;  // the file got shorter: the range before reads to its end
                break;
            }
            const auto* lf = static_cast<const char*>(std::memchr(block.chars(), '\n', r));
            if (lf != nullptr) {
                from += static_cast<std::uint64_t>(lf - block.chars()) + 1;
                break;
            }
            from += static_cast<std::uint64_t>(r);
        }
        starts[i] = from;
    }
    return starts;
}

void WorkFileReader::fill(std::uint64_t from, std::size_t atLeast) {
    if (whole_) {
        dos::checkFault(dos::FileOp::Read, drive_);
    }
    const std::uint64_t left = size_ > from ? size_ - from : 0;
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(atLeast, left));
    // Read from the page boundary before the offset into the page-aligned buffer: the kernel
    // copies whole pages to whole pages.
    const auto skip = static_cast<std::size_t>(from % dos::AlignedBuffer::kAlignment);
    const std::uint64_t start = from - skip;
    const std::size_t total = skip + want;
    if (buffer_.size() < total) {
        buffer_.resize(total);
    }
    std::size_t got = 0;
    if (const int err = dos::fsutil::preadAll(fd_, buffer_.chars(), total, start, got); err != 0) {
        dos::fsutil::throwErrno(err, name_, drive_);
    }
    window_ =
        got > skip ? std::string_view(buffer_.chars() + skip, got - skip) : std::string_view();
    windowStart_ = from;
    if (got < total) {
        size_ = from + window_.size();  // the file got shorter: what is there is all there is
    }
}

bool WorkFileReader::next(std::string_view& line, std::uint64_t& offset) {
    std::size_t want = kReadBlock;
    for (bool refill = false;; refill = true) {
        if (pos_ >= size_) {
            return false;
        }
        if (refill || pos_ < windowStart_ || pos_ - windowStart_ >= window_.size()) {
            fill(pos_, want);
            if (window_.empty()) {
                size_ = pos_;
                return false;
            }
        }
        const char* const from = window_.data() + (pos_ - windowStart_);
        const char* const end = window_.data() + window_.size();
        const bool more = windowStart_ + window_.size() < size_;  // the file goes on
        const char* const stop = lineStop(from, end);
        std::size_t endLength = 0;
        if (stop == end || (*stop == '\r' && stop + 1 == end && more)) {
            if (more) {
                // The line (or its CR LF) goes on past the window: read again from its start,
                // more at once when the line is long.
                want = std::max(want, static_cast<std::size_t>(end - from) * 2);
                continue;
            }
        } else if (*stop == '\x1A') {
            // A Ctrl+Z ends the text.
            size_ = windowStart_ + static_cast<std::uint64_t>(stop - window_.data());
            window_ = window_.substr(0, static_cast<std::size_t>(stop - window_.data()));
            if (pos_ >= size_) {
                return false;
            }
        } else if (*stop == '\n') {
            endLength = 1;
        } else {
            endLength = stop + 1 < end && stop[1] == '\n' ? 2 : 1;  // CR LF or a lone CR
        }
        line = std::string_view(from, static_cast<std::size_t>(stop - from));
        offset = pos_;
        pos_ += line.size() + endLength;
        return true;
    }
}

}  // namespace ledger
