/*
 * Turns billing entries, invoice summaries and the invoice counter into text and back, and reads
 * and writes the files that hold them. A line is a row of comma-separated items, its texts in
 * quotes, ended by CR LF. WorkFileWriter gathers lines in a buffer and has to be closed explicitly
 * if a failed last write is to be reported. WorkFileReader hands out lines in order with their
 * offsets, and lineAt fetches a line again by such an offset. Lines and entry views point into the
 * reader's memory, so they must be used or copied before it moves on.
 */
#include "billing/work_files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

#include "dos/error.h"
#include "dos/faults.h"
#include "dos/filesystem.h"
#include "dos/fs_util.h"
#include "dos/textfile.h"

namespace billing {

namespace {

constexpr const std::array<std::size_t, 10>& kEntryWidths = kBillingEntryWidths;
// Limit for the stored counter: readInvoiceCounter still returns 99,999,999, while 100,000,000
// makes it delete the file and return 0.
constexpr std::int32_t kLargestInvoiceNumber = 99'999'999;

// A quote inside the text is written as it is, without doubling. ItemCursor can still find the
// real end of such an item when it is told the field width.
void appendQuoted(std::string& out, std::string_view text) {
    out += '"';
    out += text;
    out += '"';
}

// Items of one line, read as INPUT # reads them, a line at a time.
class ItemCursor {
  public:
    explicit ItemCursor(std::string_view line) : s_(line) {}

    // width: the field width of a quoted text item (0: not known).
    std::string_view next(std::size_t width = 0) {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) {
            ++pos_;
        }
        if (pos_ >= s_.size()) {
            return {};
        }
        std::string_view item;
        if (s_[pos_] == '"') {
            const std::size_t start = pos_ + 1;
            std::size_t close = std::string_view::npos;
            // The closing quote is first looked for at the full field width, so that quotes inside
            // a padded text survive. With width 5, the item "A"B C", has start 1 and its closing
            // quote at 6, which gives A"B C; a search for the first quote would stop after the A.
            const std::size_t atWidth = start + width;
            if (width > 0 && atWidth < s_.size() && s_[atWidth] == '"' &&
                (atWidth + 1 == s_.size() || s_[atWidth + 1] == ',')) {
                close = atWidth;
            } else {
                close = s_.find('"', start);
            }
            // Without a closing quote the rest of the line is the item, and later calls return
            // empty items.
            if (close == std::string_view::npos) {
                item = s_.substr(start);
                pos_ = s_.size();
                return item;
            }
            item = s_.substr(start, close - start);
            // Anything between the closing quote and the comma is dropped.
            pos_ =
                close + 1 < s_.size() && s_[close + 1] == ',' ? close + 1 : s_.find(',', close + 1);
        } else {
            const std::size_t end = s_.find(',', pos_);
            item = s_.substr(pos_,
                             end == std::string_view::npos ? std::string_view::npos : end - pos_);
            while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) {
                item.remove_suffix(1);
            }
            pos_ = end;
        }
        // Steps over the comma. When no comma is left the cursor stays at the end of the line, so
        // missing items read as empty.
        pos_ = pos_ == std::string_view::npos ? s_.size() : pos_ + 1;
        return item;
    }

  private:
    std::string_view s_;
    std::size_t pos_ = 0;
};

char driveOfName(std::string_view dosName) {
    return dos::files().driveOf(dosName);
}

}  // namespace

// The texts are written at the length they have. A line gets the fixed layout that
// isCanonicalEntry looks for only if the caller supplies them at full field width; other lines are
// read through ItemCursor.
void writeBillingEntry(std::string& out, const BillingEntry& e) {
    for (const std::string* item :
         {&e.ClientName, &e.ClientAddress, &e.ClientCity, &e.DestName, &e.RefJob, &e.AirlineCharge,
          &e.CourierCharge, &e.AgentCharge, &e.TotalCharge, &e.JobDate}) {
        appendQuoted(out, *item);
        out += ',';
    }
    out += std::to_string(e.JobNumber);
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

// Builds the line in a stack buffer and appends it in one go. The nine fields take 165 bytes, the
// date 8 and the quotes and commas 30, so the text part is 203 bytes long. The longest int adds 11
// characters and CR LF another 2, which makes 216 of the 256; a new or wider item must keep this
// sum within the buffer.
void writeBillingEntry(std::string& out, std::span<const std::uint8_t, JobRecord::kSize> job,
                       std::string_view jobFileName, int jobNumber) {
    // The longest line: nine fields and the date quoted, ten commas, six digits, CR LF.
    char line[256];
    char* p = line;
    const auto quoted = [&p](const void* text, std::size_t width) {
        *p++ = '"';
        std::memcpy(p, text, width);
        p += width;
        *p++ = '"';
        *p++ = ',';
    };
    for (const Field& f : kJobItems) {
        quoted(job.data() + f.offset, f.width);
    }
    // The job date is the name's first 8 characters, kept to 8 columns.
    char date[8];
    // A short name is filled up with blanks, ABC becoming ABC and five blanks, so that the date
    // keeps the width the fixed layout needs.
    for (std::size_t i = 0; i < sizeof date; ++i) {
        date[i] = i < jobFileName.size() ? jobFileName[i] : ' ';
    }
    quoted(date, sizeof date);
    char digits[16];
    int n = 0;
    // The digits come out last first: 305 is stored as 5, 0, 3 and copied backwards below. The do
    // loop runs at least once, so that 0 still gets its digit.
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
    out.append(line, static_cast<std::size_t>(p - line));
}

namespace {

// The length of a line up to its job number as writeBillingEntry writes it: the ten text
// items with their quotes and commas.
constexpr std::size_t canonicalTextLength() {
    // Each item adds its width, two quotes and a comma. With the widths the job record overload
    // writes, this is 173 + 30 = 203, which is also the index of the job number's first digit.
    std::size_t n = 0;
    for (std::size_t w : kEntryWidths) {
        n += w + 3;
    }
    return n;
}

// Where each text item of a line as writeBillingEntry writes it starts (after its opening
// quote).
constexpr std::array<std::size_t, 10> canonicalStarts() {
    // With those same widths the starts are 1, 34, 67, 100, 133, 149, 160, 171, 182 and 193. Each
    // one lies the previous width plus 3 further on.
    std::array<std::size_t, 10> starts{};
    std::size_t at = 0;
    for (std::size_t i = 0; i < kEntryWidths.size(); ++i) {
        starts[i] = at + 1;
        at += kEntryWidths[i] + 3;
    }
    return starts;
}
constexpr std::array<std::size_t, 10> kStarts = canonicalStarts();

// Whether a line is exactly as writeBillingEntry writes it: the quotes and commas of the ten
// text items at their places and the job number of plain digits after them.
bool isCanonicalEntry(std::string_view line) {
    constexpr std::size_t kText = canonicalTextLength();
    // Allows one to nine digits after the text part, so with 203 bytes of text the lengths 204 to
    // 212 pass. This has to come first, because the loop below reads fixed places without looking
    // at the length again.
    if (line.size() <= kText || line.size() > kText + 9) {
        return false;
    }
    const char* const p = line.data();
    bool marks = true;
    for (std::size_t i = 0; i < kStarts.size(); ++i) {
        const std::size_t close = kStarts[i] + kEntryWidths[i];
        marks &= p[kStarts[i] - 1] == '"' && p[close] == '"' && p[close + 1] == ',';
    }
    if (!marks) {
        return false;
    }
    for (std::size_t i = kText; i < line.size(); ++i) {
        if (p[i] < '0' || p[i] > '9') {
            return false;
        }
    }
    return true;
}

// The items of a line isCanonicalEntry accepts, read by their places (the result is the one
// ItemCursor gives for such a line).
BillingEntryView canonicalEntry(std::string_view line) {
    constexpr std::size_t kText = canonicalTextLength();
    const char* const p = line.data();
    const auto item = [p](std::size_t i) {
        return std::string_view(p + kStarts[i], kEntryWidths[i]);
    };
    // The line has passed isCanonicalEntry, so at most nine digits follow and n cannot exceed
    // 999,999,999.
    long long n = 0;
    for (std::size_t i = kText; i < line.size(); ++i) {
        n = n * 10 + (p[i] - '0');
    }
    return BillingEntryView{item(0), item(1), item(2), item(3), item(4), item(5),
                            item(6), item(7), item(8), item(9), n};
}

}  // namespace

// Tries the fixed layout first and reads other lines item by item, such as those with unpadded
// texts or a signed number. The texts of the result are views into line and last only as long as
// its bytes do.
BillingEntryView readBillingEntryView(std::string_view line) {
    if (isCanonicalEntry(line)) {
        return canonicalEntry(line);
    }
    BillingEntryView e;
    ItemCursor c(line);
    std::string_view* texts[] = {&e.ClientName,  &e.ClientAddress, &e.ClientCity,    &e.DestName,
                                 &e.RefJob,      &e.AirlineCharge, &e.CourierCharge, &e.AgentCharge,
                                 &e.TotalCharge, &e.JobDate};
    for (std::size_t i = 0; i < kEntryWidths.size(); ++i) {
        *texts[i] = c.next(kEntryWidths[i]);
    }
    const std::string_view number = c.next();
    long long n = 0;
    bool plain = !number.empty() && number.size() <= 9;
    for (char ch : number) {
        plain = plain && ch >= '0' && ch <= '9';
        n = n * 10 + (ch - '0');
    }
    // Takes signs, fractions and longer numbers, and replaces the n computed above. Halves go to
    // the even neighbour, so 2.5 gives 2 and 3.5 gives 4. A magnitude of 1e15 or more becomes 0
    // and never reaches the cast.
    if (!plain) {
        const double v = dos::basic::roundHalfEven(dos::basic::val(number));
        n = std::fabs(v) < 1e15 ? static_cast<long long>(v) : 0;
    }
    e.JobNumber = n;
    return e;
}

// Copies the texts out of the view, so the result may outlive the line and the reader's window.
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

// Finds the name without parsing the other items. For a width of 30 the closing quote is at index
// 31 and the comma at 32, so the line needs at least 33 characters. A line of another shape goes
// through ItemCursor.
std::string_view billingEntryClientName(std::string_view line) {
    constexpr std::size_t w = kEntryWidths[0];
    if (line.size() > w + 2 && line[0] == '"' && line[w + 1] == '"' && line[w + 2] == ',') {
        return line.substr(1, w);
    }
    return ItemCursor(line).next(w);
}

// The items carry no names, so their order here must stay the same as the order in which
// readInvoiceSummary takes them.
void writeInvoiceSummary(std::string& out, const InvoiceSummary& s) {
    appendQuoted(out, s.ClientName);
    out += ',';
    out += dos::basic::trimmedCurrency(s.Total);
    out += ',';
    out += dos::basic::trimmedSingle(s.AirlineSum);
    out += ',';
    out += dos::basic::trimmedSingle(s.CourierSum);
    out += ',';
    out += dos::basic::trimmedSingle(s.AgentSum);
    out += ',';
    appendQuoted(out, s.RunDate);
    out += ',';
    out += std::to_string(s.InvoiceNumber);
    out += "\r\n";
}

InvoiceSummary readInvoiceSummary(std::string_view line) {
    ItemCursor c(line);
    InvoiceSummary s;
    s.ClientName = std::string(c.next(kEntryWidths[0]));
    s.Total = dos::basic::Currency::fromDouble(dos::basic::val(c.next()));
    s.AirlineSum = static_cast<float>(dos::basic::val(c.next()));
    s.CourierSum = static_cast<float>(dos::basic::val(c.next()));
    s.AgentSum = static_cast<float>(dos::basic::val(c.next()));
    s.RunDate = std::string(c.next(10));
    // Rounds before the range check, halves to even. A number that does not fit 32 bits becomes 0,
    // because converting it would be undefined.
    const double n = dos::basic::roundHalfEven(dos::basic::val(c.next()));
    s.InvoiceNumber =
        std::fabs(n) <= std::numeric_limits<std::int32_t>::max() ? static_cast<std::int32_t>(n) : 0;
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
    // Compared as a double, before the cast, since a value such as 1e300 has no 32-bit
    // counterpart. With the file removed, later calls return 0 as well until a new counter is
    // written. Negative values within the range are returned as they are.
    if (value > kLargestInvoiceNumber || value < std::numeric_limits<std::int32_t>::min()) {
        fs.remove(kInvoiceCounter);
        return 0;
    }
    return static_cast<std::int32_t>(value);
}

void writeInvoiceCounter(std::int32_t next) {
    dos::files().replaceAll(kInvoiceCounter, std::to_string(next) + "\r\n");
}

// ---- WorkFileWriter ----

WorkFileWriter::WorkFileWriter(std::string_view dosName)
    : name_(dosName), drive_(driveOfName(dosName)) {
    // Both checks come before the open, because O_TRUNC empties an existing file at once. A fault
    // raised here leaves the old contents alone.
    dos::checkFault(dos::FileOp::Open, drive_);
    dos::checkFault(dos::FileOp::Write, drive_);
    const std::filesystem::path host = dos::files().resolve(dosName);
    // Only a regular file (or a link to one) is emptied and written; a missing one is made new.
    dos::fsutil::Fd fd;
    if (const int err = dos::fsutil::openRegular(host, O_WRONLY | O_CREAT | O_TRUNC, fd);
        err != 0) {
        if (err == EISDIR) {
            throw dos::DosError(dos::ErrorKind::PathFileAccess, name_, drive_);
        }
        dos::fsutil::throwErrno(err, name_, drive_);
    }
    // From here on the descriptor belongs to this object, and the destructor or a close method has
    // to release it.
    fd_ = fd.release();
    buffer_.reserve(kBlock + 4096);
}

// Covers a writer that was not closed, for example when an exception leaves the run. The remaining
// bytes are written, but a failure is dropped because a destructor must not throw. After close()
// fd_ is -1 and nothing is done here.
WorkFileWriter::~WorkFileWriter() {
    if (fd_ >= 0) {
        dos::fsutil::writeAll(fd_, buffer_);
        ::close(fd_);
    }
}

void WorkFileWriter::append(std::string_view bytes) {
    buffer_ += bytes;
    maybeFlush();
}

void WorkFileWriter::flush() {
    if (fd_ < 0) {
        throw dos::DosError(dos::ErrorKind::BadFileNameOrNumber, name_, drive_);
    }
    if (buffer_.empty()) {
        return;
    }
    dos::checkFault(dos::FileOp::Write, drive_);
    if (const int err = dos::fsutil::writeAll(fd_, buffer_); err != 0) {
        // Emptied before the throw, so that the destructor does not write the same bytes again
        // behind a part that may already have reached the file.
        buffer_.clear();
        dos::fsutil::throwErrno(err, name_, drive_);
    }
    buffer_.clear();
}

void WorkFileWriter::close() {
    flush();
    const int fd = fd_;
    // Given up before the system call, so that the destructor does not close the same number again
    // if this throws. EINTR is accepted because Linux has released the descriptor by then, and a
    // second close could hit another file.
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) {
        dos::fsutil::throwErrno(errno, name_, drive_);
    }
}

void WorkFileWriter::closeSynced() {
    flush();
    // The flush has only handed the bytes to the system; fsync waits until they are on the disk.
    // EINVAL means that this kind of file cannot be synced and is let through. On other errors
    // errno is saved first, as ::close may change it.
    if (::fsync(fd_) != 0 && errno != EINVAL) {
        const int err = errno;
        ::close(fd_);
        fd_ = -1;
        dos::fsutil::throwErrno(err, name_, drive_);
    }
    close();
}

// ---- WorkFileReader ----

namespace {

// Reading in order takes 1 MiB at a time, while a single line fetched by offset loads a small
// window unless it is longer than that.
constexpr std::size_t kReadBlock = 1 << 20;
constexpr std::size_t kLineWindow = 512;

}  // namespace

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
    // The end that next() works towards. It is measured once, so bytes appended later are not
    // read; a Ctrl+Z or a file that got shorter lowers it.
    size_ = static_cast<std::uint64_t>(st.st_size);
}

WorkFileReader::~WorkFileReader() {
    if (map_ != nullptr) {
        ::munmap(const_cast<char*>(map_), mapLength_);
    }
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

// Replaces the window with the bytes starting at from. It holds at most atLeast bytes, and fewer
// where the text ends. Views handed out from the old window are invalid afterwards. pread takes
// its position as an argument, so reading in order and fetching by offset do not disturb each
// other.
void WorkFileReader::fill(std::uint64_t from, std::size_t atLeast) {
    dos::checkFault(dos::FileOp::Read, drive_);
    const std::uint64_t left = size_ > from ? size_ - from : 0;
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(atLeast, left));
    window_.resize(want);
    std::size_t got = 0;
    while (got < want) {
        const ssize_t r =
            ::pread(fd_, window_.data() + got, want - got, static_cast<off_t>(from + got));
        if (r < 0) {
            if (errno == EINTR) {
                continue;
            }
            dos::fsutil::throwErrno(errno, name_, drive_);
        }
        if (r == 0) {
            break;  // the file got shorter: what is there is all there is
        }
        got += static_cast<std::size_t>(r);
    }
    window_.resize(got);
    windowStart_ = from;
    // A Ctrl+Z ends the text.
    if (const void* z = std::memchr(window_.data(), '\x1A', window_.size())) {
        const auto at = static_cast<std::size_t>(static_cast<const char*>(z) - window_.data());
        window_.resize(at);
        // Makes the Ctrl+Z the end for later reads too. It has to happen before the CR scan below,
        // so that a CR just in front of the Ctrl+Z counts as the last byte of the text and not as
        // one with more to follow.
        size_ = from + at;
    }
    // Whether a CR ends a line on its own anywhere in the window (a CR at the window's end
    // may be one).
    loneCr_ = false;
    const char* p = window_.data();
    const char* const end = p + window_.size();
    while (const void* cr = std::memchr(p, '\r', static_cast<std::size_t>(end - p))) {
        p = static_cast<const char*>(cr) + 1;
        // A CR in the window's last place counts as a possible lone one only while the file goes
        // on. At the end of the text next() removes it itself.
        if (p == end ? from + window_.size() < size_ : *p != '\n') {
            loneCr_ = true;
            break;
        }
    }
}

namespace {

// The end of the line that starts at text[0] (npos: no line end in text) and the length of
// the line end found there (1 or 2).
std::size_t lineEnd(std::string_view text, std::size_t& endLength) {
    // The CR is searched only in front of the first LF, since a later one belongs to another line.
    // For AB CR CD LF the result is 2 with a line end of 1; for AB CR LF it is 2 with a line end
    // of 2.
    const void* lf = std::memchr(text.data(), '\n', text.size());
    const std::size_t nl =
        lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - text.data()) : text.size();
    const void* cr = std::memchr(text.data(), '\r', nl);
    if (cr != nullptr) {
        const auto at = static_cast<std::size_t>(static_cast<const char*>(cr) - text.data());
        if (at + 1 == text.size()) {
            return std::string_view::npos;  // a CR LF may be cut at the window's end
        }
        endLength = text[at + 1] == '\n' ? 2 : 1;
        return at;
    }
    if (lf == nullptr) {
        return std::string_view::npos;
    }
    endLength = 1;
    return nl;
}

}  // namespace

bool WorkFileReader::next(std::string_view& line, std::uint64_t& offset) {
    std::size_t want = kReadBlock;
    for (bool refill = false;; refill = true) {
        if (pos_ >= size_) {
            return false;
        }
        // lineAt may have moved the window since the last call. pos_ is kept apart from it, so a
        // window that no longer covers pos_ is simply loaded again from the start of the line.
        if (refill || pos_ < windowStart_ || pos_ - windowStart_ >= window_.size()) {
            fill(pos_, want);
            if (window_.empty()) {
                // No text came although size_ promised some. Recording the end here makes the
                // following calls return false without reading again.
                size_ = pos_;
                return false;
            }
        }
        const std::size_t at = static_cast<std::size_t>(pos_ - windowStart_);
        std::string_view rest(window_.data() + at, window_.size() - at);
        std::size_t endLength = 0;
        std::size_t end = std::string_view::npos;
        // The slower search is needed only if the window may hold a CR that ends a line alone.
        // Otherwise finding the LF is enough, and a CR right before it is taken off.
        if (loneCr_) {
            end = lineEnd(rest, endLength);
        } else if (const void* lf = std::memchr(rest.data(), '\n', rest.size())) {
            // CR LF or LF alone.
            end = static_cast<std::size_t>(static_cast<const char*>(lf) - rest.data());
            endLength = 1;
            if (end > 0 && rest[end - 1] == '\r') {
                --end;
                endLength = 2;
            }
        }
        if (end == std::string_view::npos) {
            if (windowStart_ + window_.size() < size_) {
                // The line goes on past the window: read again from its start, more at once.
                want = std::max(want, rest.size()) * 2;
                continue;
            }
            // The last line may lack a line end. It then runs to the end of the text, and a single
            // closing CR is not made part of it.
            end = rest.size();
            endLength = 0;
            if (!rest.empty() && rest.back() == '\r') {
                end -= 1;
                endLength = 1;
            }
        }
        // The view points into window_ and lasts until the next fill. For a file of AB CR LF CD,
        // the first call gives offset 0 and moves pos_ to 4, and the second gives offset 4 and
        // moves it to 6, the end.
        line = rest.substr(0, end);
        offset = pos_;
        pos_ += end + endLength;
        return true;
    }
}

bool WorkFileReader::mapFile() {
    // The mapping is tried once. An empty file cannot be mapped, and a refused mapping is no
    // error: lineAt then reads through the window.
    if (!mapTried_) {
        mapTried_ = true;
        if (size_ > 0 && size_ <= std::numeric_limits<std::size_t>::max()) {
            void* p = ::mmap(nullptr, static_cast<std::size_t>(size_), PROT_READ,
                             MAP_SHARED | MAP_POPULATE, fd_, 0);
            if (p != MAP_FAILED) {
                map_ = static_cast<const char*>(p);
                mapLength_ = static_cast<std::size_t>(size_);
            }
        }
    }
    return map_ != nullptr;
}

std::string_view WorkFileReader::lineAt(std::uint64_t offset, std::size_t length) {
    // The length is compared with what remains after offset, so the check has no sum that could
    // wrap around. A view into the mapping lasts as long as the reader, whereas one into the
    // window ends with the next fill.
    if (mapFile() && offset <= mapLength_ && length <= mapLength_ - offset) {
        return std::string_view(map_ + offset, length);
    }
    if (offset < windowStart_ || offset + length > windowStart_ + window_.size()) {
        fill(offset, std::max(length, kLineWindow));
    }
    const std::size_t at = static_cast<std::size_t>(offset - windowStart_);
    if (at > window_.size()) {
        return {};
    }
    // Cut to what the window holds, so the result is shorter than length where the text ends
    // early.
    return std::string_view(window_.data() + at, std::min(length, window_.size() - at));
}

}  // namespace billing
