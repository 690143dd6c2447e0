#include "files/native_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

OpenedForReading open_regular_file(const std::filesystem::path& path) {
    OpenedForReading opened;
    // Without O_NONBLOCK, opening a FIFO waits for a writer.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        opened.error = errno;
        return opened;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        opened.error = errno;
    } else if (!S_ISREG(status.st_mode)) {
        opened.not_regular = true;
    } else {
        opened.file.reset(::fdopen(descriptor, "rb"));
        opened.error = opened.file ? 0 : errno;
        opened.size = static_cast<std::size_t>(status.st_size);
    }
    if (!opened.file) {
        ::close(descriptor);
    }
    return opened;
}

FilePtr create_new_file(const std::filesystem::path& path, int& error) {
    errno = 0;
    FilePtr file(std::fopen(path.c_str(), "wbx"));
    error = file ? 0 : errno;
    return file;
}

int sync_to_disc(std::FILE* file) {
    return ::fsync(::fileno(file)) == 0 ? 0 : errno;
}

int replace_file(const std::filesystem::path& from, const std::filesystem::path& to) {
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}
