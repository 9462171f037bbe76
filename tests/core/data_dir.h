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

namespace coretest {

class DataDir {
  public:
    DataDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "korv-core-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        path_ = pattern;
        fs_.emplace(dos::DeviceConfig::defaults(""), path_);
        dos::setFiles(&*fs_);
    }
    ~DataDir() {
        dos::setFiles(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    DataDir(const DataDir&) = delete;
    DataDir& operator=(const DataDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    dos::FileSystem& fs() { return *fs_; }

    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

  private:
    std::filesystem::path path_;
    std::optional<dos::FileSystem> fs_;
};

}  // namespace coretest
