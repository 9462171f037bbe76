// korvane-export's input: any bytes as CLIENT.DAT, a day file, BILLING.RPT and BILLING.TMP,
// in CSV and in JSON Lines. Every row has its columns; nothing but a read error escapes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dos/error.h"
#include "export/sources.h"
#include "export/table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    using korvexport::Source;
    for (const Source source : {Source::Clients, Source::Jobs, Source::Invoices, Source::Billing}) {
        for (const auto format : {korvexport::Format::Csv, korvexport::Format::JsonLines}) {
            korvexport::TableWriter table(format, korvexport::columnsOf(source));
            std::vector<std::string> notes;
            korvexport::exportFile(source, bytes, "FUZZ.DAT", table, notes);
        }
    }
    return 0;
}
