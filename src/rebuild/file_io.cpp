#include "rebuild/file_io.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <random>
#include <system_error>

#if __has_include(<unistd.h>)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#define TAVRIN_POSIX 1
#endif

namespace fs = std::filesystem;

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

WriteFault write_fault;

// The error a test asked `step` to fail with, or 0.
int fault_at(WriteStep step) {
    return write_fault.step == step ? write_fault.error : 0;
}

std::string errno_reason(int error) {
    return std::generic_category().message(error != 0 ? error : EIO);
}

// Opens `path` for reading, but only a regular file: the entry may have been swapped since the
// folder was listed, and a plain open of a FIFO would wait for a writer forever. `size` is the
// file's size when opened, where the system tells it, else 0.
FilePtr open_regular_file(const fs::path& path, std::string& reason, std::size_t& size) {
#ifdef TAVRIN_POSIX
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        reason = errno_reason(errno);
        return nullptr;
    }
    struct stat status {};
    const bool known = ::fstat(descriptor, &status) == 0;
    const bool regular = known && S_ISREG(status.st_mode);
    FilePtr file(regular ? ::fdopen(descriptor, "rb") : nullptr);
    if (!file) {
        reason = known && !regular ? std::string(kNotRegularFile) : errno_reason(errno);
        ::close(descriptor);
        return nullptr;
    }
    size = static_cast<std::size_t>(status.st_size);
    return file;
#else
    size = 0;
    errno = 0;
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        reason = errno_reason(errno);
        return nullptr;
    }
    return file;
#endif
}

// Puts the written bytes on the disc before the rename, so that a power cut cannot leave the
// target's name on a file whose bytes never arrived.
bool sync_to_disc(std::FILE* file) {
#ifdef TAVRIN_POSIX
    return ::fsync(::fileno(file)) == 0;
#else
    (void)file;
    return true;
#endif
}

// A name for the temporary file that no other run picks: hidden, beside the target.
fs::path temporary_name_for(const fs::path& target) {
    static std::mt19937_64 random{std::random_device{}()};
    constexpr unsigned kHexDigits = 8;
    std::string suffix(kHexDigits, '0');
    auto bits = random();
    for (char& c : suffix) {
        c = "0123456789abcdef"[bits & 0xF];
        bits >>= 4;
    }
    return target.parent_path() / ("." + target.filename().string() + "." + suffix + ".tmp");
}

}  // namespace

std::optional<std::string> read_whole_file(const fs::path& path, std::string& buffer) {
    std::string reason;
    std::size_t size = 0;
    const FilePtr file = open_regular_file(path, reason, size);
    if (!file) {
        buffer.clear();
        return reason;
    }
    // Unbuffered, so that fread reads straight into `buffer`. The buffer keeps its capacity from
    // file to file, but is sized to this file alone (one byte more shows where it ends, further
    // chunks take a file that grew): resizing clears what it adds, so a file's cost must follow
    // its own size, never that of the largest file read before it.
    std::setvbuf(file.get(), nullptr, _IONBF, 0);
    constexpr std::size_t kChunk = std::size_t{1} << 16;
    std::size_t filled = 0;
    std::size_t wanted = size + 1;
    while (true) {
        buffer.resize(wanted);
        filled += std::fread(buffer.data() + filled, 1, wanted - filled, file.get());
        if (filled < wanted) {
            break;
        }
        wanted = filled + kChunk;
    }
    buffer.resize(filled);
    if (std::ferror(file.get())) {
        const int error = errno;
        buffer.clear();
        return errno_reason(error);
    }
    return std::nullopt;
}

std::optional<std::string> write_file_atomically(const fs::path& target, std::string_view bytes) {
    fs::path temporary;
    FilePtr file;
    constexpr int kNameTries = 16;
    for (int attempt = 0; attempt < kNameTries && !file; ++attempt) {
        temporary = temporary_name_for(target);
        if (const int error = fault_at(WriteStep::create)) {
            return errno_reason(error);
        }
        errno = 0;
        file.reset(std::fopen(temporary.c_str(), "wbx"));
        if (!file && errno != EEXIST) {
            return errno_reason(errno);
        }
    }
    if (!file) {
        return errno_reason(EEXIST);
    }

    const auto discard = [&temporary](std::string reason) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return reason;
    };
    const int full_disc = fault_at(WriteStep::write);
    const std::string_view stored = full_disc != 0 ? bytes.substr(0, bytes.size() / 2) : bytes;
    errno = 0;
    if (std::fwrite(stored.data(), 1, stored.size(), file.get()) != stored.size() ||
        std::fflush(file.get()) != 0 || !sync_to_disc(file.get()) || full_disc != 0) {
        const int error = full_disc != 0 ? full_disc : errno;
        file.reset();
        return discard(errno_reason(error));
    }
    errno = 0;
    if (std::fclose(file.release()) != 0) {
        return discard(errno_reason(errno));
    }
    if (const int error = fault_at(WriteStep::close)) {
        return discard(errno_reason(error));
    }
    if (const int error = fault_at(WriteStep::rename)) {
        return discard(errno_reason(error));
    }
    std::error_code rename_error;
    fs::rename(temporary, target, rename_error);
    if (rename_error) {
        return discard(rename_error.message());
    }
    return std::nullopt;
}

void set_write_fault(const WriteFault& fault) {
    write_fault = fault;
}
