// The installer's state for one run: the configuration as read, where the files come from and
// go to, and the shared lines and answer of the message box.
#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

namespace placo {

// placoset.cfg, line by line.
struct InstallerConfig {
    int FileCount = 0;                   // line 1, a number prefix rounded half to even
    std::string InstallRuntime;          // line 2, "Y": offer the VBRUN200.DLL pass
    std::string ProgramName;             // line 3
    std::string DefaultDirectory;        // line 4, upper-cased
    std::string AllowSubdirectory;       // line 5, kept only
    std::string AddToPath;               // line 6, "Y": offer the PATH update
    std::string TargetMode;              // line 7, "E" existing or "N" new directory
    std::vector<std::string> FileNames;  // lines 8 on, upper-cased
};

// The ten text lines of the message box, numbered 1 to 10 (index 0 is line 1).
using BoxLines = std::array<std::string, 10>;

struct InstallerState {
    InstallerConfig config;
    std::string Origin;       // the origin directory in DOS form ("C:\SETUP")
    std::string Destination;  // as typed or accepted, upper-cased
    // Where the program's own files went, kept when the VBRUN200.DLL pass takes over
    // Destination: the PATH update adds the program's directory, not the Windows one.
    std::string ProgramDestination;
    bool RuntimePass = false;
    BoxLines boxLines;
    char BoxAnswer = ' ';
};

// Ends the run: thrown from wherever the run ends and caught by the run itself, so that the
// screen is given back and the end can be observed. status is the exit status; report, when
// not empty, is what went wrong, for standard error once the terminal is restored.
class EndProgram : public std::runtime_error {
  public:
    explicit EndProgram(int status, std::string report = {})
        : std::runtime_error(report), status_(status), report_(std::move(report)) {}
    int status() const noexcept { return status_; }
    const std::string& report() const noexcept { return report_; }

  private:
    int status_;
    std::string report_;
};

}  // namespace placo
