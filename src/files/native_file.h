#pragma once

// The few file operations that POSIX and Windows do differently, for file_io.cpp. Each platform
// has its own source file; failures come back as errno values, so that they read alike on both.

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "files/file_io.h"

// A file opened for reading, or why it was not.
struct OpenedForReading {
    FilePtr file;
    std::size_t size = 0;      // when opened, where the system tells it, else 0
    int error = 0;             // the errno value when it could not be opened
    bool not_regular = false;  // it was something else (a FIFO, a device, a folder), now closed
};

// Opens `path` for binary reading, but only a regular file: the entry may have been swapped since
// the folder was listed, and reading a FIFO or a device could wait forever. Never waits itself.
[[nodiscard]] OpenedForReading open_regular_file(const std::filesystem::path& path);

// Reads at most the first `most` bytes of `path` into `buffer`, replacing its content: 0 or the
// errno. Never waits on a FIFO or device; cheaper than open_regular_file for a look at the start of
// many files, but on POSIX it does not tell a file that is no regular file from one that is empty.
[[nodiscard]] int read_first_bytes(const std::filesystem::path& path, std::string& buffer,
                                   std::size_t most);

// Creates `path` for binary writing; fails with EEXIST when anything holds the name.
[[nodiscard]] FilePtr create_new_file(const std::filesystem::path& path, int& error);

// Puts the bytes written to `file` (already flushed from its buffer) on the disc: 0 or the errno.
[[nodiscard]] int sync_to_disc(std::FILE* file);

// The file system that holds a folder, held open so that every file written to it from then on can
// be put on the disc in one go, which costs far less than one file at a time, and so that a write
// to the disc that failed in between is reported. Only Linux can; elsewhere can_sync() is false.
class FileSystemSync {
public:
    explicit FileSystemSync(const std::filesystem::path& folder);
    ~FileSystemSync();
    FileSystemSync(const FileSystemSync&) = delete;
    FileSystemSync& operator=(const FileSystemSync&) = delete;

    [[nodiscard]] bool can_sync() const { return handle_ >= 0; }

    // Puts everything written to the file system since it was opened on the disc: 0 or the errno.
    [[nodiscard]] int sync() const;

private:
    int handle_ = -1;
};

// Renames `from` to `to` in one step that replaces an existing file: 0 or the errno.
[[nodiscard]] int replace_file(const std::filesystem::path& from, const std::filesystem::path& to);
