#include "rebuild/file_io.h"

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <memory>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

std::string errno_reason(int error) {
    return std::generic_category().message(error != 0 ? error : EIO);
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
    errno = 0;
    const FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        buffer.clear();
        return errno_reason(errno);
    }
    // Unbuffered, so that fread reads straight into `buffer`. The buffer keeps its capacity from
    // file to file: logs are alike in size, so one read usually takes a whole file, and growing
    // the string clears only the bytes past the previous file's end.
    std::setvbuf(file.get(), nullptr, _IONBF, 0);
    constexpr std::size_t kChunk = std::size_t{1} << 16;
    std::size_t filled = 0;
    while (true) {
        buffer.resize(std::max(buffer.capacity(), filled + kChunk));
        filled += std::fread(buffer.data() + filled, 1, buffer.size() - filled, file.get());
        if (filled < buffer.size()) {
            break;
        }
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
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() ||
        std::fflush(file.get()) != 0) {
        const int error = errno;
        file.reset();
        return discard(errno_reason(error));
    }
    errno = 0;
    if (std::fclose(file.release()) != 0) {
        return discard(errno_reason(errno));
    }
    std::error_code rename_error;
    fs::rename(temporary, target, rename_error);
    if (rename_error) {
        return discard(rename_error.message());
    }
    return std::nullopt;
}
