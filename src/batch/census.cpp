#include "batch/census.h"

#include <algorithm>
#include <utility>

#include "logformat/band.h"
#include "scan/call_fields.h"
#include "scan/call_table.h"
#include "scan/log_walk.h"

namespace fs = std::filesystem;

namespace {

// One worker's share of the reading: each band value (as written) and, under it, each call it
// met, numbered; its own scratch line. Aligned apart, so that two workers never write to one
// cache line.
struct alignas(64) Tally {
    std::vector<std::pair<std::string, CallTable<std::uint32_t>>> bands;
    std::vector<std::pair<std::uint32_t, std::string>> keys;  // number: band place and call
    std::string line;
    std::string worked;  // the worked call of the line being read, upper-cased

    // The number of `call` under the band at `band_place`.
    std::uint32_t key_of(std::size_t band_place, std::string_view call) {
        std::uint32_t& number = bands[band_place].second[call];
        if (number == 0) {
            keys.emplace_back(static_cast<std::uint32_t>(band_place), call);
            number = static_cast<std::uint32_t>(keys.size());
        }
        return number - 1;
    }

    std::size_t place_of_band(std::string_view band) {
        const auto found = std::find_if(bands.begin(), bands.end(),
                                        [band](const auto& b) { return b.first == band; });
        if (found != bands.end()) {
            return static_cast<std::size_t>(found - bands.begin());
        }
        bands.emplace_back(std::string(band), CallTable<std::uint32_t>{});
        return bands.size() - 1;
    }
};

// Counts, for every call and band met, the distinct stations whose files logged it. `keys_of_file`
// holds each file's keys, numbered by the worker that read it.
std::vector<LoggedCall> count_stations(const std::vector<Tally>& tallies,
                                       const std::vector<unsigned>& worker_of_file,
                                       const std::vector<std::vector<std::uint32_t>>& keys_of_file,
                                       const std::vector<SourceFile>& files) {
    // One numbering of calls and bands for all workers.
    CallTable<std::uint32_t> numbers;
    std::vector<LoggedCall> logged;
    std::vector<std::vector<std::uint32_t>> global_key(tallies.size());
    for (std::size_t w = 0; w < tallies.size(); ++w) {
        std::vector<std::string> band_keys;
        for (const auto& band : tallies[w].bands) {
            band_keys.push_back(band_key(band.first));
        }
        for (const auto& [band_place, call] : tallies[w].keys) {
            const std::string& band = band_keys[band_place];
            std::uint32_t& number = numbers[call + '\n' + band];
            if (number == 0) {
                logged.push_back({.call = call, .band = band, .logs = 0});
                number = static_cast<std::uint32_t>(logged.size());
            }
            global_key[w].push_back(number - 1);
        }
    }
    // Files station by station, so that a station's two logs count once: each key remembers the
    // last station it counted.
    std::vector<std::uint32_t> by_station(files.size());
    for (std::uint32_t i = 0; i < files.size(); ++i) {
        by_station[i] = i;
    }
    std::sort(by_station.begin(), by_station.end(), [&files](std::uint32_t a, std::uint32_t b) {
        return files[a].station < files[b].station;
    });
    std::vector<std::uint32_t> counted_for(logged.size(), 0);
    std::uint32_t station = 0;
    for (std::size_t i = 0; i < by_station.size(); ++i) {
        const std::uint32_t file = by_station[i];
        if (i == 0 || files[file].station != files[by_station[i - 1]].station) {
            ++station;
        }
        for (const std::uint32_t key : keys_of_file[file]) {
            const std::uint32_t global = global_key[worker_of_file[file]][key];
            if (std::exchange(counted_for[global], station) != station) {
                ++logged[global].logs;
            }
        }
    }
    std::sort(logged.begin(), logged.end(), [](const LoggedCall& a, const LoggedCall& b) {
        return std::tie(a.call, a.band) < std::tie(b.call, b.band);
    });
    return logged;
}

}  // namespace

Census take_census(const fs::path& folder, const ProgressSink& progress) {
    const FolderListing listing = list_log_folder(folder);
    const unsigned workers = reading_workers();
    std::vector<Tally> tallies(workers);
    std::vector<SourceFile> files(listing.entries.size());
    std::vector<unsigned> worker_of_file(files.size(), 0);
    std::vector<std::vector<std::uint32_t>> keys_of_file(files.size());
    std::vector<FileProblem> unreadable = read_listed_files(
        listing, workers,
        [&](unsigned worker, std::uint32_t entry, std::string_view text) {
            EveryRecordLine finder(text);
            SourceHeader header;
            Tally& tally = tallies[worker];
            std::vector<std::uint32_t>& keys = keys_of_file[entry];
            // A file names one band, seldom more: its place is looked up when it changes.
            std::string band;
            std::size_t band_place = tally.place_of_band(band);
            files[entry] = walk_log(text, finder, header, tally.line,
                                    [&](std::string_view line, const RecordContext& context) {
                                        if (!context.header.pcall) {
                                            return;
                                        }
                                        const std::string_view call =
                                            plain_call(trim_blanks(worked_call_field(line)));
                                        if (call.empty()) {
                                            return;
                                        }
                                        if (context.band != band) {
                                            band = context.band;
                                            band_place = tally.place_of_band(band);
                                        }
                                        keys.push_back(tally.key_of(band_place, call));
                                    });
            worker_of_file[entry] = worker;
        },
        progress);

    Census census;
    census.logged = count_stations(tallies, worker_of_file, keys_of_file, files);
    for (const SourceFile& file : files) {
        if (file.is_log && !file.station.empty()) {
            census.logs.push_back({.station = file.station, .band = file.band});
        }
    }
    std::sort(census.logs.begin(), census.logs.end());
    census.logs.erase(std::unique(census.logs.begin(), census.logs.end()), census.logs.end());

    census.unreadable = listing.problems;
    census.unreadable.insert(census.unreadable.end(), unreadable.begin(), unreadable.end());
    for (std::size_t i = 0; i < files.size(); ++i) {
        files[i].path = listing.entries[i].path;
    }
    census.not_logs = not_logs_of(files);
    return census;
}
