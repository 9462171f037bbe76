// The glyphs of the terminal console on one-byte character sets.
#include "dos/terminal_glyphs.h"

#include <string_view>

namespace dos::terminal {

namespace {

// Builds the table that tells what to send for a CP437 byte on a terminal with a one-byte
// character set. byteGlyphs tries its sources from the closest likeness to the crudest and stops
// at the first that can show the byte. lineDrawingKey and plainGlyph are pure lookups; whether a
// key can be shown is for the caller's callback to say. plainGlyph has an answer for any byte, so
// no entry is left without text.
constexpr std::uint8_t kFullBlock = 219;

// The ASCII stand-ins of bytes 0-31 and 128-255, sixteen to a line.
constexpr std::string_view kPlainLow =
    " oo****oooo*****"
    "><|!PS-|^v><L-^v";
// Indexed by the byte minus 128, so the rows must stay sixteen wide: 130 is index 2, 'e', and 196
// is index 68, '-'.
constexpr std::string_view kPlainHigh =
    "CueaaaaceeeiiiAA"   // 128
    "EaAooouuyOUcLYPf"   // 144
    "aiounNao?--%%!<>"   // 160
    "###|++++++|+++++"   // 176
    "++++-++++++++=++"   // 192
    "+++++++++++#####"   // 208
    "asGpSsutFOOd8fen"   // 224
    "=+><||/~o..vn2# ";  // 240

}  // namespace

// Single, double and mixed lines share a key because the vt100 set has one kind of line: 196 and
// 205 both give 'q'.
char lineDrawingKey(std::uint8_t ch) {
    switch (ch) {
        case 4:
            return '`';  // diamond
        case 24:
            return '-';  // arrows
        case 25:
            return '.';
        case 26:
            return '+';
        case 27:
            return ',';
        case 156:
            return '}';  // pound sign
        case 176:
        case 177:
        case 178:
        case 220:
        case 221:
        case 222:
        case 223:
            return 'a';  // shades, and the half blocks as a shade
        case 219:
            return '0';
        case 179:
        case 186:
            return 'x';
        case 196:
        case 205:
            return 'q';
        case 218:
        case 201:
        case 213:
        case 214:
            return 'l';
        case 191:
        case 187:
        case 183:
        case 184:
            return 'k';
        case 192:
        case 200:
        case 211:
        case 212:
            return 'm';
        case 217:
        case 188:
        case 189:
        case 190:
            return 'j';
        case 195:
        case 204:
        case 198:
        case 199:
            return 't';
        case 180:
        case 185:
        case 181:
        case 182:
            return 'u';
        case 194:
        case 203:
        case 209:
        case 210:
            return 'w';
        case 193:
        case 202:
        case 207:
        case 208:
            return 'v';
        case 197:
        case 206:
        case 215:
        case 216:
            return 'n';
        case 227:
            return '{';  // pi
        case 241:
            return 'g';  // plus or minus
        case 242:
            return 'z';  // greater than or equal
        case 243:
            return 'y';  // less than or equal
        case 248:
            return 'f';  // degree
        case 249:
        case 250:
        case 254:
            return '~';  // dots and the small square as the bullet
        default:
            return 0;
    }
}

char plainGlyph(std::uint8_t ch) {
    if (ch < 32) {
        return kPlainLow[ch];
    }
    if (ch == 127) {
        return '^';  // the house
    }
    if (ch > 127) {
        return kPlainHigh[ch - 128U];
    }
    return static_cast<char>(ch);
}

GlyphTable byteGlyphs(const Charset& set, const LineDrawing& lineDrawing) {
    GlyphTable table;
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would
    // never end.
    for (int i = 0; i < 256; ++i) {
        const auto ch = static_cast<std::uint8_t>(i);
        Glyph& g = table[ch];
        if (const int own = set.fromCp437[ch]; own >= 0) {
            g.text.push_back(static_cast<char>(own));
            continue;
        }
        if (const char key = lineDrawingKey(ch); key != 0) {
            // A key alone is not enough: where the terminal has no glyph for it, the byte falls
            // through to the steps below, and 196 ends as '-'.
            if (const std::optional<char> shown = lineDrawing(key)) {
                g.text.push_back(*shown);
                g.acs = true;
                continue;
            }
        }
        if (ch == kFullBlock) {
            // The solid flag makes ScreenWriter::paint swap the cell's colours, so that the blank
            // fills with the foreground.
            g.text.push_back(' ');
            g.solid = true;
            continue;
        }
        g.text.push_back(plainGlyph(ch));
    }
    return table;
}

}  // namespace dos::terminal
