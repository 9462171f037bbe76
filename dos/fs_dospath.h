// Splitting DOS path text ("A:\DATA\05-01-95.KRV", "..\CLIENT.DAT") into its drive and
// components, with the checks DOS makes on names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dos::fsutil {

struct DosPath {
    char drive = 0;                  // upper-case letter, 0 when the text names none
    bool absolute = false;           // starts at the drive's root ("\DATA", "A:\")
    std::vector<std::string> parts;  // components in order; "." dropped, ".." kept
    bool endsInSeparator = false;    // "DATA\" or "A:" names a directory, not a file
};

// Throws DosError BadFileName (64) for characters no DOS name may hold. Both '\' and '/'
// separate components. wildcardsInLast lets the last component hold '*' and '?'.
DosPath parseDosPath(std::string_view text, bool wildcardsInLast = false);

// Whether a single name holds only characters a DOS name may hold (no control byte, no
// separator, none of " < > | :).
bool validName(std::string_view name, bool wildcards = false);

}  // namespace dos::fsutil
