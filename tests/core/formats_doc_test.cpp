// docs/FORMATS.md against the record code: the tables of CLIENT.DAT and of the day files give
// every field at the offset and width it has on disk.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/client_record.h"
#include "core/job_record.h"
#include "core/record_layout.h"

namespace {

// Offsets and widths are taken from two sides and compared row by row: formatsDoc and tableAfter
// read them out of the document's text, and layoutOf works them out from the record type. Rows are
// matched by position, so the field names in the document are not checked.
struct Row {
    std::size_t offset, width;
};

// The rows "| offset | width | ..." of the first table after the heading that starts so.
std::vector<Row> tableAfter(const std::string& doc, const std::string& heading) {
    std::vector<Row> rows;
    // The heading must follow a line break and may go on after the given words. Without a match
    // the rows stay empty, which expectSame reports as a size difference.
    const std::size_t at = doc.find("\n## " + heading);
    if (at == std::string::npos) {
        return rows;
    }
    std::istringstream in(doc.substr(at + 1));
    std::string line;
    std::getline(in, line);  // the heading
    // Two numeric columns are required, so a table's title and separator lines are passed over.
    const std::regex row(R"(^\|\s*(\d+)\s*\|\s*(\d+)\s*\|)");
    bool inTable = false;
    while (std::getline(in, line) && !line.starts_with("## ")) {
        std::smatch m;
        if (std::regex_search(line, m, row)) {
            rows.push_back({std::stoul(m[1]), std::stoul(m[2])});
            inTable = true;
        } else if (inTable && !line.starts_with("|")) {
            break;
        }
    }
    return rows;
}

template <class Rec>
std::vector<Row> layoutOf() {
    std::vector<Row> rows;
    Rec r{};
    std::size_t offset = 0;
    // The offset is the running sum of the widths before it: for a client 0, 30, 60, 90, 105, 125.
    core::visitFields(r, [&](auto& field) {
        rows.push_back({offset, core::layout::widthOf(field)});
        offset += core::layout::widthOf(field);
    });
    return rows;
}

std::string formatsDoc() {
    std::filesystem::path source;
    if (const char* dir = std::getenv("KORV_SOURCE_DIR")) {
        source = dir;
    } else {
        // Three steps up from this source file: core, tests, then the root that holds docs.
        source = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
    }
    std::ifstream in(source / "docs" / "FORMATS.md");
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void expectSame(const std::vector<Row>& doc, const std::vector<Row>& code) {
    // Stops here on unequal sizes, so the loop cannot index past the shorter list.
    ASSERT_EQ(doc.size(), code.size());
    for (std::size_t i = 0; i < doc.size(); ++i) {
        EXPECT_EQ(doc[i].offset, code[i].offset) << "field " << i;
        EXPECT_EQ(doc[i].width, code[i].width) << "field " << i;
    }
}

TEST(FormatsDoc, RecordTablesMatchTheRecordLayouts) {
    const std::string doc = formatsDoc();
    ASSERT_FALSE(doc.empty()) << "docs/FORMATS.md not found";
    expectSame(tableAfter(doc, "CLIENT.DAT"), layoutOf<core::ClientRecord>());
    expectSame(tableAfter(doc, "The day files"), layoutOf<core::JobRecord>());
}

}  // namespace
