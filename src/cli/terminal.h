#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "files/folder_reader.h"

// What tavrin-log-cli says on the terminal, and the folders it makes for what it writes.

inline constexpr std::string_view kProgram = "tavrin-log-cli";

void say(std::FILE* stream, const std::string& text);

// "tavrin-log-cli: TEXT" and a line end, on standard error.
void complain(const std::string& text);

// "tavrin-log-cli: cannot VERB PATH: REASON", the system's or the tool's reason in English.
void complain_cannot(std::string_view verb, const std::filesystem::path& path,
                     std::error_code error);

// Shows "LABEL:  42%" on the terminal's last line, redrawn only when the whole percent changes;
// nothing when standard error is no terminal.
[[nodiscard]] ProgressSink terminal_progress(const std::string& label);
void clear_progress_line(const std::string& label);

// The output folder, made when missing (its parent must exist); false after saying why not.
[[nodiscard]] bool output_folder_ready(const std::filesystem::path& folder);
