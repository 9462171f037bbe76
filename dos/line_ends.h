// Finding the line ends (CR or LF) of a text in order, as a reader or a wrapper walks it.
#pragma once

#include <algorithm>
#include <cstring>
#include <string_view>

namespace dos {

// The next CR and the next LF are each looked for with memchr, and a position found is kept
// until the walk passes it, so that each is found by one memchr over the text however many
// lines it has (a text of CR-ended lines is searched for LF once). The positions asked for
// never go back; the text is the same on every call.
class LineEnds {
  public:
    static constexpr std::size_t npos = std::string_view::npos;

    // The first CR or LF of text at or after pos, or npos.
    std::size_t from(std::string_view text, std::size_t pos) {
        cr_ = next(text, cr_, '\r', pos);
        lf_ = next(text, lf_, '\n', pos);
        return std::min(cr_, lf_);
    }

  private:
    static constexpr std::size_t kUnknown = npos - 1;

    static std::size_t next(std::string_view text, std::size_t known, char c, std::size_t pos) {
        if (known == npos || (known != kUnknown && known >= pos)) {
            return known;
        }
        if (pos >= text.size()) {
            return npos;
        }
        const void* hit = std::memchr(text.data() + pos, c, text.size() - pos);
        return hit == nullptr
                   ? npos
                   : static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
    }

    std::size_t cr_ = kUnknown;
    std::size_t lf_ = kUnknown;
};

}  // namespace dos
