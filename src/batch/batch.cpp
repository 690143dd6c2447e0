#include "batch/batch.h"

#include <algorithm>
#include <chrono>

#include "batch/census.h"
#include "scan/filed_lines.h"

namespace {

// True when `call` handed in a log of `band`, or one that names no band and may be of any.
bool has_own_log(const Census& census, const std::string& call, const std::string& band) {
    return std::binary_search(census.logs.begin(), census.logs.end(),
                              StationLog{.station = call, .band = band}) ||
           std::binary_search(census.logs.begin(), census.logs.end(),
                              StationLog{.station = call, .band = {}});
}

}  // namespace

BatchOutcome run_batch(const BatchOptions& options, const ProgressSink& progress) {
    const auto census_start = std::chrono::steady_clock::now();
    FiledContest filed;
    Census census = take_census(options.run.logs_folder, progress, &filed);
    BatchOutcome outcome;
    outcome.census_seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - census_start).count();
    for (const LoggedCall& logged : census.logged) {
        if (logged.logs >= options.min_logs && !has_own_log(census, logged.call, logged.band) &&
            (outcome.calls.empty() || outcome.calls.back() != logged.call)) {
            outcome.calls.push_back(logged.call);
        }
    }
    for (const LoggedCall& logged : census.logged) {
        if (std::binary_search(outcome.calls.begin(), outcome.calls.end(), logged.call)) {
            outcome.listed.push_back(
                {.call = logged.call, .band = logged.band, .logs = logged.logs});
        }
    }
    if (outcome.calls.empty()) {
        outcome.rebuilt.unreadable = std::move(census.unreadable);
        outcome.rebuilt.not_logs = std::move(census.not_logs);
        return outcome;
    }
    std::vector<MissingCall> calls;
    for (const std::string& call : outcome.calls) {
        calls.push_back(normalize_missing_call(call));
    }
    const auto scan_start = std::chrono::steady_clock::now();
    std::vector<std::size_t> untold;
    FolderScan scan = scan_filed_lines(std::move(filed), calls, untold);
    if (!untold.empty()) {
        // The lines kept cannot tell these calls' records exactly: they are read for anew. The
        // census knows who handed in a log: the scan need not keep what only comes near them.
        std::vector<MissingCall> again;
        for (const std::size_t i : untold) {
            again.push_back(calls[i]);
        }
        scan.take_scan_of(
            scan_folder(options.run.logs_folder, again, {}, {}, scan.stations_with_logs), untold);
        outcome.read_again = true;
    }
    const double scan_seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - scan_start).count();
    outcome.rebuilt = rebuild_scanned(calls, std::move(scan), options.run);
    outcome.rebuilt.times.scan = scan_seconds;
    return outcome;
}
