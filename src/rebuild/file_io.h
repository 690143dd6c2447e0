#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// A file a run could not read or write, with the system's reason.
struct FileProblem {
    std::filesystem::path path;
    std::string reason;

    friend bool operator==(const FileProblem&, const FileProblem&) = default;
};

// Why a file that is not a regular file (a FIFO, a socket, a device, a folder) was not read.
inline constexpr std::string_view kNotRegularFile = "not a regular file";

// Reads the whole regular file into `buffer`, replacing its content. Returns the reason on failure;
// never waits on a FIFO or device that took the file's place.
[[nodiscard]] std::optional<std::string> read_whole_file(const std::filesystem::path& path,
                                                         std::string& buffer);

// Writes `bytes` to a new temporary file beside `target` and renames it over `target`, so that the
// target holds either all of the new bytes or exactly what it held before. Returns the reason on
// failure, after removing the temporary file.
[[nodiscard]] std::optional<std::string> write_file_atomically(const std::filesystem::path& target,
                                                               std::string_view bytes);

// The steps of write_file_atomically, for tests that make one of them fail.
enum class WriteStep { create, write, close, rename };

// For tests only: makes write_file_atomically fail at `step` with the system error `error`, as a
// read-only folder or a full disc would. The write step stores half the bytes first, the close
// step closes the file first. A default WriteFault turns it off.
struct WriteFault {
    std::optional<WriteStep> step;
    int error = 0;
};
void set_write_fault(const WriteFault& fault);
