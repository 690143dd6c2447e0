#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "check/checked_logs.h"
#include "check/rules.h"
#include "files/file_io.h"
#include "files/folder_reader.h"
#include "results/check_words.h"
#include "results/log_score.h"

// A contest's folder checked, from its logs to the committee's outputs.

// Where the logs are, where the outputs go, and the contest's rules.
struct CheckFolderOptions {
    std::filesystem::path logs_folder;
    std::filesystem::path output_folder;
    ContestRules rules;
};

// What the check gave one log.
struct CheckedLogSummary {
    std::string call;       // its "PCall=", "/P" kept
    std::string band;       // band_key of its "PBand="; "" when none
    std::string file_name;  // its file, UTF-8
    std::size_t qsos = 0;
    std::size_t credited = 0;
    VerdictCounts counts{};
    LogScore score;
};

// Where the time of a check went, in seconds on the clock.
struct CheckTimes {
    double reading = 0;   // the folder read once
    double learning = 0;  // who logged whom, the clocks, the stations without a log
    double judging = 0;   // each log judged and its outputs written
    double flushing = 0;  // the outputs put on the disc and in place
};

struct CheckFolderOutcome {
    std::vector<std::string> file_names;  // each entry of the logs folder, UTF-8, by name
    std::vector<FileProblem> unreadable;  // the folder or files that could not be read
    std::vector<LogProblem> problems;     // what in the files cannot count in full
    std::vector<CheckedLogSummary> logs;  // by file name
    std::vector<std::filesystem::path> written;
    std::vector<FileProblem> unwritten;
    CheckTimes times;
    bool stopped = false;  // asked to stop before it was done: nothing was written

    [[nodiscard]] bool ok() const { return unreadable.empty() && unwritten.empty() && !stopped; }
};

// The outputs' names in the output folder.
inline constexpr std::string_view kCheckTableName = "check.csv";
inline constexpr std::string_view kCheckReportsFolder = "reports";
inline constexpr std::string_view kResultsTableName = "results.csv";
inline constexpr std::string_view kResultsPageName = "results.html";

// Reads the logs folder once, with every core, checks every QSO of every log by the rules, and
// writes into the output folder check.csv, one check report per log as text and as a page
// (reports/CALL_BAND.txt and .html), and the results ranked by band and category, results.csv and
// results.html.
// Each file written holds either all of its new text or what it held before. Calls on_log for
// each log, by file name, as its rows are written. Progress runs from 0 to 100 over the whole
// check. Once `stop` is requested nothing more is read and nothing is written; nor when the
// logs folder could not be listed.
[[nodiscard]] CheckFolderOutcome check_folder(
    const CheckFolderOptions& options, const ProgressSink& progress, std::stop_token stop = {},
    const std::function<void(const CheckedLogSummary&)>& on_log = {});
