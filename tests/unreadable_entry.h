#pragma once

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

// An entry in a folder that a run cannot read, made as the platform allows: a link to nothing on
// POSIX; on Windows, where this standard library makes no links, a file held open without
// sharing, as a logger holds the log it is writing.
class UnreadableEntry {
public:
    explicit UnreadableEntry(const std::filesystem::path& path) {
#ifdef _WIN32
        handle_ = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
#else
        std::filesystem::create_symlink(path.parent_path() / "nowhere", path);
#endif
    }
    ~UnreadableEntry() {
#ifdef _WIN32
        ::CloseHandle(handle_);
#endif
    }
    UnreadableEntry(const UnreadableEntry&) = delete;
    UnreadableEntry& operator=(const UnreadableEntry&) = delete;

    // The reason a run names it with.
    static std::string reason() {
#ifdef _WIN32
        return std::generic_category().message(EACCES);
#else
        return std::generic_category().message(ENOENT);
#endif
    }

private:
#ifdef _WIN32
    HANDLE handle_;
#endif
};
