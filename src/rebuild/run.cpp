#include "rebuild/run.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>

#include "audit/audit.h"
#include "files/folder_reader.h"
#include "files/parallel_for.h"
#include "logformat/band.h"
#include "logformat/call_sign.h"
#include "rebuild/log_name.h"
#include "rebuild/writer.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Logs audited and written at once: one more than the cores, so that a log waiting on the system
// (its file written, fresh memory mapped) leaves no core idle. The batch's logs go on the disc
// together afterwards, and no worker waits on that.
unsigned logs_written_side_by_side() {
    return reading_workers() + 1;
}

constexpr std::string_view kLogExtension = ".txt";

// One rebuilt log to write: the label that goes into its file name ("" for the usual single log)
// and the records it holds.
struct BandLog {
    std::string label;
    std::string band;  // the band key its records share, "" when they name none
    ScanResult scan;
};

// The key and file label of each band value, worked out once per value rather than per record.
class BandNames {
public:
    struct Names {
        std::string key;
        std::string label;
    };

    const Names& of(const std::string& band) {
        const auto [found, added] = names_.try_emplace(band);
        if (added) {
            found->second.key = band_key(band);
            found->second.label = band_file_label(found->second.key);
        }
        return found->second;
    }

private:
    std::unordered_map<std::string, Names> names_;
};

// A log claims one band, so QSOs of two or more known bands go into one log per band. Records
// from files that name no band join the single log beside one known band, and get a log of their
// own only beside two or more. Bands are told apart by the label their log is named after: two
// band values that give the same file name share that log instead of overwriting each other.
// Near misses go with the log of their band; beside one known band, those of other bands go.
std::vector<BandLog> split_by_band(ScanResult scan) {
    BandNames names;
    std::unordered_set<std::string> known_labels;
    for (const std::string& band : scan.record_bands) {
        const BandNames::Names& named = names.of(band);
        if (!named.key.empty()) {
            known_labels.insert(named.label);
        }
    }
    if (known_labels.size() < 2) {
        std::erase_if(scan.near_misses, [&](const NearMiss& near) {
            const BandNames::Names& named = names.of(near.band);
            return !named.key.empty() && !known_labels.empty() &&
                   !known_labels.contains(named.label);
        });
        const auto known =
            std::find_if(scan.record_bands.rbegin(), scan.record_bands.rend(),
                         [&names](const std::string& band) { return !names.of(band).key.empty(); });
        // The log names the band of its own QSOs, not that of whichever file the folder listed
        // last, which may be another band's.
        if (known != scan.record_bands.rend()) {
            scan.header.pband = *known;
        }
        std::vector<BandLog> single;
        single.push_back({.label = {},
                          .band = known == scan.record_bands.rend() ? "" : names.of(*known).key,
                          .scan = std::move(scan)});
        return single;
    }

    std::unordered_map<std::string, std::size_t> group_of_label;
    std::vector<BandLog> logs;
    for (std::size_t i = 0; i < scan.records.size(); ++i) {
        const BandNames::Names& named = names.of(scan.record_bands[i]);
        const auto [group, added] = group_of_label.try_emplace(named.label, logs.size());
        if (added) {
            BandLog log{.label = named.label, .band = named.key, .scan = {}};
            log.scan.header.tdate = scan.header.tdate;
            logs.push_back(std::move(log));
        }
        ScanResult& part = logs[group->second].scan;
        part.records.push_back(std::move(scan.records[i]));
        part.logged_calls.push_back(std::move(scan.logged_calls[i]));
        part.logged_locators.push_back(std::move(scan.logged_locators[i]));
        if (!scan.record_bands[i].empty()) {
            part.header.pband = scan.record_bands[i];
        }
        part.record_bands.push_back(std::move(scan.record_bands[i]));
        part.origins.push_back(scan.origins[i]);
    }
    for (NearMiss& near : scan.near_misses) {
        const auto group = group_of_label.find(names.of(near.band).label);
        if (group != group_of_label.end()) {
            logs[group->second].scan.near_misses.push_back(std::move(near));
        }
    }
    // Lowest band first, whatever order the folder listed the files in.
    std::sort(logs.begin(), logs.end(), [](const BandLog& a, const BandLog& b) {
        return band_order(a.band) < band_order(b.band);
    });
    return logs;
}

// What the logs of every call found in one reading of the folder are audited against.
struct FolderFacts {
    std::vector<std::string> file_names;          // by entry, as RecordOrigin::file counts
    std::vector<std::uint32_t> files_by_station;  // the entries with a station, by station
    std::string contest_name;  // the "TName=" most logs give, the first met among equals
};

// The station of a file, by its entry.
auto station_of(const FolderScan& scan) {
    return [&scan](std::uint32_t file) -> std::string_view { return scan.files[file].station; };
}

FolderFacts facts_of(const FolderScan& scan) {
    FolderFacts facts;
    std::vector<std::string> contest_names;
    for (const SourceFile& file : scan.files) {
        if (file.is_log && !file.contest_name.empty()) {
            contest_names.push_back(file.contest_name);
        }
        // UTF-8 on every platform, where a narrow path would take the Windows code page.
        const std::u8string name = file.path.filename().u8string();
        facts.file_names.emplace_back(name.begin(), name.end());
        if (!file.station.empty()) {
            facts.files_by_station.push_back(
                static_cast<std::uint32_t>(facts.file_names.size() - 1));
        }
    }
    const auto station = station_of(scan);
    std::stable_sort(
        facts.files_by_station.begin(), facts.files_by_station.end(),
        [&station](std::uint32_t a, std::uint32_t b) { return station(a) < station(b); });
    facts.contest_name = most_frequent(contest_names);
    return facts;
}

LogAudit audit_band_log(const ScanResult& scan, const FolderScan& folder,
                        const FolderFacts& facts) {
    const std::string header_locator = most_frequent(scan.logged_locators);
    return audit_log({.records = scan.records,
                      .logged_locators = scan.logged_locators,
                      .origins = scan.origins,
                      .near_misses = scan.near_misses,
                      .duplicates = folder.duplicates,
                      .file_names = facts.file_names,
                      .stations_with_logs = folder.stations_with_logs,
                      .header_locator = header_locator});
}

// A rebuilt log handed to the disc: its place among the staged files, or why it was not written.
struct PendingLog {
    std::filesystem::path path;
    std::variant<std::size_t, std::error_code> staged;
};

// Stages the rebuilt logs of `call` from what the scan found for it, one per band when they span
// several, into `pending`, and audits each; the audits' time is added to `audit_time`.
RunOutcome stage_rebuilt_logs(const MissingCall& call, ScanResult found, const FolderScan& scan,
                              const FolderFacts& facts, const RunOptions& options,
                              StagedFiles& staged, std::vector<PendingLog>& pending,
                              std::atomic<Clock::rep>& audit_time) {
    RunOutcome outcome;
    const auto station = station_of(scan);
    const std::vector<std::uint32_t>& by_station = facts.files_by_station;
    auto file = std::lower_bound(
        by_station.begin(), by_station.end(), std::string_view(call.base),
        [&station](std::uint32_t entry, std::string_view base) { return station(entry) < base; });
    for (; file != by_station.end() && station(*file) == call.base; ++file) {
        outcome.own_logs.push_back(scan.files[*file].path);
    }
    outcome.qso_count = found.records.size();
    if (found.records.empty()) {
        return outcome;
    }
    const std::string stem = file_name_stem(call.base);
    for (BandLog& log : split_by_band(std::move(found))) {
        const std::string name =
            stem + (log.label.empty() ? "" : "_" + log.label) + std::string(kLogExtension);
        const std::filesystem::path target = options.output_folder / name;
        const RebuiltLogOptions layout{.complete = options.complete,
                                       .contest_name = facts.contest_name};
        pending.push_back(
            {.path = target, .staged = write_rebuilt_log(staged, target, log.scan, layout)});
        const Clock::time_point audit_start = Clock::now();
        outcome.logs.push_back(
            {.path = target, .band = log.band, .audit = audit_band_log(log.scan, scan, facts)});
        audit_time += (Clock::now() - audit_start).count();
    }
    return outcome;
}

}  // namespace

CallsOutcome rebuild_calls(std::span<const MissingCall> calls, const ProgressSink& progress,
                           const RunOptions& options, std::stop_token stop) {
    const Clock::time_point scan_start = Clock::now();
    FolderScan scan = scan_folder(options.logs_folder, calls, progress, stop);
    const double scan_seconds = seconds_since(scan_start);
    if (stop.stop_requested()) {
        CallsOutcome outcome;
        outcome.times.scan = scan_seconds;
        RunOutcome stopped;
        stopped.stopped = true;
        outcome.calls.assign(calls.size(), stopped);
        return outcome;
    }
    CallsOutcome outcome = rebuild_scanned(calls, std::move(scan), options);
    outcome.times.scan = scan_seconds;
    return outcome;
}

CallsOutcome rebuild_scanned(std::span<const MissingCall> calls, FolderScan scan,
                             const RunOptions& options) {
    CallsOutcome outcome;
    FolderFacts facts = facts_of(scan);
    // Several calls' logs are audited and written side by side. Calls whose logs share a file
    // name go to one worker, in their order, so that the last call's log ends up in the file as it
    // would one call after the other.
    std::vector<std::vector<std::size_t>> by_name;
    std::unordered_map<std::string, std::size_t> group_of_name;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const auto [group, added] =
            group_of_name.try_emplace(file_name_stem(calls[i].base), by_name.size());
        if (added) {
            by_name.emplace_back();
        }
        by_name[group->second].push_back(i);
    }
    outcome.calls.resize(calls.size());
    const Clock::time_point writing_start = Clock::now();
    std::atomic<Clock::rep> audit_time{0};
    // Many logs go on the disc together, which costs a fraction of putting each there alone.
    StagedFiles staged(options.output_folder, calls.size() > 1 ? StagedFiles::Flush::together
                                                               : StagedFiles::Flush::each_file);
    std::vector<std::vector<PendingLog>> pending(calls.size());
    parallel_for(by_name.size(), logs_written_side_by_side(), [&](unsigned, std::size_t group) {
        for (const std::size_t i : by_name[group]) {
            outcome.calls[i] = stage_rebuilt_logs(calls[i], scan.take_result(i), scan, facts,
                                                  options, staged, pending[i], audit_time);
        }
    });
    const std::vector<std::error_code> committed = staged.commit();
    for (std::size_t i = 0; i < calls.size(); ++i) {
        for (const PendingLog& log : pending[i]) {
            const auto* const place = std::get_if<std::size_t>(&log.staged);
            const std::error_code error =
                place != nullptr ? committed[*place] : std::get<std::error_code>(log.staged);
            if (error) {
                outcome.calls[i].unwritten.push_back({.path = log.path, .error = error});
            } else {
                outcome.calls[i].written.push_back(log.path);
            }
        }
    }
    outcome.times.audit_and_writing = seconds_since(writing_start);
    outcome.times.audit = std::chrono::duration<double>(Clock::duration(audit_time.load())).count();
    outcome.not_logs = not_logs_of(scan.files);
    outcome.unreadable = std::move(scan.unreadable);
    outcome.stations_with_logs = std::move(scan.stations_with_logs);
    return outcome;
}

RunOutcome run_rebuild(std::string_view entered, const ProgressSink& progress,
                       const RunOptions& options, std::stop_token stop) {
    const MissingCall call = normalize_missing_call(entered);
    if (call.base.empty()) {
        return {};
    }
    CallsOutcome rebuilt = rebuild_calls(std::span(&call, 1), progress, options, stop);
    RunOutcome outcome = std::move(rebuilt.calls.front());
    outcome.unreadable = std::move(rebuilt.unreadable);
    outcome.not_logs = std::move(rebuilt.not_logs);
    return outcome;
}
