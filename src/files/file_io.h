#pragma once

#include <cstddef>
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

// Reads at most the first `most` bytes of a file into `buffer`, replacing its content, for a quick
// look at the start of many files: cheaper than read_whole_file, and never waits on a FIFO or
// device, but it need not tell a file that is no regular file from an empty one. Returns the
// reason on failure.
[[nodiscard]] std::optional<std::string> read_file_head(const std::filesystem::path& path,
                                                        std::string& buffer, std::size_t most);

// Writes `bytes` to a new temporary file beside `target` and renames it over `target`, so that the
// target holds either all of the new bytes or exactly what it held before. Returns the reason on
// failure, after removing the temporary file.
[[nodiscard]] std::optional<std::string> write_file_atomically(const std::filesystem::path& target,
                                                               std::string_view bytes);
