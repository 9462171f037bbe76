// The calculator's cases: the keys the operator types and what the readout then shows, with
// the message box and the bells they bring. Written for a decimal point; the comma runs
// type "," and expect "," instead.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace korvtest {

struct CalcCase {
    std::string keys;  // Backspace is clear entry, Esc clear, Enter "="
    std::string readout;
    std::string message = {};  // the message box the keys bring up, if any
    int bells = 0;
};

inline std::string withComma(std::string s) {
    std::replace(s.begin(), s.end(), '.', ',');
    return s;
}

// Multiplying 1E+25 by itself until the product leaves the range of a double.
inline std::string overflowKeys() {
    std::string keys;
    for (int i = 0; i < 13; ++i) {
        keys += "1" + std::string(25, '0') + "*";
    }
    return keys;
}

inline std::vector<CalcCase> calcCases() {
    return {
        {"5+3=", "8"},
        {"5+3=*2=", "16"},
        {"1/3=", ".333333333333333"},
        {"2/3=", ".666666666666667"},
        {".5/2=", ".25"},
        {"1-3=", "-2"},
        {"5/0=", "5", "Can't divide by zero"},
        {"5/0=+1=", "6", "Can't divide by zero"},
        {".1", "0.1"},
        {"2.5*2=", "5"},
        {"1..5", "1.5"},
        {"1.5.2", "1.52"},
        {"007", "007"},
        {"007+1=", "8"},
        {"5+\b=", "0"},
        {"9+12\b3=", "12"},
        {"200+10%", "20"},
        {"200+10%=", "220"},
        {"5+-3=", "2"},
        {"5*+3=", "8"},
        {"3=4+1=", "5"},
        {"6*7\r", "42"},
        {"5+3\x1b", "0"},
        {"5+3\x1b"
         "2+1=",
         "3"},
        {"=", "0"},
        {"100000000*100000000=", "1E+16"},
        {"5a+3=", "8", "", 1},
        {std::string(27, '1'), std::string(26, '1'), "", 1},
        {std::string(25, '1') + "..1", std::string(25, '1') + ".", "", 1},
        {overflowKeys(), "1E+300", "Overflow"},
    };
}

}  // namespace korvtest
