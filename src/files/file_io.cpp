#include "files/file_io.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>

#include "files/native_file.h"
#include "files/write_faults.h"

namespace fs = std::filesystem;

namespace {

// The error a test asked `step` to fail with; a program built without the tests' seam never fails
// on purpose.
int fault_at([[maybe_unused]] WriteStep step) {
#ifdef TAVRIN_WRITE_FAULTS
    return injected_write_fault(step);
#else
    return 0;
#endif
}

std::error_code errno_error(int error) {
    return {error != 0 ? error : EIO, std::generic_category()};
}

// A name for the temporary file that no other run picks: hidden, beside the target. Each thread
// draws from its own generator: logs are written side by side.
fs::path temporary_name_for(const fs::path& target) {
    thread_local std::mt19937_64 random{std::random_device{}()};
    constexpr unsigned kHexDigits = 8;
    std::string suffix(kHexDigits, '0');
    auto bits = random();
    for (char& c : suffix) {
        c = "0123456789abcdef"[bits & 0xF];
        bits >>= 4;
    }
    // Joined as paths, not as narrow text, which on Windows need not hold every name.
    fs::path name = ".";
    name += target.filename();
    name += "." + suffix + ".tmp";
    return target.parent_path() / name;
}

// Removes a temporary file that will not be put in place, and gives back why.
std::error_code discard(const fs::path& temporary, std::error_code error) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return error;
}

// Creates a new temporary file beside `target`, named in `temporary`. Returns the error on
// failure.
std::error_code create_temporary(const fs::path& target, fs::path& temporary, FilePtr& file) {
    constexpr int kNameTries = 16;
    for (int attempt = 0; attempt < kNameTries && !file; ++attempt) {
        temporary = temporary_name_for(target);
        if (const int error = fault_at(WriteStep::create)) {
            return errno_error(error);
        }
        int error = 0;
        file = create_new_file(temporary, error);
        if (!file && error != EEXIST) {
            return errno_error(error);
        }
    }
    if (!file) {
        return errno_error(EEXIST);
    }
    return {};
}

// Appends `bytes` to a temporary file: 0 or the errno. A test's full disc stores half of them.
int append_bytes(std::FILE* file, std::string_view bytes) {
    const int full_disc = fault_at(WriteStep::write);
    const std::string_view stored = full_disc != 0 ? bytes.substr(0, bytes.size() / 2) : bytes;
    errno = 0;
    if (std::fwrite(stored.data(), 1, stored.size(), file) != stored.size()) {
        return errno != 0 ? errno : EIO;
    }
    return full_disc;
}

// Ends a temporary file whose writing came to `error` (0 when all went well): flushes it, puts it
// on the disc when `sync`, and closes it. Returns the error on failure, the file removed.
std::error_code finish_temporary(FilePtr file, int error, bool sync, const fs::path& temporary) {
    errno = 0;
    if (error == 0 && std::fflush(file.get()) != 0) {
        error = errno != 0 ? errno : EIO;
    }
    if (error == 0 && sync) {
        error = fault_at(WriteStep::sync);
        if (error == 0) {
            error = sync_to_disc(file.get());
        }
    }
    if (error != 0) {
        file.reset();
        return discard(temporary, errno_error(error));
    }
    errno = 0;
    if (std::fclose(file.release()) != 0) {
        return discard(temporary, errno_error(errno));
    }
    if (const int closing = fault_at(WriteStep::close)) {
        return discard(temporary, errno_error(closing));
    }
    return {};
}

// Writes `bytes` to a new temporary file beside `target`, named in `temporary`, and puts it on the
// disc when `sync`. Returns the error on failure, the file removed.
std::error_code write_temporary(const fs::path& target, std::string_view bytes, bool sync,
                                fs::path& temporary) {
    FilePtr file;
    if (const std::error_code error = create_temporary(target, temporary, file)) {
        return error;
    }
    const int error = append_bytes(file.get(), bytes);
    return finish_temporary(std::move(file), error, sync, temporary);
}

// Renames `temporary` over `target`. Returns the error on failure, the temporary file removed.
std::error_code move_into_place(const fs::path& temporary, const fs::path& target) {
    int error = fault_at(WriteStep::rename);
    if (error == 0) {
        error = replace_file(temporary, target);
    }
    if (error != 0) {
        return discard(temporary, errno_error(error));
    }
    return {};
}

class FileErrorCategory final : public std::error_category {
public:
    [[nodiscard]] const char* name() const noexcept override { return "file"; }
    [[nodiscard]] std::string message(int error) const override {
        switch (static_cast<FileError>(error)) {
            case FileError::not_regular_file:
                return "not a regular file";
            case FileError::changed_while_read:
                return "changed while it was checked, or could not be read again";
        }
        return "unknown file error";
    }
};

}  // namespace

const std::error_category& file_error_category() {
    static const FileErrorCategory category;
    return category;
}

std::error_code make_error_code(FileError error) {
    return {static_cast<int>(error), file_error_category()};
}

std::error_code read_file_head(const fs::path& path, std::string& buffer, std::size_t most) {
    const int error = read_first_bytes(path, buffer, most);
    return error != 0 ? errno_error(error) : std::error_code();
}

std::error_code read_whole_file(const fs::path& path, std::string& buffer) {
    const OpenedForReading opened = open_regular_file(path);
    if (!opened.file) {
        buffer.clear();
        return opened.not_regular ? make_error_code(FileError::not_regular_file)
                                  : errno_error(opened.error);
    }
    std::FILE* const file = opened.file.get();
    // Unbuffered, so that fread reads straight into `buffer`. The buffer keeps its capacity from
    // file to file, but is sized to this file alone (one byte more shows where it ends, further
    // chunks take a file that grew): resizing clears what it adds, so a file's cost must follow
    // its own size, never that of the largest file read before it.
    std::setvbuf(file, nullptr, _IONBF, 0);
    constexpr std::size_t kChunk = std::size_t{1} << 16;
    std::size_t filled = 0;
    std::size_t wanted = opened.size + 1;
    while (true) {
        buffer.resize(wanted);
        filled += std::fread(buffer.data() + filled, 1, wanted - filled, file);
        if (filled < wanted) {
            break;
        }
        wanted = filled + kChunk;
    }
    buffer.resize(filled);
    if (std::ferror(file)) {
        const int error = errno;
        buffer.clear();
        return errno_error(error);
    }
    return {};
}

std::error_code write_file_atomically(const fs::path& target, std::string_view bytes) {
    fs::path temporary;
    if (const std::error_code error = write_temporary(target, bytes, /*sync=*/true, temporary)) {
        return error;
    }
    return move_into_place(temporary, target);
}

StagedFiles::StagedFiles(const fs::path& folder, Flush flush)
    : file_system_(flush == Flush::together ? std::make_unique<FileSystemSync>(folder) : nullptr) {}

StagedFiles::~StagedFiles() {
    for (const Staged& file : staged_) {
        std::error_code ignored;
        fs::remove(file.temporary, ignored);
    }
}

bool StagedFiles::syncs_together() const {
    return file_system_ && file_system_->can_sync();
}

std::variant<std::size_t, std::error_code> StagedFiles::stage(const fs::path& target,
                                                              std::string_view bytes) {
    fs::path temporary;
    if (const std::error_code error =
            write_temporary(target, bytes, !syncs_together(), temporary)) {
        return error;
    }
    return add(std::move(temporary), target);
}

std::size_t StagedFiles::add(fs::path temporary, const fs::path& target) {
    const std::lock_guard lock(mutex_);
    staged_.push_back({.temporary = std::move(temporary), .target = target});
    return staged_.size() - 1;
}

StagedFile::StagedFile(StagedFiles& files, fs::path target)
    : files_(files), target_(std::move(target)) {
    failure_ = create_temporary(target_, temporary_, file_);
}

StagedFile::~StagedFile() {
    if (file_) {
        file_.reset();
        std::error_code ignored;
        fs::remove(temporary_, ignored);
    }
}

void StagedFile::append(std::string_view bytes) {
    if (file_ && error_ == 0) {
        error_ = append_bytes(file_.get(), bytes);
    }
}

std::variant<std::size_t, std::error_code> StagedFile::stage() {
    if (!file_) {
        return failure_ ? failure_ : errno_error(EIO);
    }
    if (const std::error_code error =
            finish_temporary(std::move(file_), error_, !files_.syncs_together(), temporary_)) {
        return error;
    }
    return files_.add(std::move(temporary_), target_);
}

std::vector<std::error_code> StagedFiles::commit() {
    int sync_error = 0;
    if (syncs_together() && !staged_.empty()) {
        sync_error = fault_at(WriteStep::sync);
        if (sync_error == 0) {
            sync_error = file_system_->sync();
        }
    }
    // A failed flush may have lost any of the files written, so then none is put in place.
    std::vector<std::error_code> outcome(staged_.size());
    for (std::size_t i = 0; i < staged_.size(); ++i) {
        outcome[i] = sync_error != 0 ? discard(staged_[i].temporary, errno_error(sync_error))
                                     : move_into_place(staged_[i].temporary, staged_[i].target);
    }
    staged_.clear();
    return outcome;
}
