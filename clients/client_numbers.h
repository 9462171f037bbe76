// How the client numbers moved when the client file was compressed, and the open client
// windows told of it, so that a number on the screen never names another client than the file.
#pragma once

#include <cstdint>
#include <vector>

namespace clients {

struct Renumbering {
    // newNumber[old]: the client's number in the new file; 0 for a removed (vacant) record and
    // for numbers past the old file. Element 0 is unused.
    std::vector<std::int32_t> newNumber;
    std::int32_t newCount = 0;  // clients in the new file

    int map(int oldNumber) const {
        return oldNumber >= 1 && oldNumber < static_cast<int>(newNumber.size())
                   ? newNumber[static_cast<std::size_t>(oldNumber)]
                   : 0;
    }
};

// After a compression: AppState ClientCount and SelectedClientNo follow the new file; an open
// client list shows its lines with the new numbers (the selected client stays selected); an
// open client editor works on the new number of its client, or, when its number was a
// removed record, on a new client numbered after the last one.
void followRenumbering(const Renumbering& numbers);

}  // namespace clients
