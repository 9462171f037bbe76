// devices.cfg: reading the machine's drive letters, printer ports, sound and DOS PATH.
#include "dos/devices.h"

#include "dos/basic.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <system_error>
#include <vector>

namespace dos {

namespace fs = std::filesystem;

namespace {

// Cuts white space from both ends, so text of nothing but blanks gives "". The cast matters:
// isspace is undefined for negative values, which bytes above 127 are where char is signed.
std::string trim(std::string_view s) {
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) {
        ++b;
    }
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) {
        --e;
    }
    return std::string(s.substr(b, e - b));
}

// The components of a normalised absolute path, without the root.
std::vector<std::string> components(const fs::path& p) {
    std::vector<std::string> out;
    // Works on the text alone, without touching the disk or following links: "/usr/../bin" gives
    // {"bin"}. The root "/" gives an empty list, which is how a drive set to "/" comes to hold
    // every absolute path.
    for (const auto& part : p.lexically_normal().relative_path()) {
        std::string s = part.string();
        // A trailing slash yields an empty last part; dropping it makes "/home/" and "/home"
        // compare equal.
        if (!s.empty() && s != ".") {
            out.push_back(s);
        }
    }
    return out;
}

// Folds A to Z only, whatever the locale; other bytes pass unchanged.
std::string lowerAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return r;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

namespace {

// A printer target, or what is wrong with it in why.
std::optional<PrinterTarget> parseTarget(std::string_view text, std::string& why) {
    PrinterTarget t;
    std::string_view rest;
    bool known = false;
    // The kind is matched exactly, in lower case, so "PDF:" is unknown, although the options
    // further on are case blind.
    for (const auto& [prefix, kind] : {std::pair{"file:", PrinterTarget::Kind::File},
                                       std::pair{"pipe:", PrinterTarget::Kind::Pipe},
                                       std::pair{"device:", PrinterTarget::Kind::Device},
                                       std::pair{"pdf:", PrinterTarget::Kind::Pdf}}) {
        const std::string_view p(prefix);
        if (text.substr(0, p.size()) == p) {
            t.kind = kind;
            rest = text.substr(p.size());
            known = true;
            break;
        }
    }
    if (!known) {
        why = "a printer port takes file:PATH, pipe:COMMAND, device:PATH or pdf:DIR";
        return std::nullopt;
    }
    // The options: trailing words, taken from the end.
    std::optional<PrinterTarget::Feed> feed;
    std::optional<PrinterTarget::Paper> paper;
    // Each pass takes one word off the end until one is no option. "pipe:lp -d x feed=tray" loses
    // feed=tray in the first pass and stops at "x" in the second, leaving "lp -d x".
    for (;;) {
        while (!rest.empty() && isBlank(rest.back())) {
            rest.remove_suffix(1);
        }
        // b ends as the start of the last word. With nothing left it is 0 and the word is empty,
        // which matches no option and ends the loop.
        std::size_t b = rest.size();
        while (b > 0 && !isBlank(rest[b - 1])) {
            --b;
        }
        const std::string word = lowerAscii(rest.substr(b));
        if (word.rfind("feed=", 0) == 0) {
            // An empty optional means not given yet, so a repeat is caught even when both values
            // agree.
            if (feed) {
                why = "feed= is given twice";
                return std::nullopt;
            }
            if (word == "feed=tray") {
                feed = PrinterTarget::Feed::Tray;
            } else if (word == "feed=sheets") {
                feed = PrinterTarget::Feed::Sheets;
            } else {
                why = "feed= takes sheets or tray";
                return std::nullopt;
            }
        } else if (word.rfind("paper=", 0) == 0) {
            if (t.kind != PrinterTarget::Kind::Pdf) {
                why = "paper= belongs to a pdf: port only";
                return std::nullopt;
            }
            if (paper) {
                why = "paper= is given twice";
                return std::nullopt;
            }
            if (word == "paper=letter") {
                paper = PrinterTarget::Paper::Letter;
            } else if (word == "paper=a4") {
                paper = PrinterTarget::Paper::A4;
            } else {
                why = "paper= takes letter or a4";
                return std::nullopt;
            }
        } else {
            // Options further left stay in the argument: "pipe:lp feed=tray x" keeps all three
            // words.
            break;
        }
        rest = rest.substr(0, b);
    }
    t.arg = trim(rest);
    // Options alone do not make a target: "file:feed=tray" ends here.
    if (t.arg.empty()) {
        why = "the printer port names no file, command, device or directory";
        return std::nullopt;
    }
    const bool pdf = t.kind == PrinterTarget::Kind::Pdf;
    t.feed = feed.value_or(pdf ? PrinterTarget::Feed::Tray : PrinterTarget::Feed::Sheets);
    t.paper = paper.value_or(PrinterTarget::Paper::Letter);
    return t;
}

}  // namespace

// Drops the reason; the parser of devices.cfg calls parseTarget itself to put it in its error.
std::optional<PrinterTarget> parsePrinterTarget(std::string_view text) {
    std::string why;
    return parseTarget(text, why);
}

// The parts survive only inside what(), as in "devices.cfg:3: SOUND takes bell or off: SOUND =
// loud".
DeviceConfigError::DeviceConfigError(const std::string& file, int line, const std::string& reason,
                                     const std::string& text)
    : std::runtime_error(file + ":" + std::to_string(line) + ": " + reason + ": " + text) {}

DeviceConfigError::DeviceConfigError(const std::string& file, const std::string& reason)
    : std::runtime_error(file + ": " + reason) {}

std::string hostToDos(const std::map<char, fs::path>& drives, const fs::path& host) {
    if (!host.is_absolute()) {
        return "";
    }
    const auto hostParts = components(host);
    char best = 0;
    std::size_t bestLen = 0;
    // The map runs in letter order and a later drive must be strictly longer to win, so on a tie
    // the lowest letter stays, apart from the rule for C below.
    for (const auto& [letter, dir] : drives) {
        if (!dir.is_absolute()) {
            continue;
        }
        const auto driveParts = components(dir);
        // A drive directory deeper than the path cannot hold it; skipping it also keeps
        // hostParts[i] in range below.
        if (driveParts.size() > hostParts.size()) {
            continue;
        }
        bool under = true;
        for (std::size_t i = 0; i < driveParts.size() && under; ++i) {
            // Whole components are compared, case included, so a drive on "/home" does not claim
            // "/homework".
            under = driveParts[i] == hostParts[i];
        }
        if (!under) {
            continue;
        }
        // The test for best == 0 lets in a drive on "/", whose length 0 is not above the starting
        // 0. With C on "/" and D on "/home", "/home/office" takes C at length 0, then D at 1, and
        // becomes "D:\OFFICE".
        const bool longer = best == 0 || driveParts.size() > bestLen;
        const bool tieForC = driveParts.size() == bestLen && letter == 'C';
        if (longer || tieForC) {
            best = letter;
            bestLen = driveParts.size();
        }
    }
    if (best == 0) {
        return "";
    }
    // The root backslash is already here, so the loop adds one only from the second remaining part
    // on. A path equal to the drive's directory gives "C:\".
    std::string out{best, ':', '\\'};
    for (std::size_t i = bestLen; i < hostParts.size(); ++i) {
        if (i > bestLen) {
            out += '\\';
        }
        out += basic::upper(hostParts[i]);
    }
    return out;
}

std::string dosPathFromHost(const std::map<char, fs::path>& drives, std::string_view hostPath) {
    std::string out;
    std::size_t start = 0;
    // For "/usr/bin:/bin" (13 bytes) start goes 0, 9, 14 and the loop ends. The last entry sets
    // end to the size, so start always passes it.
    while (start <= hostPath.size()) {
        std::size_t end = hostPath.find(':', start);
        if (end == std::string_view::npos) {
            end = hostPath.size();
        }
        const std::string entry(hostPath.substr(start, end - start));
        const std::string dos = entry.empty() ? "" : hostToDos(drives, fs::path(entry));
        if (!dos.empty()) {
            if (!out.empty()) {
                out += ';';
            }
            out += dos;
        }
        start = end + 1;
    }
    return out;
}

DeviceConfig DeviceConfig::defaults(std::string_view hostPath) {
    DeviceConfig c;
    c.drives['C'] = "/";
    c.lpt = {"file:LPT1.PRN", "file:LPT2.PRN", "file:LPT3.PRN"};
    c.sound = true;
    // Needs the drives filled in first, since entries under no drive vanish.
    c.dosPath = dosPathFromHost(c.drives, hostPath);
    return c;
}

namespace {

// baseDir, when given, is where relative drive directories are taken from.
DeviceConfig parse(std::string_view text, const std::string& fileName, std::string_view hostPath,
                   const fs::path* baseDir) {
    // Starting from the defaults, the file changes only what it names; C: stays on "/" unless a
    // line moves it.
    DeviceConfig c = DeviceConfig::defaults(hostPath);
    bool pathGiven = false;
    int lineNo = 0;
    // DOS text ends at a Ctrl+Z, which DOS editors leave as the last line.
    text = text.substr(0, text.find('\x1A'));
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view raw = text.substr(start, end - start);
        start = end + 1;
        // Without this a CR LF file would count an empty line after each real one, and the line
        // numbers in errors would be wrong.
        if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n') {
            ++start;  // CR LF is one line end
        }
        // Blank and comment lines count too, so that the number matches what an editor shows.
        ++lineNo;
        const std::string line = trim(raw);
        if (line.empty() || line[0] == '#') {
            continue;
        }
        // Only builds the error, with the line as written before trimming; the caller throws it.
        const auto bad = [&](const std::string& reason) {
            return DeviceConfigError(fileName, lineNo, reason, std::string(raw));
        };
        // The first "=" splits the line; later ones belong to the value, as in "LPT1 = pdf:out
        // paper=a4".
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) {
            throw bad("a line is KEY = VALUE (or a comment starting with #)");
        }
        // Only the key is folded. The value keeps its case, which host paths and commands depend
        // on.
        const std::string key = basic::upper(trim(std::string_view(line).substr(0, eq)));
        const std::string value = trim(std::string_view(line).substr(eq + 1));
        if (key.size() == 2 && key[1] == ':' && key[0] >= 'A' && key[0] <= 'Z') {
            if (value.empty()) {
                throw bad("the drive " + key + " names no directory");
            }
            fs::path dir(value);
            // hostToDos skips drives that are not absolute, so a relative directory is made
            // absolute here; fs::absolute is needed because baseDir may be relative itself.
            // Without a baseDir the directory stays as written.
            if (baseDir != nullptr && dir.is_relative()) {
                dir = fs::absolute(*baseDir / dir).lexically_normal();
            }
            c.drives[key[0]] = dir;
        } else if (key.size() == 4 && key.compare(0, 3, "LPT") == 0 && key[3] >= '1' &&
                   key[3] <= '3') {
            std::string why;
            // Parsed only to reject a bad line with its number; the result is dropped and the text
            // itself is stored.
            if (!parseTarget(value, why)) {
                throw bad(why);
            }
            c.lpt[static_cast<std::size_t>(key[3] - '1')] = value;
        } else if (key == "SOUND") {
            const std::string v = basic::upper(value);
            if (v == "BELL") {
                c.sound = true;
            } else if (v == "OFF") {
                c.sound = false;
            } else {
                throw bad("SOUND takes bell or off");
            }
        } else if (key == "PATH") {
            // Taken as DOS text without conversion. An empty value counts as given and leaves the
            // path empty.
            c.dosPath = value;
            pathGiven = true;
        } else {
            throw bad("unknown key '" + key +
                      "' (the keys are the drives A: to Z:, LPT1 to LPT3, SOUND and PATH)");
        }
    }
    // Worked out again because the lines may have changed the drives: with D: on "/usr",
    // "/usr/bin" becomes "D:\BIN" and not the "C:\USR\BIN" of the defaults.
    if (!pathGiven) {
        c.dosPath = dosPathFromHost(c.drives, hostPath);
    }
    return c;
}

}  // namespace

DeviceConfig parseDeviceConfig(std::string_view text, const std::string& fileName,
                               std::string_view hostPath) {
    return parse(text, fileName, hostPath, nullptr);
}

DeviceConfig loadDeviceConfig(const fs::path& dir, const char* hostPath) {
    if (hostPath == nullptr) {
        hostPath = std::getenv("PATH");
    }
    // getenv gives null when PATH is unset, and a string_view must not be built from null.
    const std::string_view host = hostPath != nullptr ? hostPath : "";

    // The file keeps its exact name when present, else any spelling of it.
    fs::path file;
    std::error_code ec;
    if (fs::exists(dir / "devices.cfg", ec)) {
        file = dir / "devices.cfg";
    } else {
        // With ec, a directory that cannot be opened gives an empty range, which leads to the
        // defaults. Among several spellings the first one listed wins, in no fixed order.
        for (const auto& entry : fs::directory_iterator(dir, ec)) {
            if (basic::upper(entry.path().filename().string()) == "DEVICES.CFG") {
                file = entry.path();
                break;
            }
        }
    }
    if (file.empty()) {
        return DeviceConfig::defaults(host);
    }
    const std::string name = file.filename().string();
    // Binary, so that CR and Ctrl+Z reach the parser unchanged on any platform.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw DeviceConfigError(name, std::strerror(errno));
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        throw DeviceConfigError(name, "cannot be read");
    }
    return parse(text.str(), name, host, &dir);
}

DeviceConfig loadDeviceConfigOrExit(std::string_view program) {
    try {
        return loadDeviceConfig(fs::current_path());
    } catch (const std::exception& e) {
        // Catches every std::exception, so a failing current_path() ends the program the same way
        // as a bad line.
        std::cerr << program << ": " << e.what() << '\n';
        std::exit(2);
    }
}

}  // namespace dos
