#pragma once

// Text in UTF-8 where the command-line programs meet the system: their arguments, the paths they
// take and print, and the console. On POSIX the bytes pass as they are; on Windows, whose narrow
// text is in a code page that cannot hold every name, they go through the system's wide forms.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The arguments after the program's name. On Windows they are read again from the wide command
// line: `argv` holds them in the ANSI code page, where a "ț" in a folder's name is lost.
[[nodiscard]] std::vector<std::string> utf8_arguments(int argc, char** argv);

// The path that UTF-8 `text` names. Bytes that are no UTF-8 pass unchanged on POSIX and become
// U+FFFD on Windows.
[[nodiscard]] std::filesystem::path path_from_utf8(std::string_view text);

// The path as UTF-8 text for a message, with the platform's separator throughout.
[[nodiscard]] std::string display_path(const std::filesystem::path& path);

// While it lives, a Windows console shows the UTF-8 text written to standard output and error;
// the console's own code page comes back at the end. Does nothing elsewhere.
class Utf8Console {
public:
    Utf8Console();
    ~Utf8Console();
    Utf8Console(const Utf8Console&) = delete;
    Utf8Console& operator=(const Utf8Console&) = delete;

private:
    [[maybe_unused]] unsigned int earlier_code_page_ = 0;  // restored on Windows
};
