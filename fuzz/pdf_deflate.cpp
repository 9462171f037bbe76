// The pages' own deflate coder: any text, coded with a code made from any sample, inflates with
// zlib to the same bytes.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dos/pdf_deflate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte splits the rest into the sample and the text.
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t split = rest.size() * data[0] / 255;
    dos::TextDeflater coder(rest.substr(0, split));
    for (const std::string_view text : {rest.substr(split), rest}) {
        std::string stream;
        coder.compress(text, stream);
        std::string back(text.size() + 1, '\0');
        uLongf length = static_cast<uLongf>(back.size());
        const int rc = ::uncompress(reinterpret_cast<Bytef*>(back.data()), &length,
                                    reinterpret_cast<const Bytef*>(stream.data()), stream.size());
        if (rc != Z_OK || std::string_view(back.data(), length) != text) {
            std::abort();
        }
    }
    return 0;
}
