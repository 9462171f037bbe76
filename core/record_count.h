// Record counts of fixed-length record files.
#pragma once

#include <cstdint>

namespace core {

// The count the program takes from a file's length: length / recordLength rounded to the
// nearest whole number, halves to the even neighbour (190 bytes of 127-byte records count 1,
// 191 count 2), capped at limit so that counts and "count + 1" stay 16-bit numbers.
std::int16_t roundedRecordCount(std::uint64_t length, std::uint64_t recordLength,
                                std::int16_t limit);

// Whole records only (a partial last record is not counted), capped the same way.
std::int16_t wholeRecordCount(std::uint64_t length, std::uint64_t recordLength, std::int16_t limit);

}  // namespace core
