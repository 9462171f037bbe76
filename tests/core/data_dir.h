// A fresh temporary data directory for a test, made the program's file system for its length.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "dos/devices.h"
#include "dos/filesystem.h"
#include "tests/support/temp_dir.h"

namespace korvtest {

// Installs a dos::FileSystem over a temporary directory for as long as the object lives, while
// write, read and exists go to the directory itself, past that file system.
class DataDir {
  public:
    DataDir() {
        fs_.emplace(dos::DeviceConfig::defaults(""), dir_.path());
        // The global pointer leads into this object, hence no copying. A second DataDir takes it
        // over, and destroying either one clears it.
        dos::setFiles(&*fs_);
    }
    ~DataDir() { dos::setFiles(nullptr); }
    DataDir(const DataDir&) = delete;
    DataDir& operator=(const DataDir&) = delete;

    const std::filesystem::path& path() const { return dir_.path(); }
    dos::FileSystem& fs() { return *fs_; }

    void write(const std::string& name, const std::string& bytes) const { dir_.write(name, bytes); }
    std::string read(const std::string& name) const { return dir_.read(name); }
    bool exists(const std::string& name) const { return dir_.exists(name); }

  private:
    // Declared before fs_, so the directory outlives the file system set on it.
    TempDir dir_;
    std::optional<dos::FileSystem> fs_;
};

}  // namespace korvtest
