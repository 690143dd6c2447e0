#include "rebuild/run.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "rebuild/band.h"
#include "rebuild/missing_call.h"
#include "rebuild/writer.h"

namespace {

constexpr std::string_view kLogExtension = ".txt";

// One rebuilt log to write: the label that goes into its file name ("" for the usual single log)
// and the records it holds.
struct BandLog {
    std::string label;
    ScanResult scan;
};

// A log claims one band, so QSOs of two or more known bands go into one log per band. Records
// from files that name no band join the single log beside one known band, and get a log of their
// own only beside two or more. Bands are told apart by the label their log is named after: two
// band values that give the same file name share that log instead of overwriting each other.
std::vector<BandLog> split_by_band(ScanResult scan) {
    std::vector<std::string> labels;
    labels.reserve(scan.records.size());
    std::unordered_set<std::string> known_labels;
    for (const std::string& band : scan.record_bands) {
        const std::string key = band_key(band);
        labels.push_back(band_file_label(key));
        if (!key.empty()) {
            known_labels.insert(labels.back());
        }
    }
    if (known_labels.size() < 2) {
        std::vector<BandLog> single;
        single.push_back({.label = {}, .scan = std::move(scan)});
        return single;
    }

    std::unordered_map<std::string, std::size_t> group_of_label;
    std::vector<BandLog> logs;
    for (std::size_t i = 0; i < scan.records.size(); ++i) {
        const auto [group, added] = group_of_label.try_emplace(labels[i], logs.size());
        if (added) {
            BandLog log{.label = labels[i], .scan = {}};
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
    }
    return logs;
}

}  // namespace

RunOutcome run_rebuild(std::string_view entered, const ProgressSink& progress,
                       const RunOptions& options) {
    RunOutcome outcome;
    const MissingCall call = normalize_missing_call(entered);
    if (call.base.empty()) {
        return outcome;
    }
    ScanResult scan = scan_logs(options.logs_folder, call, progress);
    outcome.unreadable = std::move(scan.unreadable);
    outcome.qso_count = scan.records.size();
    if (scan.records.empty()) {
        return outcome;
    }

    const std::string stem = file_name_stem(call.base);
    for (const BandLog& log : split_by_band(std::move(scan))) {
        const std::string name =
            stem + (log.label.empty() ? "" : "_" + log.label) + std::string(kLogExtension);
        const std::filesystem::path target = options.output_folder / name;
        if (auto reason = write_rebuilt_log(target, log.scan)) {
            outcome.unwritten.push_back({.path = target, .reason = std::move(*reason)});
        } else {
            outcome.written.push_back(target);
        }
    }
    return outcome;
}
