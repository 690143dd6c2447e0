/*
 * Passes arguments and paths through unchanged on POSIX, skipping the program name, and leaves the
 * console alone.
 */
#include "console/utf8.h"

std::vector<std::string> utf8_arguments(int argc, char** argv) {
    return {argv + 1, argv + argc};
}

std::filesystem::path path_from_utf8(std::string_view text) {
    return text;
}

std::string display_path(const std::filesystem::path& path) {
    return path.native();
}

Utf8Console::Utf8Console() = default;

Utf8Console::~Utf8Console() = default;
