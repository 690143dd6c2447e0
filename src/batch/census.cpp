#include "batch/census.h"

#include <algorithm>
#include <limits>
#include <map>
#include <numeric>
#include <tuple>
#include <utility>

#include "logformat/band.h"
#include "logformat/call_sign.h"
#include "logformat/text.h"
#include "scan/call_fields.h"
#include "scan/call_table.h"
#include "scan/duplicate_logs.h"
#include "scan/filed_lines.h"
#include "scan/log_walk.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kNoStation = std::numeric_limits<std::uint32_t>::max();

// One worker's share of the reading: each band (band_key) and, under it, each call it met,
// numbered, with the number of files that named it; its own scratch line.
struct Tally {
    static constexpr std::uint32_t kNoCall = std::numeric_limits<std::uint32_t>::max();
    // What a worked-call field as written is under one band: 1 + the number of its call, or
    // kNoCall for none, and the number its call is filed under (CallFiler::worked_call).
    struct FieldKeys {
        std::uint32_t key = 0;
        std::uint32_t filed = CallFiler::kNoCall;
    };
    struct Band {
        std::string key;
        CallTable<std::uint32_t> by_call;  // 1 + the number of a call
        CallTable<FieldKeys> by_field;
    };

    std::vector<Band> bands;
    std::vector<std::pair<std::string, std::size_t>> band_values;  // as written, and their place
    std::vector<std::pair<std::uint32_t, std::string>> keys;       // number: band place and call
    std::vector<std::uint32_t> files_naming;  // by number: the files whose records name it
    std::vector<std::uint32_t> last_file;     // by number: 1 + the last file that named it
    std::string line;
    std::string worked;  // a worked-call field met for the first time, upper-cased

    // The keys of worked-call field `field`, as written, under the band at `band_place`, its
    // call filed by `filer` when there is one. A field is upper-cased and looked up by its call
    // once: most fields of a contest are met many times, written alike.
    const FieldKeys& keys_of_field(std::size_t band_place, std::string_view field,
                                   CallFiler* filer) {
        FieldKeys& known = bands[band_place].by_field[field];
        if (known.key == 0) {
            worked.assign(field);
            ascii_upper_in_place(worked);
            const std::string_view call = plain_call(worked);
            known.key = call.empty() ? kNoCall : key_of(band_place, call) + 1;
            if (filer != nullptr && !call.empty()) {
                known.filed = filer->worked_call(call);
            }
        }
        return known;
    }

    // The place of the band a "PBand=" value names: values that name one band share it.
    std::size_t place_of_band(std::string_view value) {
        const auto known = std::find_if(band_values.begin(), band_values.end(),
                                        [value](const auto& met) { return met.first == value; });
        if (known != band_values.end()) {
            return known->second;
        }
        std::string key = band_key(value);
        auto place =
            static_cast<std::size_t>(std::find_if(bands.begin(), bands.end(),
                                                  [&key](const Band& b) { return b.key == key; }) -
                                     bands.begin());
        if (place == bands.size()) {
            bands.push_back({.key = std::move(key), .by_call = {}, .by_field = {}});
        }
        band_values.emplace_back(std::string(value), place);
        return place;
    }

    // Counts the file `entry` once for call number `key`.
    void count(std::uint32_t key, std::uint32_t entry) {
        if (last_file[key] != entry + 1) {
            last_file[key] = entry + 1;
            ++files_naming[key];
        }
    }

private:
    std::uint32_t key_of(std::size_t band_place, std::string_view call) {
        std::uint32_t& number = bands[band_place].by_call[call];
        if (number == 0) {
            keys.emplace_back(static_cast<std::uint32_t>(band_place), call);
            files_naming.push_back(0);
            last_file.push_back(0);
            number = static_cast<std::uint32_t>(keys.size());
        }
        return number - 1;
    }
};

// Walks one file's text, entry `entry` of the listing, as the census reads it: its lines as
// written, only the worked-call field upper-cased, as a scan would see it. Calls on_key(key, line)
// for each record line after the file's "PCALL=" whose worked-call field names a call, files each
// such line with `filer` when there is one, and puts in `bands` the place of each band its records
// stand under, once. Leaves the file's last header values in `header`, and returns what the walk
// learnt of the file.
template <typename OnKey>
SourceFile tally_file(std::string_view text, std::uint32_t entry, Tally& tally,
                      std::vector<std::size_t>& bands, SourceHeader& header, CallFiler* filer,
                      OnKey&& on_key) {
    EveryRecordLine finder(text);
    bands.clear();
    // A file names one band, seldom more: its place is looked up when it changes.
    std::string band;
    std::size_t band_place = tally.place_of_band(band);
    return walk_log<RecordCase::as_written>(
        text, finder, header, tally.line, [&](std::string_view line, const RecordContext& context) {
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
            const Tally::FieldKeys& keys =
                tally.keys_of_field(band_place, worked_call_field(line), filer);
            if (keys.key != Tally::kNoCall) {
                on_key(keys.key - 1, context.line);
            }
            if (filer != nullptr) {
                filer->file(line, keys.filed, {.file = entry, .line = context.line}, context.header,
                            context.band);
            }
        });
}

// One numbering of calls and bands for all workers' keys: a call that a rebuild would look for
// under another name (one written with blanks around it, say) is no station, none of its records
// would be taken.
class StationNumbers {
public:
    std::vector<LoggedCall> logged;

    // The number of a worker's key, made when it is new; kNoStation for no station.
    std::uint32_t number_of(const Tally& tally, std::uint32_t key) {
        const auto& [band_place, call] = tally.keys[key];
        if (normalize_missing_call(call).base != call) {
            return kNoStation;
        }
        const std::string& band = tally.bands[band_place].key;
        std::uint32_t& number = numbers_[call + '\n' + band];
        if (number == 0) {
            logged.push_back({.call = call, .band = band, .logs = 0});
            number = static_cast<std::uint32_t>(logged.size());
        }
        return number - 1;
    }

private:
    CallTable<std::uint32_t> numbers_;  // 1 + the place in `logged`
};

// The files whose stations may have counted twice in the reading, where each file counted once for
// each call it names: each station's files that share a band, or that are copies of one log, in
// groups of two or more.
std::vector<std::vector<std::uint32_t>> shared_stations(
    const std::vector<SourceFile>& files,
    const std::vector<std::vector<std::string>>& bands_of_file,
    const std::vector<DuplicateLog>& duplicates) {
    std::vector<std::uint32_t> group(files.size());
    std::iota(group.begin(), group.end(), 0);
    const auto root = [&group](std::uint32_t file) {
        while (group[file] != file) {
            file = group[file] = group[group[file]];
        }
        return file;
    };
    const auto join = [&](std::uint32_t a, std::uint32_t b) { group[root(a)] = root(b); };
    std::map<std::pair<std::string_view, std::string_view>, std::uint32_t> first_of_band;
    for (std::uint32_t file = 0; file < files.size(); ++file) {
        for (const std::string& band : bands_of_file[file]) {
            const auto [first, added] =
                first_of_band.try_emplace({files[file].station, band}, file);
            if (!added) {
                join(file, first->second);
            }
        }
    }
    for (const DuplicateLog& duplicate : duplicates) {
        join(duplicate.file, duplicate.copy_of);
    }
    std::map<std::uint32_t, std::vector<std::uint32_t>> members;
    for (std::uint32_t file = 0; file < files.size(); ++file) {
        members[root(file)].push_back(file);
    }
    std::vector<std::vector<std::uint32_t>> shared;
    for (auto& [top, of_group] : members) {
        if (of_group.size() >= 2) {
            shared.push_back(std::move(of_group));
        }
    }
    return shared;
}

// Counts a group of one station's files again, read anew, as one station: once for each call any
// of them names in a record the rebuild reads, in place of once for each file that named it.
void recount_station(const std::vector<std::uint32_t>& group, const std::vector<SourceFile>& files,
                     const DuplicateFolding& folding, StationNumbers& numbers) {
    Tally tally;
    std::vector<std::size_t> bands;
    std::string text;
    std::vector<std::uint32_t> named_by_file;
    std::vector<std::uint32_t> read;
    SourceHeader header;
    for (const std::uint32_t file : group) {
        if (read_whole_file(files[file].path, text)) {
            continue;
        }
        named_by_file.clear();
        (void)tally_file(text, file, tally, bands, header, nullptr,
                         [&](std::uint32_t key, std::uint32_t line) {
                             const std::uint32_t number = numbers.number_of(tally, key);
                             if (number == kNoStation) {
                                 return;
                             }
                             named_by_file.push_back(number);
                             if (!folding.drops(file, line)) {
                                 read.push_back(number);
                             }
                         });
        std::sort(named_by_file.begin(), named_by_file.end());
        named_by_file.erase(std::unique(named_by_file.begin(), named_by_file.end()),
                            named_by_file.end());
        for (const std::uint32_t number : named_by_file) {
            std::size_t& logs = numbers.logged[number].logs;
            logs -= std::min<std::size_t>(logs, 1);
        }
    }
    std::sort(read.begin(), read.end());
    read.erase(std::unique(read.begin(), read.end()), read.end());
    for (const std::uint32_t number : read) {
        ++numbers.logged[number].logs;
    }
}

}  // namespace

Census take_census(const fs::path& folder, const ProgressSink& progress, FiledContest* filed) {
    const FolderListing listing = list_log_folder(folder);
    const unsigned workers = reading_workers();
    std::vector<Tally> tallies(workers);
    std::vector<std::vector<std::size_t>> scratch_bands(workers);
    std::vector<SourceFile> files(listing.entries.size());
    std::vector<SourceHeader> headers(files.size());
    if (filed != nullptr) {
        guess_stations(listing, *filed);
        filed->filers.reserve(workers);
        for (unsigned worker = 0; worker < workers; ++worker) {
            filed->filers.emplace_back(filed->expected_stations);
        }
    }
    // The bands each file's records stand under, each once: a log spans the bands of its records.
    std::vector<std::vector<std::string>> bands_of_file(files.size());
    std::vector<FileProblem> unreadable = read_listed_files(
        listing, workers,
        [&](unsigned worker, std::uint32_t entry, std::string_view text) {
            Tally& tally = tallies[worker];
            std::vector<std::size_t>& bands = scratch_bands[worker];
            files[entry] = tally_file(
                text, entry, tally, bands, headers[entry],
                filed != nullptr ? &filed->filers[worker] : nullptr,
                [&tally, entry](std::uint32_t key, std::uint32_t) { tally.count(key, entry); });
            for (const std::size_t place : bands) {
                bands_of_file[entry].push_back(tally.bands[place].key);
            }
        },
        progress);
    for (std::size_t i = 0; i < files.size(); ++i) {
        files[i].path = listing.entries[i].path;
    }

    // Each file counted once for each call it names: a station's files count once more where
    // they share a call, which only files of one band or copies of one log can.
    StationNumbers numbers;
    for (const Tally& tally : tallies) {
        for (std::uint32_t key = 0; key < tally.keys.size(); ++key) {
            const std::uint32_t number = numbers.number_of(tally, key);
            if (number != kNoStation) {
                numbers.logged[number].logs += tally.files_naming[key];
            }
        }
    }
    DuplicateFolding folding = find_duplicate_logs(files);
    for (const std::vector<std::uint32_t>& group :
         shared_stations(files, bands_of_file, folding.duplicates)) {
        recount_station(group, files, folding, numbers);
    }
    Census census;
    census.logged = std::move(numbers.logged);
    std::sort(census.logged.begin(), census.logged.end(),
              [](const LoggedCall& a, const LoggedCall& b) {
                  return std::tie(a.call, a.band) < std::tie(b.call, b.band);
              });
    for (std::size_t i = 0; i < files.size(); ++i) {
        const SourceFile& file = files[i];
        if (!file.is_log || file.station.empty()) {
            continue;
        }
        census.logs.push_back({.station = file.station, .band = file.band});
        for (const std::string& band : bands_of_file[i]) {
            census.logs.push_back({.station = file.station, .band = band});
        }
    }
    std::sort(census.logs.begin(), census.logs.end());
    census.logs.erase(std::unique(census.logs.begin(), census.logs.end()), census.logs.end());

    census.unreadable = listing.problems;
    census.unreadable.insert(census.unreadable.end(), unreadable.begin(), unreadable.end());
    census.not_logs = not_logs_of(files);
    if (filed != nullptr) {
        filed->files = std::move(files);
        filed->headers = std::move(headers);
        filed->unreadable = census.unreadable;
        filed->folding = std::move(folding);
    }
    return census;
}
