#include "utilities/decimal_separator.h"

#include <clocale>
#include <string>

namespace utilities {

char localeDecimalSeparator() {
    // The program's own number rules work in the C locale, so the environment's numeric
    // locale is looked at and the previous one put back at once.
    const char* current = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = current ? current : "C";
    char separator = '.';
    if (std::setlocale(LC_NUMERIC, "") != nullptr) {
        const std::lconv* conv = std::localeconv();
        if (conv && conv->decimal_point && conv->decimal_point[0] == ',') {
            separator = ',';
        }
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
    return separator;
}

}  // namespace utilities
