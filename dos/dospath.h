// DOS path text of the file, directory and drive lists: joining and splitting a directory and
// a name, comparing names, the full form of a directory. (The file layer's own parsing of a
// path into drive and components is fs_dospath.h.)
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace dos {

// "C:\DATA" + "*.KRV" -> "C:\DATA\*.KRV"; "C:\" + "X" -> "C:\X".
std::string joinDosPath(std::string_view dir, std::string_view name);
// "A:\DATA\*.KRV" -> {"A:\DATA", "*.KRV"}; "A:\X" -> {"A:\", "X"}; "A:*.KRV" -> {"A:", "*.KRV"};
// "X" -> {"", "X"}.
std::pair<std::string, std::string> splitDosPath(std::string_view path);
bool sameDosName(std::string_view a, std::string_view b);
// The full DOS form of a directory ("A:" is that drive's current directory); DosError
// PathNotFound (76) when it is no directory, or the drive's own error.
std::string canonicalDirectory(std::string_view dosPath);

}  // namespace dos
