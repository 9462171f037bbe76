// The program's own files, which no command ever opens as something else (a job file to load,
// an export's output): a write would put foreign bytes over them.
#pragma once

#include <string_view>

#include "dos/devices.h"

namespace core {

// Whether the file that path names (a DOS or host path, or a bare name) is one of the
// program's own: the client file and the files of its compression, the settings, the invoice
// counter, the help text, the billing work files, devices.cfg, the installer's settings, the
// office's lock file, or a file that one of devices' file: printer ports prints to. Names are
// compared without regard to case, by their last component.
bool isProgramFile(std::string_view path, const dos::DeviceConfig& devices);

}  // namespace core
