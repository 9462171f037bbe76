/*
 * Gives each test its own drives on disk, a virtual console and scripted input, and compares
 * screen cells with expected text. The console and the file system are installed as globals that
 * the program reaches through the dos layer, so setup and teardown must stay paired. Keys are
 * either queued before the run or held in stages, which the console's idle callback releases one
 * at a time. Files go to and from the drives as raw bytes, so line ends are compared exactly.
 */
#include "tests/installer/placo_fixture.h"

#include <fstream>
#include <random>
#include <sstream>

#include "dos/faults.h"

namespace placo::test {

namespace fs = std::filesystem;

// The random part of the name keeps test processes that run at the same time apart. The
// directories are made before remount() maps them.
void PlacoTest::SetUp() {
    std::random_device rd;
    root_ = fs::temp_directory_path() /
            ("placo-test-" + std::to_string(rd()) + "-" +
             std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::create_directories(root_ / "c" / "SETUP");
    fs::create_directories(root_ / "d");
    remount();
    dos::setConsole(&con_);
    con_.onIdle = [this] {
        if (stages_.empty()) {
            return;
        }
        // The stage leaves the queue before its look runs, so a look may itself add stages. One
        // stage is used per idle call, and its keys are typed only after the look has seen the
        // screen.
        Stage next = std::move(stages_.front());
        stages_.pop_front();
        if (next.look) {
            next.look();
        }
        for (int k : next.keys) {
            con_.pushKey(k);
        }
    };
}

void PlacoTest::stage(std::function<void()> look, std::vector<int> next) {
    stages_.push_back({std::move(look), std::move(next)});
}

// A fault that was armed but not reached would otherwise strike the next test. The globals are
// reset because con_ and files_ die with the fixture. The error code keeps a failed removal from
// throwing.
void PlacoTest::TearDown() {
    dos::clearFaults();
    dos::setFiles(nullptr);
    dos::setConsole(nullptr);
    std::error_code ec;
    fs::remove_all(root_, ec);
}

// The assignment destroys the previous file system, so setFiles() must follow it to replace the
// global pointer.
void PlacoTest::remount() {
    dos::DeviceConfig config = dos::DeviceConfig::defaults("");
    config.drives.clear();
    config.drives['C'] = root_ / "c";
    config.drives['D'] = root_ / "d";
    config.drives['E'] = root_ / "no-disk";
    config.dosPath = dosPath_;
    files_ = std::make_unique<dos::FileSystem>(config, root_ / "c" / "SETUP");
    dos::setFiles(files_.get());
}

void PlacoTest::writeFile(std::string_view rel, std::string_view bytes) const {
    fs::create_directories(host(rel).parent_path());
    std::ofstream out(host(rel), std::ios::binary);
    out << bytes;
}

// A missing file reads as an empty string; use hostExists() to tell the two apart.
std::string PlacoTest::readFile(std::string_view rel) const {
    std::ifstream in(host(rel), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void PlacoTest::writeConfig(std::initializer_list<std::string_view> lines) const {
    std::string bytes;
    for (std::string_view line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    writeFile("c/SETUP/placoset.cfg", bytes);
}

void PlacoTest::writeInstallation(std::string_view mode, std::vector<std::string> files,
                                  std::string_view runtime, std::string_view addToPath,
                                  std::string_view defaultDir) {
    // The line order is file count, runtime, program name, default directory, "N", addToPath, mode
    // and then the file names. One file thus gives a first line of "1" and eight lines in all.
    std::string bytes = std::to_string(files.size()) + "\r\n" + std::string(runtime) +
                        "\r\nDemo Program\r\n" + std::string(defaultDir) + "\r\nN\r\n" +
                        std::string(addToPath) + "\r\n" + std::string(mode) + "\r\n";
    for (const std::string& name : files) {
        bytes += name + "\r\n";
        writeFile("c/SETUP/" + name, "contents of " + name + "\r\n");
    }
    writeFile("c/SETUP/placoset.cfg", bytes);
}

::testing::AssertionResult PlacoTest::shows(int page, int row, int col, std::string_view s, int fg,
                                            int bg, bool blink) const {
    return showsOn(con_, page, row, col, s, fg, bg, blink);
}

::testing::AssertionResult PlacoTest::showsOn(const dos::Console& con, int page, int row, int col,
                                              std::string_view s, int fg, int bg, bool blink) {
    // The cast to an unsigned byte lets CP437 characters such as 0x84 compare equal where char is
    // signed. An empty text matches anywhere.
    for (std::size_t i = 0; i < s.size(); ++i) {
        int c = col + static_cast<int>(i);
        dos::Cell cell = con.cell(page, row, c);
        if (cell.ch != static_cast<std::uint8_t>(s[i]) || cell.fg != fg || cell.bg != bg ||
            cell.blink != blink) {
            return ::testing::AssertionFailure()
                   << "page " << page << " row " << row << " col " << c << ": wanted '" << s[i]
                   << "' " << fg << " on " << bg << (blink ? " blinking" : "") << ", found '"
                   << static_cast<char>(cell.ch) << "' " << int(cell.fg) << " on " << int(cell.bg)
                   << (cell.blink ? " blinking" : "") << "; row reads \"" << con.rowText(page, row)
                   << "\"";
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace placo::test
