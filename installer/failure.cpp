/*
 * Separates failed DOS operations that another destination may cure from those that stop the run.
 * HandleFailure sorts the error with ClassOf, then either shows the words from FailureText in a
 * box and returns, or throws EndProgram with the text from FailureReport. The box's lines and
 * answer are kept in the shared InstallerState.
 */
#include "installer/failure.h"

#include "installer/button_box.h"
#include "installer/screen.h"

namespace placo {

std::optional<FailureClass> ClassOf(dos::ErrorKind kind) {
    using dos::ErrorKind;
    switch (kind) {
        case ErrorKind::DiskFull:
            return FailureClass::DiskFull;
        case ErrorKind::DiskNotReady:
        case ErrorKind::DeviceUnavailable:
            return FailureClass::NoDisk;
        case ErrorKind::PathFileAccess:
        case ErrorKind::PermissionDenied:
            return FailureClass::AccessRefused;
        case ErrorKind::PathNotFound:
            return FailureClass::PathNotFound;
        default:
            // A kind without a case above ends the run, so a new recoverable kind needs its own
            // case.
            return std::nullopt;
    }
}

std::pair<std::string, std::string> FailureText(FailureClass c) {
    switch (c) {
        case FailureClass::DiskFull:
            return {"Not enough space on Drive", ""};
        case FailureClass::NoDisk:
            return {" The drive has no disk in it ", ""};
        case FailureClass::AccessRefused:
            return {" Directory already exists or ", " invalid name. Choose another "};
        case FailureClass::PathNotFound:
            break;
    }
    return {" Invalid path ", ""};
}

std::string FailureReport(const dos::DosError& e) {
    // The error's text already opens with the message of its kind.
    std::string report = e.what();
    return report.empty() ? std::string(dos::errorText(e.kind())) : report;
}

void HandleFailure(InstallerState& state, const dos::DosError& e) {
    Tone(100);
    // The box has ten lines and only two are set below; clearing them first keeps out text from an
    // earlier box.
    state.boxLines = {};
    std::optional<FailureClass> c = ClassOf(e.kind());
    if (!c) {
        throw EndProgram(1, FailureReport(e));
    }
    auto [first, second] = FailureText(*c);
    state.boxLines[0] = first;
    state.boxLines[1] = second;
    state.BoxAnswer =
        ShowButtonBox(state.boxLines, 8, 11, 15, 4, 0, ButtonKind::Ok, BoxShadow::Drawn);
}

}  // namespace placo
