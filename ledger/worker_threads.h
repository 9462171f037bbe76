// How many worker threads a pass of the billing core runs beside the run's own thread (the
// invoices worked out ahead of the printer, the extraction's pieces): three where the machine
// has the cores for them, one fewer than the cores on a smaller machine, and one at least.
// Three were measured ahead of two for the extraction and no worse for the invoices.
#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>

namespace ledger {

inline std::size_t workerThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores <= 2 ? 1 : std::min<std::size_t>(3, cores - 1);
}

}  // namespace ledger
