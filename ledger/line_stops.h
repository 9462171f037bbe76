// Where a line of a text work file ends: the first CR, LF or Ctrl+Z of a block of text. The
// readers of the work files look at every byte of a file so, a line at a time; the bytes are
// looked at sixty-four at a time, with the widest vectors the processor has.
#pragma once

namespace ledger {

// The first CR, LF or Ctrl+Z of [from, end); end when there is none.
const char* lineStop(const char* from, const char* end);

}  // namespace ledger
