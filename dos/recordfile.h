// Random-access record files: fixed-length records addressed from 1, read and written whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "dos/filesystem.h"

namespace dos {

class RecordFile {
  public:
    // Opens (a missing file is created empty) the DOS path through fs with records of recLen.
    RecordFile(FileSystem& fs, std::string_view dosPath, std::size_t recLen);
    ~RecordFile();
    RecordFile(RecordFile&& other) noexcept;
    RecordFile& operator=(RecordFile&& other) noexcept;
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // Reads record n (from 1) into out (recLen bytes). Past the end, or a partial last record:
    // returns false; the bytes that exist are copied and the rest of out is zeroed.
    bool read(std::int64_t n, std::span<std::uint8_t> out);
    // Reads up to out.size() bytes from byte offset on; fewer only at the end of the file.
    // Returns the count read. One operation of the file layer, however large out is.
    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> out);
    // readAt in two steps, so that a pass can have its reads made on other threads in the
    // order it asks for them: beginRead() is the operation of the file layer, on the thread
    // that orders them (a test's armed failure throws there); readBegun() then reads, on any
    // thread, while the file stays open.
    void beginRead();
    std::size_t readBegun(std::uint64_t offset, std::span<std::uint8_t> out) const;
    // Writes record n (from 1) whole and syncs it to disk. Past the end the file grows.
    void write(std::int64_t n, std::span<const std::uint8_t> rec);
    std::uint64_t length() const;  // LOF: bytes
    std::size_t recordLength() const { return recLen_; }
    void close();
    bool isOpen() const { return fd_ >= 0; }
    // The open file's descriptor, for locks on it (-1 when closed).
    int descriptor() const { return fd_; }
    const std::filesystem::path& hostPath() const { return host_; }

  private:
    int fd_ = -1;
    std::size_t recLen_ = 0;
    char drive_ = 0;
    std::filesystem::path host_;
};

}  // namespace dos
