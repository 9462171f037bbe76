// Narrow (non-Unicode) glyphs of the terminal console.
#define NCURSES_NOMACROS
#include "dos/terminal_glyphs.h"

#include <curses.h>

namespace dos::terminal {

unsigned long narrowGlyph(std::uint8_t ch) {
    if (ch >= 32 && ch < 127) {
        return ch;
    }
    switch (ch) {
        case 176:
        case 177:
        case 178:
            return ACS_CKBOARD;
        case 219:
        case 220:
        case 221:
        case 222:
        case 223:
            return ACS_BLOCK;
        case 179:
        case 186:
            return ACS_VLINE;
        case 196:
        case 205:
            return ACS_HLINE;
        case 218:
        case 201:
        case 213:
        case 214:
            return ACS_ULCORNER;
        case 191:
        case 187:
        case 183:
        case 184:
            return ACS_URCORNER;
        case 192:
        case 200:
        case 211:
        case 212:
            return ACS_LLCORNER;
        case 217:
        case 188:
        case 189:
        case 190:
            return ACS_LRCORNER;
        case 195:
        case 204:
        case 198:
        case 199:
            return ACS_LTEE;
        case 180:
        case 185:
        case 181:
        case 182:
            return ACS_RTEE;
        case 194:
        case 203:
        case 209:
        case 210:
            return ACS_TTEE;
        case 193:
        case 202:
        case 207:
        case 208:
            return ACS_BTEE;
        case 197:
        case 206:
        case 215:
        case 216:
            return ACS_PLUS;
        case 254:
            return ACS_BULLET;
        case 248:
            return ACS_DEGREE;
        case 241:
            return ACS_PLMINUS;
        case 0:
        case 255:
            return ' ';
        default:
            return '?';
    }
}

}  // namespace dos::terminal
