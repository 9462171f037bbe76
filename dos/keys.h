// The console's key codes, as the DOS keyboard gives them.
#pragma once

namespace dos {

// Key codes. ASCII and CP437 bytes are themselves (Enter 13, Tab 9, Esc 27, Backspace 8);
// extended keys are 0x100 + the DOS scan code; Alt+letter is kAltBase + the upper-case letter.
namespace key {
constexpr int Backspace = 8, Tab = 9, Enter = 13, Esc = 27;
constexpr int ShiftTab = 0x10F;
constexpr int F1 = 0x13B, F2 = 0x13C, F3 = 0x13D, F4 = 0x13E, F5 = 0x13F, F6 = 0x140, F7 = 0x141,
              F8 = 0x142, F9 = 0x143, F10 = 0x144, F11 = 0x185, F12 = 0x186;
constexpr int ShiftF6 = 0x159;
constexpr int Home = 0x147, Up = 0x148, PgUp = 0x149, Left = 0x14B, Right = 0x14D, End = 0x14F,
              Down = 0x150, PgDn = 0x151, Insert = 0x152, Delete = 0x153;
constexpr int kAltBase = 0x200;
constexpr int alt(char letter) {
    return kAltBase + ((letter >= 'a' && letter <= 'z') ? letter - 32 : letter);
}
constexpr bool isAlt(int k) {
    return k > kAltBase && k <= kAltBase + 'Z';
}
constexpr char altLetter(int k) {
    return static_cast<char>(k - kAltBase);
}
}  // namespace key

}  // namespace dos
