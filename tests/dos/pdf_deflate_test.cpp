// The pages' text compressed: every stream inflates (zlib) to exactly its bytes, whatever the
// text, the sample the code was made from, and the streams made before it.
#include <zlib.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "dos/pdf_deflate.h"

namespace {

std::string inflated(const std::string& stream, std::size_t size) {
    std::string out(size + 1, '\0');
    uLongf got = static_cast<uLongf>(out.size());
    const int rc = uncompress(reinterpret_cast<Bytef*>(out.data()), &got,
                              reinterpret_cast<const Bytef*>(stream.data()),
                              static_cast<uLong>(stream.size()));
    if (rc != Z_OK) {
        return "(inflate failed: " + std::to_string(rc) + ")";
    }
    out.resize(got);
    return out;
}

std::string invoiceText(int pages) {
    std::string text;
    for (int p = 0; p < pages; ++p) {
        text += "BT\n/F1 12 Tf\n";
        for (int j = 0; j < 54; ++j) {
            text += "(   05-0" + std::to_string(j % 9 + 1) + "-95   R-ACM          DOCKS" +
                    std::string(static_cast<std::size_t>(j % 40), ' ') + "$" +
                    std::to_string(j * 37 + p) + ".50)'\n";
        }
        text += "ET\n";
    }
    return text;
}

TEST(TextDeflater, EveryStreamInflatesToItsBytes) {
    std::mt19937 random(7);
    std::string noise(70000, '\0');
    for (char& c : noise) {
        c = static_cast<char>(random());
    }
    std::string everyByte;
    for (int b = 0; b < 256; ++b) {
        everyByte += static_cast<char>(b);
    }
    const std::vector<std::string> texts = {
        "",
        "x",
        "abc",
        std::string(1000, ' '),           // one long repeat, longer than any match
        std::string(258 + 4, 'a') + "b",  // the longest match and one more
        invoiceText(1),
        invoiceText(12),                    // repeats as far back as the window and beyond
        noise,                              // nothing repeats
        everyByte + everyByte + everyByte,  // bytes the sample never had
    };
    for (const std::string& sample : {invoiceText(1), std::string("a"), std::string()}) {
        dos::TextDeflater deflater(sample);
        for (const std::string& text : texts) {
            std::string out = "kept";  // streams are appended
            deflater.compress(text, out);
            ASSERT_EQ(out.substr(0, 4), "kept");
            EXPECT_TRUE(inflated(out.substr(4), text.size()) == text)
                << "a text of " << text.size() << " bytes, sample of " << sample.size();
        }
    }
    dos::TextDeflater deflater(invoiceText(1));
    std::string page;
    deflater.compress(invoiceText(1), page);
    EXPECT_LT(page.size(), invoiceText(1).size() / 2);  // the text compressed
}

}  // namespace
