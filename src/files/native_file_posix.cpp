/*
 * POSIX versions of the platform file operations, each giving back errno values. Files are opened
 * by descriptor with O_NONBLOCK, checked with fstat on that same descriptor, and only then wrapped
 * as a FILE. The whole file-system flush exists only on Linux, through syncfs.
 */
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
    // fstat looks at what was opened, not at the name, so an entry swapped after listing is still
    // seen for what it is.
    if (::fstat(descriptor, &status) != 0) {
        opened.error = errno;
    } else if (!S_ISREG(status.st_mode)) {
        opened.not_regular = true;
    } else {
        opened.file.reset(::fdopen(descriptor, "rb"));
        opened.error = opened.file ? 0 : errno;
        opened.size = static_cast<std::size_t>(status.st_size);
    }
    // Once fdopen succeeds, the FILE owns the descriptor; in every other case it is closed here.
    if (!opened.file) {
        ::close(descriptor);
    }
    return opened;
}

int read_first_bytes(const std::filesystem::path& path, std::string& buffer, std::size_t most) {
    buffer.clear();
    // Without O_NONBLOCK, opening a FIFO waits for a writer; with it, reading one never waits.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return errno;
    }
    // Sized to `most` up front and cut back to what was read: with most 100 and a 40-byte file,
    // the buffer ends at 40.
    buffer.resize(most);
    std::size_t got = 0;
    int error = 0;
    while (got < most) {
        const ssize_t read = ::read(descriptor, buffer.data() + got, most - got);
        if (read > 0) {
            got += static_cast<std::size_t>(read);
        } else if (read == 0 || errno != EINTR) {
            error = read == 0 ? 0 : errno;
            break;
        }
    }
    ::close(descriptor);
    buffer.resize(got);
    return error;
}

FilePtr create_new_file(const std::filesystem::path& path, int& error) {
    errno = 0;
    // The x flag makes fopen fail with EEXIST when the name is taken, which lets create_temporary
    // try another name.
    FilePtr file(std::fopen(path.c_str(), "wbx"));
    error = file ? 0 : errno;
    return file;
}

int sync_to_disc(std::FILE* file) {
    return ::fsync(::fileno(file)) == 0 ? 0 : errno;
}

FileSystemSync::FileSystemSync([[maybe_unused]] const std::filesystem::path& folder) {
#ifdef __linux__
    // An empty folder means the current one. Elsewhere the handle stays -1 and can_sync() is
    // false.
    handle_ = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#endif
}

FileSystemSync::~FileSystemSync() {
    if (handle_ >= 0) {
        ::close(handle_);
    }
}

int FileSystemSync::sync() const {
#ifdef __linux__
    return ::syncfs(handle_) == 0 ? 0 : errno;
#else
    return ENOSYS;
#endif
}

int replace_file(const std::filesystem::path& from, const std::filesystem::path& to) {
    // On POSIX, rename replaces an existing target in one step.
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}
