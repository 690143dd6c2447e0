/*
 * Converts between UTF-8 and the UTF-16 that Windows uses for arguments and paths. It also
 * switches console output to UTF-8 while a Utf8Console lives, and restores the earlier code page
 * when it is destroyed.
 */
#include "console/utf8.h"

#include <windows.h>

#include <shellapi.h>  // needs windows.h first

namespace {

std::string utf8_from_wide(std::wstring_view wide) {
    if (wide.empty()) {
        return {};
    }
    const int wide_size = static_cast<int>(wide.size());
    // A first call with no output buffer returns the byte count needed: one UTF-16 unit for 'é'
    // needs 2 bytes.
    const int size =
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_size, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_size, text.data(), size, nullptr, nullptr);
    return text;
}

std::wstring wide_from_utf8(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    const int text_size = static_cast<int>(text.size());
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), text_size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), text_size, wide.data(), size);
    return wide;
}

}  // namespace

std::vector<std::string> utf8_arguments(int argc, char** argv) {
    int count = 0;
    // The wide command line keeps every character. When it cannot be split, the narrow argv is
    // used instead.
    wchar_t** const wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr) {
        return {argv + 1, argv + argc};
    }
    std::vector<std::string> arguments;
    // Index 0 is the program's name, skipped as in the POSIX version.
    for (int i = 1; i < count; ++i) {
        arguments.push_back(utf8_from_wide(wide[i]));
    }
    ::LocalFree(static_cast<HLOCAL>(wide));
    return arguments;
}

std::filesystem::path path_from_utf8(std::string_view text) {
    return wide_from_utf8(text);
}

std::string display_path(const std::filesystem::path& path) {
    std::filesystem::path shown = path;
    // A copy, since make_preferred changes the path in place: "a/b" shows as "a\b".
    return utf8_from_wide(shown.make_preferred().native());
}

Utf8Console::Utf8Console() : earlier_code_page_(::GetConsoleOutputCP()) {
    // 0 when the program has no console: its output then goes to files or pipes as it is.
    if (earlier_code_page_ != 0) {
        ::SetConsoleOutputCP(CP_UTF8);
    }
}

Utf8Console::~Utf8Console() {
    if (earlier_code_page_ != 0) {
        ::SetConsoleOutputCP(earlier_code_page_);
    }
}
