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
    // The census counts each call where a record names it as the worked call. A rebuild takes
    // the records that name it in any field: the calls that other fields name, and those whose
    // naming no look-up sees, may be logged by more stations than counted, and are counted again
    // from what a scan of them finds.
    const std::vector<std::string> named_elsewhere = calls_named_elsewhere(filed);
    std::vector<std::string> sought;
    for (const LoggedCall& logged : census.logged) {
        const bool sure =
            logged.logs >= options.min_logs && !has_own_log(census, logged.call, logged.band);
        if (sure || !filed_when_named(logged.call) ||
            std::binary_search(named_elsewhere.begin(), named_elsewhere.end(), logged.call)) {
            sought.push_back(logged.call);
        }
    }
    std::sort(sought.begin(), sought.end());
    sought.erase(std::unique(sought.begin(), sought.end()), sought.end());
    if (sought.empty()) {
        outcome.rebuilt.unreadable = std::move(census.unreadable);
        outcome.rebuilt.not_logs = std::move(census.not_logs);
        return outcome;
    }
    std::vector<MissingCall> calls;
    for (const std::string& call : sought) {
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
    std::vector<std::size_t> chosen;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const auto by_band = scan.stations_by_band(i);
        const bool wanted = std::any_of(by_band.begin(), by_band.end(), [&](const auto& band) {
            return band.second >= options.min_logs &&
                   !has_own_log(census, calls[i].base, band.first);
        });
        if (!wanted) {
            continue;
        }
        chosen.push_back(i);
        outcome.calls.push_back(calls[i].base);
        for (const auto& [band, logs] : by_band) {
            outcome.listed.push_back({.call = calls[i].base, .band = band, .logs = logs});
        }
    }
    scan.keep_only(chosen);
    std::vector<MissingCall> rebuilt;
    for (const std::size_t i : chosen) {
        rebuilt.push_back(std::move(calls[i]));
    }
    const double scan_seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - scan_start).count();
    outcome.rebuilt = rebuild_scanned(rebuilt, std::move(scan), options.run);
    outcome.rebuilt.times.scan = scan_seconds;
    return outcome;
}
