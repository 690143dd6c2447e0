#include "batch/batch.h"

#include <algorithm>
#include <chrono>

#include "batch/census.h"

namespace {

// True when `call` handed in a log of `band`, or one that names no band and may be of any.
bool has_own_log(const Census& census, const std::string& call, const std::string& band) {
    return std::binary_search(census.logs.begin(), census.logs.end(),
                              StationLog{.station = call, .band = band}) ||
           std::binary_search(census.logs.begin(), census.logs.end(),
                              StationLog{.station = call, .band = {}});
}

// The progress of one of the two readings, as a share of the whole batch.
ProgressSink half_of(const ProgressSink& progress, double start) {
    if (!progress) {
        return {};
    }
    return [progress, start](double percent) { progress(start + percent / 2); };
}

}  // namespace

BatchOutcome run_batch(const BatchOptions& options, const ProgressSink& progress) {
    const auto census_start = std::chrono::steady_clock::now();
    Census census = take_census(options.run.logs_folder, half_of(progress, 0));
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
    // The census knows who handed in a log: the rebuild need not keep what only comes near them.
    std::vector<std::string> stations_with_logs;
    for (const StationLog& log : census.logs) {
        if (stations_with_logs.empty() || stations_with_logs.back() != log.station) {
            stations_with_logs.push_back(log.station);
        }
    }
    outcome.rebuilt =
        rebuild_calls(calls, half_of(progress, 50), options.run, {}, stations_with_logs);
    return outcome;
}
