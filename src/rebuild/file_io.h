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

// Reads the whole file into `buffer`, replacing its content. Returns the reason on failure.
[[nodiscard]] std::optional<std::string> read_whole_file(const std::filesystem::path& path,
                                                         std::string& buffer);

// Writes `bytes` to a new temporary file beside `target` and renames it over `target`, so that the
// target holds either all of the new bytes or exactly what it held before. Returns the reason on
// failure, after removing the temporary file.
[[nodiscard]] std::optional<std::string> write_file_atomically(
    const std::filesystem::path& target, std::string_view bytes);
