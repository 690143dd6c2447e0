#include "files/native_file.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace {

// The errno value for a Windows error, as the C runtime maps them, so that reasons read the same
// as those the standard library's file functions give.
int errno_for(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:  // another program holds the file open without sharing
        case ERROR_LOCK_VIOLATION:
            return EACCES;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        case ERROR_NOT_SAME_DEVICE:
            return EXDEV;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_DIRECTORY:
            return EINVAL;
        case ERROR_TOO_MANY_OPEN_FILES:
            return EMFILE;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        default:
            return EIO;
    }
}

// Hands `handle` to the C runtime as a FILE; closes the handle when that fails.
FilePtr as_file(HANDLE handle, int flags, const char* mode, int& error) {
    const int descriptor = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(handle), flags);
    if (descriptor < 0) {
        error = errno;
        ::CloseHandle(handle);
        return nullptr;
    }
    FilePtr file(::_fdopen(descriptor, mode));
    if (!file) {
        error = errno;
        ::_close(descriptor);
    }
    return file;
}

}  // namespace

OpenedForReading open_regular_file(const std::filesystem::path& path) {
    OpenedForReading opened;
    // Others may go on writing, renaming or removing the file while it is read. Backup semantics
    // let a folder that took the file's place open too, so that it is told apart as not regular.
    const HANDLE handle = ::CreateFileW(
        path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        opened.error = errno_for(::GetLastError());
        return opened;
    }
    // A device name (CON, COM1, ...) opens the device, a pipe opens the pipe: only a disc file
    // that is no folder is read.
    BY_HANDLE_FILE_INFORMATION information{};
    const bool on_disc = ::GetFileType(handle) == FILE_TYPE_DISK;
    if (on_disc && !::GetFileInformationByHandle(handle, &information)) {
        opened.error = errno_for(::GetLastError());
    } else if (!on_disc || (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        opened.not_regular = true;
    } else {
        opened.size = static_cast<std::size_t>((std::uint64_t{information.nFileSizeHigh} << 32) |
                                               information.nFileSizeLow);
        opened.file = as_file(handle, _O_RDONLY | _O_BINARY, "rb", opened.error);
        return opened;
    }
    ::CloseHandle(handle);
    return opened;
}

int read_first_bytes(const std::filesystem::path& path, std::string& buffer, std::size_t most) {
    buffer.clear();
    // A device or a pipe could wait: only a regular file is read.
    const OpenedForReading opened = open_regular_file(path);
    if (!opened.file) {
        return opened.not_regular ? EINVAL : opened.error;
    }
    buffer.resize(std::min(most, opened.size));
    buffer.resize(std::fread(buffer.data(), 1, buffer.size(), opened.file.get()));
    return std::ferror(opened.file.get()) ? EIO : 0;
}

FilePtr create_new_file(const std::filesystem::path& path, int& error) {
    const HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = errno_for(::GetLastError());
        return nullptr;
    }
    error = 0;
    return as_file(handle, _O_WRONLY | _O_BINARY, "wb", error);
}

int sync_to_disc(std::FILE* file) {
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(file)));
    return ::FlushFileBuffers(handle) ? 0 : errno_for(::GetLastError());
}

// Windows flushes a whole volume only for an administrator: each file is put on the disc by itself.
FileSystemSync::FileSystemSync(const std::filesystem::path& /*folder*/) {}

FileSystemSync::~FileSystemSync() = default;

int FileSystemSync::sync() const {
    return ENOSYS;
}

int replace_file(const std::filesystem::path& from, const std::filesystem::path& to) {
    return ::MoveFileExW(from.c_str(), to.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? 0
               : errno_for(::GetLastError());
}
