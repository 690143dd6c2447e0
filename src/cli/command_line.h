#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "rebuild/run.h"

// What tavrin-log-cli was asked to do.
struct CommandLine {
    RunOptions options;              // --logs, --out and --complete; "Logs" and the working
                                     // directory if absent
    std::vector<std::string> calls;  // as typed, in order
    bool all = false;                // --all: every station that handed in no log
    bool check = false;              // --check: every QSO of every log handed in
    // --min-logs: the logs that must hold a station for --all (2 when not given), or for --check
    // to credit a QSO with a station without a log (the rules' when not given).
    std::size_t min_logs = 2;
    bool min_logs_given = false;
    std::filesystem::path rules;    // --rules: the contest's rules for --check; empty if none
    std::filesystem::path report;   // --report: where every finding goes as CSV; empty if none
    std::filesystem::path summary;  // --summary: where one CSV row per log goes; empty if none
    bool timings = false;           // --timings: where the time went, on standard error
    bool show_help = false;
    bool show_version = false;
    std::string error;  // why the arguments are wrong; empty when they are fine
};

// Reads the arguments that follow the program's name: [--logs DIR] [--out DIR] [--report FILE]
// [--summary FILE] [--timings] [--complete] CALL..., or --all [--min-logs N] with the same options
// and no call, or --check [--rules FILE] [--min-logs N] [--logs DIR] [--out DIR] [--timings].
// Each option also as --logs=DIR; "--" ends the options; --help and --version stop the reading. A
// call that names no call sign (blank or only "/P") is an error, as is a missing call.
[[nodiscard]] CommandLine parse_command_line(const std::vector<std::string_view>& arguments);
