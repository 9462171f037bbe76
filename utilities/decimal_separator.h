// The decimal separator of the operator's number formatting (the locale of the environment:
// LC_ALL, LC_NUMERIC or LANG).
#pragma once

namespace utilities {

// ',' when the locale writes one and a half as "1,5", '.' otherwise.
char localeDecimalSeparator();

}  // namespace utilities
