/*
 * Turns the picked day files into pieces of consecutive records and hands them to an
 * ExtractionPieces pipeline, which filters them by billing type and writes the lines. takesJob and
 * isUnrated are the per-job tests the pipeline applies, and unratedListLine formats its list of
 * unrated jobs. extractJobs runs ahead of the writing, so a failure can surface after later files
 * were started; it settles which one to report before closing the output.
 */
#include "ledger/extraction.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "core/job_data_file.h"
#include "dos/basic.h"
#include "dos/error.h"
#include "dos/filesystem.h"
#include "ledger/extraction_pieces.h"
#include "ledger/work_files.h"

namespace ledger {

bool takesJob(BillingType type, std::int16_t billingFrequency) {
    switch (type) {
        case BillingType::Monthly:
            return billingFrequency == 1;
        case BillingType::Immediate:
            return billingFrequency == 2;
        case BillingType::BiMonthly:
            return billingFrequency == 3;
        case BillingType::All:
            return true;
    }
    return false;
}

bool isUnrated(std::string_view totalCharge) {
    try {
        return dos::basic::roundHalfEven(dos::basic::val(totalCharge)) < 1;
    } catch (const dos::DosError&) {
        return false;  // a number too large for any type is no missing rate
    }
}

std::string unratedListLine(std::string_view clientName, std::string_view jobDate,
                            long long jobNumber) {
    // The fixed part is 30 + 8 + 7 = 45 columns, so the number's leading blank falls in column 46.
    return dos::basic::fixedField(clientName, 30) + dos::basic::fixedField(jobDate, 8) +
           std::string(7, ' ') + dos::basic::str(jobNumber);
}

Extraction extractJobs(const std::vector<std::string>& selection, BillingType type,
                       const FileStarted& fileStarted) {
    WorkFileWriter out(kBillingTmp);
    // Declared after out, so it is destroyed first: its threads are joined while the writer they
    // use still exists.
    ExtractionPieces pieces(out, type);
    std::exception_ptr readFailure;
    try {
        for (std::size_t index = 0; index < selection.size(); ++index) {
            const std::string& name = selection[index];
            if (fileStarted) {
                fileStarted(index);
            }
            if (!dos::files().exists(name)) {
                continue;  // deleted since it was picked: nothing to bill, nothing to create
            }
            // Shared with each piece, which keeps the file open for its worker after this loop has
            // moved on.
            const auto file = std::make_shared<core::JobDataFile>();
            file->open(name);
            const std::string jobDate = dos::basic::fixedField(name, 8);
            const int last = file->count();
            // With room for R records and 2R + 5 jobs, the pieces hold R, R and 5; a file without
            // jobs yields none.
            for (int first = 1; first <= last;) {
                file->records().beginRead();
                ExtractionPieces::Piece& piece = pieces.next();
                piece.file = file;
                piece.first = first;
                piece.count = std::min<std::size_t>(ExtractionPieces::kPieceRecords,
                                                    static_cast<std::size_t>(last - first + 1));
                piece.fileIndex = index;
                piece.jobDate = jobDate;
                pieces.submit();
                first += static_cast<int>(piece.count);
            }
        }
    } catch (...) {
        // Held back, since pieces already submitted may still fail and come earlier in the run.
        readFailure = std::current_exception();
    }
    // A failure of a piece before the one that failed comes first; the run then stops at that
    // piece's file.
    Extraction result;
    try {
        result = pieces.finish();
    } catch (...) {
        if (fileStarted && pieces.failedFile()) {
            // Told again, because reading may already have reached a later file.
            fileStarted(*pieces.failedFile());
        }
        throw;
    }
    if (readFailure) {
        std::rethrow_exception(readFailure);
    }
    // Reached only when every piece was written; each failure leaves before it.
    out.close();
    return result;
}

}  // namespace ledger
