#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

class FileSystemSync;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Why a file was not read, where the reason is the tool's own rather than the system's.
enum class FileError {
    not_regular_file = 1,  // a FIFO, a socket, a device or a folder: opening one could wait forever
    changed_while_read,    // it changed between two readings of one run
};

[[nodiscard]] const std::error_category& file_error_category();
[[nodiscard]] std::error_code make_error_code(FileError error);

template <>
struct std::is_error_code_enum<FileError> : std::true_type {};

// A file a run could not read or write, and why: the system's error or a FileError. Worded only
// where it is shown.
struct FileProblem {
    std::filesystem::path path;
    std::error_code error;

    friend bool operator==(const FileProblem&, const FileProblem&) = default;
};

// Reads the whole regular file into `buffer`, replacing its content. Returns the error on failure;
// never waits on a FIFO or device that took the file's place.
[[nodiscard]] std::error_code read_whole_file(const std::filesystem::path& path,
                                              std::string& buffer);

// Reads at most the first `most` bytes of a file into `buffer`, replacing its content, for a quick
// look at the start of many files: cheaper than read_whole_file, and never waits on a FIFO or
// device, but it need not tell a file that is no regular file from an empty one. Returns the
// error on failure.
[[nodiscard]] std::error_code read_file_head(const std::filesystem::path& path, std::string& buffer,
                                             std::size_t most);

// Writes `bytes` to a new temporary file beside `target` and renames it over `target`, so that the
// target holds either all of the new bytes or exactly what it held before. Returns the error on
// failure, after removing the temporary file.
[[nodiscard]] std::error_code write_file_atomically(const std::filesystem::path& target,
                                                    std::string_view bytes);

// Files written side by side and then put in place together. Each is written to a new temporary
// file beside its target; commit() puts them on the disc and renames each over its target, in the
// order they were staged, so that each target holds either all of its new bytes or exactly what it
// held before. Put on the disc `together`, where the system can, they cost one flush of the whole
// file system, far less than one per file; but that flush also waits on whatever else is being
// written to the file system, which one file alone need not.
class StagedFiles {
public:
    enum class Flush { each_file, together };

    // For files written into `folder`.
    StagedFiles(const std::filesystem::path& folder, Flush flush);
    ~StagedFiles();  // removes the temporary files of a commit that never came
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;

    // Writes `bytes` for `target`; several threads may stage at once. Returns the file's place in
    // the list commit() gives back, or the error it could not be written for.
    [[nodiscard]] std::variant<std::size_t, std::error_code> stage(
        const std::filesystem::path& target, std::string_view bytes);

    // Puts the files staged so far in place: for each, in the order staged, no error or the error
    // it failed with, its target then left as it was. No file may be being staged meanwhile.
    [[nodiscard]] std::vector<std::error_code> commit();

private:
    friend class StagedFile;

    struct Staged {
        std::filesystem::path temporary;
        std::filesystem::path target;
    };

    [[nodiscard]] bool syncs_together() const;
    // Adds a temporary file written whole for `target`; returns its place.
    std::size_t add(std::filesystem::path temporary, const std::filesystem::path& target);

    std::unique_ptr<FileSystemSync> file_system_;  // null when each file is put on the disc alone
    std::mutex mutex_;
    std::vector<Staged> staged_;
};

// A file of StagedFiles written a piece at a time, for one too large to be made whole in memory
// first. A failure to write is kept and given back by stage().
class StagedFile {
public:
    // Creates the temporary file for `target` beside it.
    StagedFile(StagedFiles& files, std::filesystem::path target);
    ~StagedFile();  // removes the temporary file of a file never staged
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    void append(std::string_view bytes);

    // Stages what was written as StagedFiles::stage() does; once only.
    [[nodiscard]] std::variant<std::size_t, std::error_code> stage();

private:
    StagedFiles& files_;
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    FilePtr file_;
    int error_ = 0;
    std::error_code failure_;
};
