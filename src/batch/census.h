#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "files/file_io.h"
#include "files/folder_reader.h"

// A call as the other stations logged it on one band.
struct LoggedCall {
    std::string call;      // the worked-call field, upper-cased, without blanks around and "/P"
    std::string band;      // the band of the logging file (band_key), "" when it names none
    std::size_t logs = 0;  // the distinct stations whose logs hold it on that band

    friend bool operator==(const LoggedCall&, const LoggedCall&) = default;
};

// A log handed in: its station (without "/P") and band.
struct StationLog {
    std::string station;
    std::string band;

    friend auto operator<=>(const StationLog&, const StationLog&) = default;
};

// Who logged whom in a folder of logs, and who handed in a log.
struct Census {
    std::vector<LoggedCall> logged;               // sorted by call, then band
    std::vector<StationLog> logs;                 // sorted, each once
    std::vector<FileProblem> unreadable;          // the folder or files that could not be read
    std::vector<std::filesystem::path> not_logs;  // files that are no contest log
};

// Reads every file of `folder` once, with every core, and counts for each call worked on each
// band the stations that logged it. A record met before its file's "PCALL=" line is not counted:
// its station is unknown. A station's two logs of one band count once.
[[nodiscard]] Census take_census(const std::filesystem::path& folder, const ProgressSink& progress);
