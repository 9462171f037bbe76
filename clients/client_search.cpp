#include "clients/client_search.h"

#include "clients/client_line.h"

namespace clients {

void upperInPlace(std::string& text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
}

SearchResult searchClients(core::ClientFile& file, std::string_view needle, int limit) {
    SearchResult result;
    const int last = file.count();
    core::ClientRecord rec;
    std::string line;
    std::string upper;
    int matches = 0;
    for (int n = 1; n <= last; ++n) {
        file.read(n, rec);
        buildListLine(rec, n, line);
        upper.assign(line);
        upperInPlace(upper);
        if (upper.find(needle) == std::string::npos || core::holdsVacantMark(line)) {
            continue;
        }
        if (++matches > limit) {
            result.lines.clear();
            result.lines.shrink_to_fit();
            result.tooMany = true;
            return result;
        }
        result.lines.push_back(line);
    }
    return result;
}

}  // namespace clients
