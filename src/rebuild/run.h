#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "audit/findings.h"
#include "files/file_io.h"
#include "scan/scan.h"

// Where a run reads the source logs and writes the rebuilt log; the defaults are the working
// directory's "Logs" folder and the working directory itself. `complete` makes each rebuilt log
// ready to hand in (RebuiltLogOptions), named after the contest most of the folder's logs name.
struct RunOptions {
    std::filesystem::path logs_folder = "Logs";
    std::filesystem::path output_folder;
    bool complete = false;
};

// One rebuilt log of a call, written or not, and what the audit found in it.
struct RebuiltLog {
    std::filesystem::path path;  // where it was written, or was to be
    std::string band;            // its band (band_key of its "PBand="), "" when none
    LogAudit audit;
};

// What a run did: the QSOs found, the files written, and every file it could not read or write.
struct RunOutcome {
    std::size_t qso_count = 0;
    std::vector<std::filesystem::path> written;
    std::vector<FileProblem> unreadable;
    std::vector<FileProblem> unwritten;
    std::vector<RebuiltLog> logs;                 // each log rebuilt, with its audit
    std::vector<std::filesystem::path> not_logs;  // files in Logs that are no contest log
    std::vector<std::filesystem::path> own_logs;  // logs the station handed in itself
    bool stopped = false;                         // asked to stop before it was done

    // Files that are no contest log are named, but are no failure.
    [[nodiscard]] bool ok() const { return unreadable.empty() && unwritten.empty() && !stopped; }
};

// Rebuilds the log of the entered call: scans the logs, and when it finds QSOs writes CALL.txt
// (the base made safe as a file name) into the output folder. When the QSOs found span two or more
// bands it writes one log per band, CALL_BAND.txt, instead. Each log is audited. Finding nothing
// writes nothing. Once `stop` is requested the run reads no further file and writes nothing (a
// log rebuilt from part of the folder would look whole), and says that it stopped.
[[nodiscard]] RunOutcome run_rebuild(std::string_view entered, const ProgressSink& progress,
                                     const RunOptions& options = {}, std::stop_token stop = {});

// Where the time of rebuilding several calls went, in seconds on the clock: the reading of the
// folder, then the logs audited and written side by side, and of that the audits' own time,
// summed over the logs.
struct RunTimes {
    double scan = 0;
    double audit_and_writing = 0;
    double audit = 0;
};

// What rebuilding several calls from one reading of the folder did.
struct CallsOutcome {
    std::vector<RunOutcome> calls;                // one per call, without the folder's problems
    std::vector<FileProblem> unreadable;          // the folder or files that could not be read
    std::vector<std::filesystem::path> not_logs;  // files in Logs that are no contest log
    std::vector<std::string> stations_with_logs;  // the stations of the folder's logs, sorted
    RunTimes times;
};

// Rebuilds the log of each call as run_rebuild would, from one reading of the folder whatever the
// number of calls. Calls must not have an empty base.
[[nodiscard]] CallsOutcome rebuild_calls(std::span<const MissingCall> calls,
                                         const ProgressSink& progress, const RunOptions& options,
                                         std::stop_token stop = {});

// rebuild_calls from a scan of `calls` already made (times.scan left at 0).
[[nodiscard]] CallsOutcome rebuild_scanned(std::span<const MissingCall> calls, FolderScan scan,
                                           const RunOptions& options);
