// korvane-export's input: any bytes as CLIENT.DAT, a day file, BILLING.RPT and BILLING.TMP,
// in CSV and in JSON Lines, and with ISO dates into an SQLite database. Every row has its
// columns; nothing but a read error escapes.
#include <sys/mman.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dos/error.h"
#include "dos/fs_util.h"
#include "export/dates.h"
#include "export/input_file.h"
#include "export/sources.h"
#include "export/sqlite_writer.h"
#include "export/table.h"
#include "export/table_rows.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The bytes as a file, read as the export reads one.
    dos::fsutil::Fd fd(::memfd_create("fuzz", MFD_CLOEXEC));
    if (!fd.valid() || dos::fsutil::writeAll(fd.get(), bytes) != 0) {
        return 0;
    }
    const korvexport::InputFile in("FUZZ.DAT", std::move(fd), size);
    using korvexport::Source;
    std::vector<korvexport::NamedTable> tables;
    for (const Source source : {Source::Clients, Source::Jobs, Source::Invoices, Source::Billing}) {
        for (const auto format : {korvexport::Format::Csv, korvexport::Format::JsonLines}) {
            korvexport::TableWriter table(format, korvexport::columnsOf(source));
            std::vector<std::string> notes;
            korvexport::exportFile(source, in, "FUZZ.DAT", table, notes);
        }
        korvexport::RowCollector rows(korvexport::columnsOf(source));
        std::vector<std::string> notes;
        korvexport::exportFile(source, in, "01-02-95.KRV", rows, notes);
        korvexport::useIsoDates(source, rows.table());
        tables.push_back({"t" + std::to_string(tables.size()), std::move(rows.table())});
    }
    korvexport::sqliteDatabase(tables);
    return 0;
}
