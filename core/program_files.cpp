/*
 * Reduces a path to its upper-cased last component, then looks for it first in a fixed list and
 * after that among the files the printer ports print to.
 */
#include "core/program_files.h"

#include <string>

#include "dos/basic.h"

namespace core {

namespace {

std::string bareName(std::string_view path) {
    const std::size_t cut = path.find_last_of("\\/");
    return dos::basic::upper(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

}  // namespace

bool isProgramFile(std::string_view path, const dos::DeviceConfig& devices) {
    // Entries must stay in upper case, because the name is upper-cased before the exact
    // comparison.
    static constexpr std::string_view kOwn[] = {
        "CLIENT.DAT",  "CLIENT.OLD",  "CLIENT.TMP",  "KORV.CFG",    "KORV1.INV",    "KORV.HLP",
        "BILLING.TMP", "BILLING.RPT", "COURIER.RPT", "DEVICES.CFG", "PLACOSET.CFG", "KORVANE.LCK"};
    const std::string name = bareName(path);
    // A path ending in a separator leaves no name and matches nothing.
    if (name.empty()) {
        return false;
    }
    for (std::string_view own : kOwn) {
        if (name == own) {
            return true;
        }
    }
    for (const std::string& port : devices.lpt) {
        const auto target = dos::parsePrinterTarget(port);
        if (target && target->kind == dos::PrinterTarget::Kind::File &&
            bareName(target->arg) == name) {
            return true;
        }
    }
    return false;
}

}  // namespace core
