#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "files/file_io.h"
#include "files/folder_reader.h"

struct FiledContest;

// A call as the other stations logged it on one band.
struct LoggedCall {
    std::string call;      // the worked-call field as a scan matches it: upper-cased, less "/P"
    std::string band;      // the band of the logging file (band_key), "" when it names none
    std::size_t logs = 0;  // the distinct stations whose logs hold it on that band

    friend bool operator==(const LoggedCall&, const LoggedCall&) = default;
};

// A log handed in: its station (without "/P") and a band it holds records of, or the band its last
// "PBand=" line names.
struct StationLog {
    std::string station;
    std::string band;  // band_key; "" for a log that names no band, which may be any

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
// band the stations that logged it, matching a call in a record as a scan for it does. A record
// met before its file's "PCALL=" line is not counted: its station is unknown. A station's two logs
// of one band count once, and of a log handed in twice only the records a rebuild reads count.
// With `filed`, the start of each file is read first for the station it names (guess_stations),
// and the same reading files every record line that may serve a call without a log
// (FiledContest), so that the calls chosen can be scanned without reading the folder again.
[[nodiscard]] Census take_census(const std::filesystem::path& folder, const ProgressSink& progress,
                                 FiledContest* filed = nullptr);
