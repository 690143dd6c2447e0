#include "batch/census.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "logformat/band.h"
#include "logformat/call_sign.h"
#include "logformat/text.h"
#include "scan/call_fields.h"
#include "scan/call_table.h"
#include "scan/duplicate_logs.h"
#include "scan/log_walk.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kNoStation = std::numeric_limits<std::uint32_t>::max();

// One worker's share of the reading: each band value (as written) and, under it, each call it
// met, numbered; its own scratch line. Aligned apart, so that two workers never write to one
// cache line.
struct alignas(64) Tally {
    struct Band {
        std::string value;
        CallTable<std::uint32_t> by_call;  // 1 + the number of a call
        // 1 + the number of the call of a worked-call field as written; kNoCall for none
        CallTable<std::uint32_t> by_field;
    };
    static constexpr std::uint32_t kNoCall = std::numeric_limits<std::uint32_t>::max();

    std::vector<Band> bands;
    std::vector<std::pair<std::uint32_t, std::string>> keys;  // number: band place and call
    std::string line;
    std::string worked;  // a worked-call field met for the first time, upper-cased
    // The file being read: its keys, their lines and its band places, kept here until its end
    // rather than in the lists by file, which lie side by side with the other workers' files.
    std::vector<std::uint32_t> file_keys;
    std::vector<std::uint32_t> file_lines;
    std::vector<std::size_t> file_bands;

    // The number of the call of worked-call field `field`, as written, under the band at
    // `band_place`; kNoCall for a field that names none. A field is upper-cased and looked up by
    // its call once: most fields of a contest are met many times, written alike.
    std::uint32_t key_of_field(std::size_t band_place, std::string_view field) {
        std::uint32_t& known = bands[band_place].by_field[field];
        if (known == 0) {
            worked.assign(field);
            ascii_upper_in_place(worked);
            const std::string_view call = plain_call(worked);
            known = call.empty() ? kNoCall : key_of(band_place, call) + 1;
        }
        return known == kNoCall ? kNoCall : known - 1;
    }

    std::size_t place_of_band(std::string_view band) {
        const auto found = std::find_if(bands.begin(), bands.end(),
                                        [band](const Band& b) { return b.value == band; });
        if (found != bands.end()) {
            return static_cast<std::size_t>(found - bands.begin());
        }
        bands.push_back({.value = std::string(band), .by_call = {}, .by_field = {}});
        return bands.size() - 1;
    }

private:
    std::uint32_t key_of(std::size_t band_place, std::string_view call) {
        std::uint32_t& number = bands[band_place].by_call[call];
        if (number == 0) {
            keys.emplace_back(static_cast<std::uint32_t>(band_place), call);
            number = static_cast<std::uint32_t>(keys.size());
        }
        return number - 1;
    }
};

// Counts, for every call and band met, the distinct stations whose files logged it. `keys_of_file`
// holds each file's keys, numbered by the worker that read it, and `lines_of_file` their lines. A
// call that a rebuild would look for under another name (one written with blanks around it, say)
// is no station: none of its records would be taken; nor is a record of a log handed in twice
// that a rebuild does not read counted.
std::vector<LoggedCall> count_stations(const std::vector<Tally>& tallies,
                                       const std::vector<unsigned>& worker_of_file,
                                       const std::vector<std::vector<std::uint32_t>>& keys_of_file,
                                       const std::vector<std::vector<std::uint32_t>>& lines_of_file,
                                       const std::vector<SourceFile>& files,
                                       const DuplicateFolding& folding) {
    // One numbering of calls and bands for all workers.
    CallTable<std::uint32_t> numbers;
    std::vector<LoggedCall> logged;
    std::vector<std::vector<std::uint32_t>> global_key(tallies.size());
    for (std::size_t w = 0; w < tallies.size(); ++w) {
        std::vector<std::string> band_keys;
        for (const auto& band : tallies[w].bands) {
            band_keys.push_back(band_key(band.value));
        }
        for (const auto& [band_place, call] : tallies[w].keys) {
            if (normalize_missing_call(call).base != call) {
                global_key[w].push_back(kNoStation);
                continue;
            }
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
        for (std::size_t k = 0; k < keys_of_file[file].size(); ++k) {
            const std::uint32_t global = global_key[worker_of_file[file]][keys_of_file[file][k]];
            if (global == kNoStation || folding.drops(file, lines_of_file[file][k])) {
                continue;
            }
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
    std::vector<std::vector<std::uint32_t>> lines_of_file(files.size());
    // The band places of each file's records, each once: a log spans the bands of its records.
    std::vector<std::vector<std::size_t>> bands_of_file(files.size());
    std::vector<FileProblem> unreadable = read_listed_files(
        listing, workers,
        [&](unsigned worker, std::uint32_t entry, std::string_view text) {
            EveryRecordLine finder(text);
            SourceHeader header;
            Tally& tally = tallies[worker];
            std::vector<std::uint32_t>& keys = tally.file_keys;
            std::vector<std::uint32_t>& lines = tally.file_lines;
            std::vector<std::size_t>& bands = tally.file_bands;
            keys.clear();
            lines.clear();
            bands.clear();
            // A file names one band, seldom more: its place is looked up when it changes.
            std::string band;
            std::size_t band_place = tally.place_of_band(band);
            // Lines as written: only the worked-call field is upper-cased, as a scan would see it.
            files[entry] = walk_log<RecordCase::as_written>(
                text, finder, header, tally.line,
                [&](std::string_view line, const RecordContext& context) {
                    if (context.band != band || bands.empty()) {
                        band = context.band;
                        band_place = tally.place_of_band(band);
                        if (std::find(bands.begin(), bands.end(), band_place) == bands.end()) {
                            bands.push_back(band_place);
                        }
                    }
                    if (!context.header.pcall) {
                        return;
                    }
                    const std::uint32_t key =
                        tally.key_of_field(band_place, worked_call_field(line));
                    if (key != Tally::kNoCall) {
                        keys.push_back(key);
                        lines.push_back(context.line);
                    }
                });
            keys_of_file[entry].assign(keys.begin(), keys.end());
            lines_of_file[entry].assign(lines.begin(), lines.end());
            bands_of_file[entry].assign(bands.begin(), bands.end());
            worker_of_file[entry] = worker;
        },
        progress);

    for (std::size_t i = 0; i < files.size(); ++i) {
        files[i].path = listing.entries[i].path;
    }
    Census census;
    census.logged = count_stations(tallies, worker_of_file, keys_of_file, lines_of_file, files,
                                   find_duplicate_logs(files));
    for (std::size_t i = 0; i < files.size(); ++i) {
        const SourceFile& file = files[i];
        if (!file.is_log || file.station.empty()) {
            continue;
        }
        census.logs.push_back({.station = file.station, .band = file.band});
        for (const std::size_t band_place : bands_of_file[i]) {
            census.logs.push_back(
                {.station = file.station,
                 .band = band_key(tallies[worker_of_file[i]].bands[band_place].value)});
        }
    }
    std::sort(census.logs.begin(), census.logs.end());
    census.logs.erase(std::unique(census.logs.begin(), census.logs.end()), census.logs.end());

    census.unreadable = listing.problems;
    census.unreadable.insert(census.unreadable.end(), unreadable.begin(), unreadable.end());
    census.not_logs = not_logs_of(files);
    return census;
}
