/*
 * Writes the program's messages, draws a progress percentage and makes the output folder. Messages
 * go through say or complain, and complain_cannot adds the verb, the path and the error's text.
 * terminal_progress and clear_progress_line draw and clear only when standard error is a terminal,
 * and both write to the same line, so callers clear it before printing anything else.
 */
#include "cli/terminal.h"

#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "console/utf8.h"

namespace fs = std::filesystem;

namespace {

bool stderr_is_terminal() {
#ifdef _WIN32
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(fileno(stderr)) != 0;
#endif
}

}  // namespace

void say(std::FILE* stream, const std::string& text) {
    std::fputs(text.c_str(), stream);
}

void complain(const std::string& text) {
    say(stderr, std::string(kProgram) + ": " + text + "\n");
}

void complain_cannot(std::string_view verb, const fs::path& path, std::error_code error) {
    complain("cannot " + std::string(verb) + " " + display_path(path) + ": " + error.message());
}

ProgressSink terminal_progress(const std::string& label) {
    if (!stderr_is_terminal()) {
        return {};
    }
    // `shown` starts at -1 so the first call always draws; percent is truncated, so 41.9 shows as
    // 41 and is not drawn again until 42.
    return [label, shown = -1](double percent) mutable {
        const int whole = static_cast<int>(percent);
        if (whole != shown) {
            shown = whole;
            std::fprintf(stderr, "\r%s: %3d%%", label.c_str(), whole);
        }
    };
}

void clear_progress_line(const std::string& label) {
    if (stderr_is_terminal()) {
        // Six columns cover ": ", the three digits and "%", so "logs" is blanked with 10 spaces.
        std::fprintf(stderr, "\r%*s\r", static_cast<int>(label.size()) + 6, "");
    }
}

bool output_folder_ready(const fs::path& folder) {
    std::error_code error;
    // An empty folder means the working directory, so nothing is made. An error from is_directory
    // is not reported here; create_directory is tried instead.
    if (folder.empty() || fs::is_directory(folder, error)) {
        return true;
    }
    // create_directory makes only the last folder, so a missing parent fails here with its reason.
    fs::create_directory(folder, error);
    if (error) {
        complain_cannot("create", folder, error);
        return false;
    }
    return true;
}
