// The comma-separated items of the text reader (korv.cfg, korv1.inv; the billing work files
// have their own reader, fuzzed in work_files.cpp): read item by item, as numbers and as lines
// in the order the first byte's bits say, until the end of the text.
#include <cstdint>
#include <string>

#include "dos/error.h"
#include "dos/textfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const unsigned order = data[0];
    auto reader =
        dos::TextReader::fromBytes(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    try {
        for (unsigned i = 0; !reader.eof(); ++i) {
            switch ((order >> (2 * (i % 4))) & 3U) {
                case 0:
                case 1:
                    (void)reader.readItem();
                    break;
                case 2:
                    (void)reader.readNumber();
                    break;
                default:
                    (void)reader.readLine();
                    break;
            }
        }
    } catch (const dos::DosError&) {
        // Input past the end, or a number out of range: what korvane's readers stop on.
    }
    return 0;
}
