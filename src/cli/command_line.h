#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "rebuild/run.h"

// What tavrin-log-cli was asked to do.
struct CommandLine {
    RunOptions options;              // --logs and --out; "Logs" and the working directory if absent
    std::vector<std::string> calls;  // as typed, in order
    bool show_help = false;
    bool show_version = false;
    std::string error;  // why the arguments are wrong; empty when they are fine
};

// Reads the arguments that follow the program's name: [--logs DIR] [--out DIR] CALL..., each option
// also as --logs=DIR; "--" ends the options; --help and --version stop the reading. A call that
// names no call sign (blank or only "/P") is an error, as is a missing call.
[[nodiscard]] CommandLine parse_command_line(const std::vector<std::string_view>& arguments);
