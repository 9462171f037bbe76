// Parsing of DOS path text.
#include "dos/fs_dospath.h"

#include "dos/error.h"

namespace dos::fsutil {

// Works on the characters alone and never looks at the disk: parseDosPath takes off a drive
// prefix, cuts the rest at separators and puts each component it keeps through validName, so one
// bad name rejects the whole path.
bool validName(std::string_view name, bool wildcards) {
    if (name.empty() || name.size() > 255) {
        return false;
    }
    if (name.find_first_not_of('.') == std::string_view::npos && name != "..") {
        return false;
    }
    for (const char ch : name) {
        // Unsigned, so that bytes from 0x80 up pass; as negative chars they would fall below 0x20
        // and be refused.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) {
            return false;
        }
        switch (c) {
            case '"':
            case '<':
            case '>':
            case '|':
            case ':':
            case '\\':
            case '/':
                return false;
            case '*':
            case '?':
                if (!wildcards) {
                    return false;
                }
                break;
            default:
                break;
        }
    }
    return true;
}

DosPath parseDosPath(std::string_view text, bool wildcardsInLast) {
    DosPath p;
    std::string_view rest = text;
    if (rest.size() >= 2 && rest[1] == ':') {
        const char d = rest[0];
        if (!((d >= 'A' && d <= 'Z') || (d >= 'a' && d <= 'z'))) {
            throw DosError(ErrorKind::BadFileName, std::string(text));
        }
        p.drive = static_cast<char>(d >= 'a' ? d - 'a' + 'A' : d);
        rest.remove_prefix(2);
        p.endsInSeparator = rest.empty();
    }
    if (!rest.empty() && (rest[0] == '\\' || rest[0] == '/')) {
        p.absolute = true;
    }
    std::size_t start = 0;
    // The bound takes in rest.size() so that a trailing separator yields a final empty part:
    // "DATA\" has size 5, and the second pass starts at 5. Empty text also gets one pass.
    while (start <= rest.size()) {
        std::size_t end = rest.find_first_of("\\/", start);
        if (end == std::string_view::npos) {
            end = rest.size();
        }
        const std::string_view part = rest.substr(start, end - start);
        const bool last = end == rest.size();
        if (!part.empty() && part != ".") {
            if (!validName(part, wildcardsInLast && last)) {
                throw DosError(ErrorKind::BadFileName, std::string(text), p.drive);
            }
            p.parts.emplace_back(part);
        }
        if (last) {
            // Whenever parts ends up empty this is true, so a caller that refuses such paths may
            // then take parts.back().
            p.endsInSeparator = p.endsInSeparator || part.empty() || part == "." || part == "..";
        }
        start = end + 1;
    }
    return p;
}

}  // namespace dos::fsutil
