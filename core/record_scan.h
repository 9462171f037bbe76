// A sequential scan of a record file, read in large blocks (dos/record_reader.h): the records
// from..to in order, each looked at in place, decoding only the fields the scan asks for. A
// partial last record, and a record past the end of the file, read as RecordFileOf::read
// reads them: missing text blank, missing numbers zero. The billing run, the reports and the
// searches walk the files with it.
//
//   core::RecordScan<core::ClientRecord> scan(file, 1, file.count());
//   while (scan.next()) {
//       if (scan.text<&core::ClientRecord::Name>().starts_with("ACME")) { ... scan.number() }
//   }
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "core/record_file.h"
#include "core/record_layout.h"
#include "dos/record_reader.h"

namespace core {

template <class Rec>
class RecordScan {
  public:
    using Bytes = std::span<const std::uint8_t, Rec::kSize>;

    // Records first..last (from 1) of the open file; none when last < first. The blocks are
    // the reader's: firstBlockBytes growing to blockBytes.
    RecordScan(RecordFileOf<Rec>& file, int first, int last,
               std::size_t blockBytes = dos::RecordReader::kBlockBytes,
               std::size_t firstBlockBytes = dos::RecordReader::kFirstBlockBytes)
        : reader_(file.records(), std::max(first, 1), blockBytes, firstBlockBytes), last_(last) {}

    // Moves to the next record; false after the last. A failed read throws dos::DosError and
    // leaves number() at the last record looked at; next() then tries the same record again.
    bool next() {
        if (reader_.recordNumber() >= last_) {
            return false;
        }
        const std::span<const std::uint8_t> got = reader_.next();
        if (got.size() == Rec::kSize) {
            at_ = got.data();
        } else {
            std::copy(got.begin(), got.end(), spare_.begin());
            std::fill(spare_.begin() + static_cast<std::ptrdiff_t>(got.size()), spare_.end(),
                      std::uint8_t{0});
            layout::blankFrom<Rec>(spare_, got.size());
            at_ = spare_.data();
        }
        whole_ = got.size() == Rec::kSize;
        return true;
    }

    // The whole records that follow, as many as the reader holds at once up to the scan's
    // last, handed out together (Rec::kSize bytes each, the first numbered number() + 1
    // before the call); the record at hand is then the last of them. Empty at the end of the
    // scan and where the next record is not whole in the file (a partial record or one past
    // the end: next() gives it). A scan of a whole file walks each block's records in place:
    //
    //   for (;;) {
    //       if (const auto run = scan.nextWhole(); !run.empty()) { ... continue; }
    //       if (!scan.next()) break;
    //       ... scan.bytes()
    //   }
    std::span<const std::uint8_t> nextWhole() {
        const std::int64_t left = last_ - reader_.recordNumber();
        if (left <= 0) {
            return {};
        }
        const std::span<const std::uint8_t> run = reader_.nextWhole(static_cast<std::size_t>(left));
        if (!run.empty()) {
            at_ = run.data() + run.size() - Rec::kSize;
            whole_ = true;
        }
        return run;
    }

    // The number of the record at hand.
    int number() const { return static_cast<int>(reader_.recordNumber()); }
    // Whether it is a whole record of the file.
    bool whole() const { return whole_; }
    Bytes bytes() const { return Bytes(at_, Rec::kSize); }

    // A text field of the record at hand, full width: text<&JobRecord::Memo>().
    template <auto Field>
    std::string_view text() const {
        constexpr layout::FieldSpan kField = layout::fieldOf(Field);
        return text(kField);
    }
    std::string_view text(layout::FieldSpan field) const {
        return std::string_view(reinterpret_cast<const char*>(at_) + field.offset, field.width);
    }
    // A number field of the record at hand: value<&JobRecord::ClientNumber>().
    template <auto Field>
    std::int16_t value() const {
        constexpr layout::FieldSpan kField = layout::fieldOf(Field);
        return value(kField);
    }
    std::int16_t value(layout::FieldSpan field) const {
        std::int16_t v = 0;
        layout::get(v, at_ + field.offset);
        return v;
    }
    // The whole record decoded.
    Rec record() const { return Rec::fromBytes(bytes()); }

  private:
    dos::RecordReader reader_;
    int last_;
    const std::uint8_t* at_ = nullptr;
    bool whole_ = false;
    typename Rec::Bytes spare_{};  // a partial record or one past the end, filled out
};

}  // namespace core
