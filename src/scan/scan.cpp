#include "scan/scan.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <map>
#include <numeric>
#include <optional>

#include "files/parallel_for.h"
#include "logformat/band.h"
#include "scan/call_fields.h"
#include "scan/call_finder.h"
#include "scan/call_index.h"
#include "scan/log_walk.h"
#include "scan/record_fields.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kDateChars = 6;
// Up to this many calls, each is sought with its own skipping search: reading every line costs
// more than that many searches that skip most of the text.
constexpr std::size_t kCallsSoughtOneByOne = 8;
constexpr std::string_view kSentSsbReceivedCw = "3";
constexpr std::string_view kSentCwReceivedSsb = "4";

// Field `index` of a split line; a short line's missing fields read as empty.
std::string_view field_or_empty(std::span<const std::string_view> fields, std::size_t index) {
    return index < fields.size() ? fields[index] : std::string_view();
}

// The last `count` characters of `text`, or all of it when shorter.
std::string_view last_chars(std::string_view text, std::size_t count) {
    return text.size() > count ? text.substr(text.size() - count) : text;
}

// A serial number longer than three digits loses leading zeros only, down to three: "0012" gives
// "012", while "1234" and "12" stay as they are.
std::string_view trim_serial(std::string_view serial) {
    constexpr std::size_t kSerialDigits = 3;
    while (serial.size() > kSerialDigits && serial.front() == '0') {
        serial.remove_prefix(1);
    }
    return serial;
}

// The mode as the other side of the QSO logs it: only the mixed modes differ.
std::string_view mirrored_mode(std::string_view mode) {
    if (mode == kSentSsbReceivedCw) {
        return kSentCwReceivedSsb;
    }
    if (mode == kSentCwReceivedSsb) {
        return kSentSsbReceivedCw;
    }
    return mode;
}

// What one worker keeps from file to file, so that lines do not allocate.
struct Scratch {
    std::string line;
    std::string upper;  // a record line read as written, upper-cased once it is taken
    std::string field;
    std::vector<std::uint32_t> named;
    std::vector<std::uint32_t> near;
};

// The fields of the missing station's view of a counterpart's record (mirror_qso).
QsoFields mirrored_fields(std::span<const std::string_view> fields, const SourceHeader& header) {
    const auto field = [&fields](std::size_t index) { return field_or_empty(fields, index); };
    namespace f = qso_field;
    QsoFields out{};
    out[f::kDate] = last_chars(field(f::kDate), kDateChars);
    out[f::kTime] = field(f::kTime);
    out[f::kCall] = header.pcall ? std::string_view(*header.pcall) : "";
    out[f::kMode] = mirrored_mode(field(f::kMode));
    out[f::kSentRst] = field(f::kReceivedRst);
    out[f::kSentNumber] = trim_serial(field(f::kReceivedNumber));
    out[f::kReceivedRst] = field(f::kSentRst);
    out[f::kReceivedNumber] = trim_serial(field(f::kSentNumber));
    out[f::kReceivedExchange] = field(f::kReceivedExchange);
    out[f::kLocator] = header.pwwlo ? std::string_view(*header.pwwlo) : "";
    out[f::kPoints] = field(f::kPoints);
    out[f::kNewExchange] = field(f::kNewExchange);
    out[f::kNewLocator] = field(f::kNewLocator);
    out[f::kNewDxcc] = field(f::kNewDxcc);
    return out;
}

// Adds a record line's QSO to `result`: mirrored, with what the counterpart logged and where.
void take_record(ScanResult& result, std::span<const std::string_view> fields,
                 const RecordContext& context, RecordOrigin origin) {
    result.records.emplace_back(mirrored_fields(fields, context.header));
    result.logged_calls.emplace_back(field_or_empty(fields, qso_field::kCall));
    result.logged_locators.emplace_back(field_or_empty(fields, qso_field::kLocator));
    result.record_bands.emplace_back(context.band);
    result.origins.push_back(origin);
}

void take_near_miss(ScanResult& result, std::span<const std::string_view> fields,
                    std::string_view worked_field, const RecordContext& context,
                    RecordOrigin origin) {
    namespace f = qso_field;
    result.near_misses.push_back({
        .origin = origin,
        .logged_call = std::string(worked_field),
        .station = context.header.pcall.value_or(std::string()),
        .date = std::string(last_chars(field_or_empty(fields, f::kDate), kDateChars)),
        .time = std::string(field_or_empty(fields, f::kTime)),
        .received_serial = std::string(trim_serial(field_or_empty(fields, f::kReceivedNumber))),
        .locator = std::string(field_or_empty(fields, f::kLocator)),
        .band = std::string(context.band),
    });
}

// One call: every line it names, and every line whose worked call is one edit from it.
class OneCall {
public:
    explicit OneCall(const MissingCall& call)
        : base_(call.base), near_sought_(seeks_near_misses(call.base)) {}

    // Lines reach it upper-cased: the finder picks few.
    static constexpr RecordCase kCase = RecordCase::upper;

    // Fills `named` and `near` with the calls the line names and is near.
    void match(std::string_view upper_line, Scratch& scratch) {
        if (names_call(upper_line, base_)) {
            scratch.named.push_back(0);
        }
        if (near_sought_ && one_edit_apart(plain_call(worked_call_field(upper_line)), base_)) {
            scratch.near.push_back(0);
        }
    }

private:
    std::string_view base_;
    bool near_sought_;
};

// Many calls, one worker's share: the same two questions asked of an index.
class ManyCalls {
public:
    explicit ManyCalls(const CallIndex& index) : index_(index), memo_(index) {}

    // Every record line of the contest reaches it: as written, only the fields that may name a
    // call are upper-cased, and the line itself only once it is taken.
    static constexpr RecordCase kCase = RecordCase::as_written;

    void match(std::string_view line, Scratch& scratch) {
        std::vector<std::uint32_t>& named = scratch.named;
        std::vector<std::uint32_t>& near = scratch.near;
        const std::size_t before = named.size();
        const std::string_view worked = index_.named_in(line, named, scratch.field);
        const WorkedCallMemo::Calls& calls = memo_.of(worked);
        named.insert(named.end(), calls.named.begin(), calls.named.end());
        if (named.size() > before + 1) {
            std::sort(named.begin() + static_cast<std::ptrdiff_t>(before), named.end());
            named.erase(
                std::unique(named.begin() + static_cast<std::ptrdiff_t>(before), named.end()),
                named.end());
        }
        near.insert(near.end(), calls.near.begin(), calls.near.end());
    }

private:
    const CallIndex& index_;
    WorkedCallMemo memo_;
};

// Reads one file's text: the lines `finder` picks, judged by `matcher`. A line that names a call or
// is near one is kept once in `finds`, and filed under each such call: the call `only` names, or
// else those the matcher gives. Returns what the walk learnt of the file.
template <typename Finder, typename Matcher>
SourceFile scan_text(std::string_view text, std::uint32_t entry, Finder& finder, Matcher& matcher,
                     SourceHeader& header, Scratch& scratch, WorkerFinds& finds,
                     std::optional<std::uint32_t> only) {
    return walk_log<Matcher::kCase>(
        text, finder, header, scratch.line,
        [&](std::string_view line, const RecordContext& context) {
            if (!context.header.pcall) {
                return;
            }
            scratch.named.clear();
            scratch.near.clear();
            matcher.match(line, scratch);
            if (scratch.named.empty() && scratch.near.empty()) {
                return;
            }
            if constexpr (Matcher::kCase == RecordCase::as_written) {
                scratch.upper.assign(line);
                ascii_upper_in_place(scratch.upper);
                line = scratch.upper;
            }
            const FoundLine* const found = finds.keep(line, {.file = entry, .line = context.line},
                                                      context.header, context.band);
            for (const std::uint32_t call : scratch.named) {
                finds.by_call[only.value_or(call)].records.push_back(found);
            }
            for (const std::uint32_t call : scratch.near) {
                finds.by_call[only.value_or(call)].near_misses.push_back(found);
            }
        });
}

// Asks the memory for a short text, first and last byte, without waiting for it.
void prefetch_text(std::string_view text) {
#if defined(__GNUC__)
    if (!text.empty()) {
        __builtin_prefetch(text.data());
        __builtin_prefetch(&text.back());
    }
#endif
}

// Asks the memory for an object, without waiting for it.
template <typename T>
void prefetch([[maybe_unused]] const T* object) {
#if defined(__GNUC__)
    __builtin_prefetch(object);
#endif
}

template <typename T>
void move_append(std::vector<T>& to, std::vector<T>& from) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

// Calls take(worker, index) for each item of the workers' lists in listing order: each list is
// in that order, and file_of(worker, index) names the entry an item came from; the items of one
// file all lie in one list.
template <typename FileOf, typename Take>
void in_listing_order(const std::vector<std::size_t>& sizes, FileOf&& file_of, Take&& take) {
    std::vector<std::size_t> next(sizes.size(), 0);
    while (true) {
        std::size_t first = sizes.size();
        for (std::size_t w = 0; w < sizes.size(); ++w) {
            if (next[w] < sizes[w] &&
                (first == sizes.size() || file_of(w, next[w]) < file_of(first, next[first]))) {
                first = w;
            }
        }
        if (first == sizes.size()) {
            return;
        }
        const std::uint32_t file = file_of(first, next[first]);
        while (next[first] < sizes[first] && file_of(first, next[first]) == file) {
            take(first, next[first]++);
        }
    }
}

}  // namespace

std::vector<std::string> stations_of(std::span<const SourceFile> files) {
    std::vector<std::string> stations;
    for (const SourceFile& file : files) {
        if (!file.station.empty()) {
            stations.push_back(file.station);
        }
    }
    std::sort(stations.begin(), stations.end());
    stations.erase(std::unique(stations.begin(), stations.end()), stations.end());
    return stations;
}

SourceHeader last_header_values(std::span<SourceHeader> headers,
                                std::span<const SourceFile> files) {
    SourceHeader last;
    for (std::size_t i = 0; i < headers.size(); ++i) {
        if (!files[i].read) {
            continue;
        }
        SourceHeader& header = headers[i];
        for (auto slot : {&SourceHeader::tdate, &SourceHeader::pband}) {
            if (header.*slot) {
                last.*slot = std::move(header.*slot);
            }
        }
        last.pcall = std::move(header.pcall);
        last.pwwlo = std::move(header.pwwlo);
    }
    return last;
}

QsoRecord mirror_qso(const std::vector<std::string>& fields, const SourceHeader& header) {
    const std::vector<std::string_view> views(fields.begin(), fields.end());
    return mirror_qso(std::span(views), header);
}

QsoRecord mirror_qso(std::span<const std::string_view> fields, const SourceHeader& header) {
    return QsoRecord(mirrored_fields(fields, header));
}

FolderScan scan_folder(const fs::path& folder, std::span<const MissingCall> calls,
                       const ProgressSink& progress, std::stop_token stop,
                       std::span<const std::string> stations_with_logs) {
    FolderScan scan;
    scan.calls_ = calls.size();
    if (std::all_of(calls.begin(), calls.end(),
                    [](const MissingCall& call) { return call.base.empty(); })) {
        return scan;
    }
    const FolderListing listing = list_log_folder(folder);
    const auto entries = static_cast<std::uint32_t>(listing.entries.size());
    scan.files.resize(entries);
    std::vector<FileProblem> unreadable;
    const unsigned workers = calls.size() == 1 ? 1 : reading_workers();
    scan.finds_.resize(workers);
    for (WorkerFinds& of_worker : scan.finds_) {
        of_worker.by_call.resize(calls.size());
    }
    if (calls.size() == 1) {
        // In listing order, by one worker.
        CallFinder finder(calls.front().base);
        OneCall matcher(calls.front());
        Scratch scratch;
        unreadable = read_listed_files(
            listing, 1,
            [&](unsigned, std::uint32_t entry, std::string_view text) {
                scan.files[entry] = scan_text(text, entry, finder, matcher, scan.header_, scratch,
                                              scan.finds_.front(), 0);
            },
            progress, stop);
    } else {
        std::vector<Scratch> scratches(workers);
        // Each file's own last header values, when files are read side by side.
        std::vector<SourceHeader> headers(entries);
        // Reads a file, each line it takes filed under the call `only` names, or else those the
        // matcher gives.
        const auto read_part = [&headers, &scan](std::string_view text, std::uint32_t entry,
                                                 unsigned worker, auto& finder, auto& matcher,
                                                 Scratch& scratch,
                                                 std::optional<std::uint32_t> only) {
            return scan_text(text, entry, finder, matcher, headers[entry], scratch,
                             scan.finds_[worker], only);
        };
        if (calls.size() <= kCallsSoughtOneByOne) {
            // A few calls: each with the search that skips what cannot name it, as if alone.
            std::vector<std::vector<CallFinder>> finders(workers);
            std::vector<OneCall> matchers;
            for (const MissingCall& call : calls) {
                matchers.emplace_back(call);
                for (std::vector<CallFinder>& of_worker : finders) {
                    of_worker.emplace_back(call.base);
                }
            }
            unreadable = read_listed_files(
                listing, workers,
                [&](unsigned worker, std::uint32_t entry, std::string_view text) {
                    for (std::uint32_t call = 0; call < calls.size(); ++call) {
                        SourceFile file = read_part(text, entry, worker, finders[worker][call],
                                                    matchers[call], scratches[worker], call);
                        if (call == 0) {
                            scan.files[entry] = std::move(file);
                        }
                    }
                },
                progress, stop);
        } else {
            // Many calls: every record line read once and its fields looked up.
            const CallIndex index(calls, stations_with_logs);
            std::vector<ManyCalls> matchers(workers, ManyCalls(index));
            unreadable = read_listed_files(
                listing, workers,
                [&](unsigned worker, std::uint32_t entry, std::string_view text) {
                    EveryRecordLine finder(text);
                    scan.files[entry] = read_part(text, entry, worker, finder, matchers[worker],
                                                  scratches[worker], std::nullopt);
                },
                progress, stop);
        }
        scan.header_ = last_header_values(headers, scan.files);
    }
    for (std::uint32_t entry = 0; entry < entries; ++entry) {
        scan.files[entry].path = listing.entries[entry].path;
    }
    scan.unreadable = listing.problems;
    move_append(scan.unreadable, unreadable);
    scan.stations_with_logs = stations_of(scan.files);
    scan.folding_ = find_duplicate_logs(scan.files);
    scan.duplicates = std::move(scan.folding_.duplicates);
    return scan;
}

void FolderScan::take_scan_of(FolderScan other, std::span<const std::size_t> indexes) {
    for (WorkerFinds& worker : other.finds_) {
        std::vector<FoundForCall> found = std::move(worker.by_call);
        worker.by_call.assign(calls_, {});
        for (std::size_t i = 0; i < indexes.size(); ++i) {
            worker.by_call[indexes[i]] = std::move(found[i]);
        }
        finds_.push_back(std::move(worker));
    }
}

std::vector<std::pair<std::string, std::size_t>> FolderScan::stations_by_band(
    std::size_t index) const {
    // A contest has few band labels and many records: each label's key is worked out once.
    std::map<std::string_view, std::string> key_of_label;
    std::vector<std::pair<std::string_view, std::string_view>> seen;  // band, station
    for (const WorkerFinds& of_worker : finds_) {
        for (const FoundLine* line : of_worker.by_call[index].records) {
            if (!folding_.dropped.empty() && folding_.drops(line->origin.file, line->origin.line)) {
                continue;
            }
            const std::string_view label = of_worker.contexts[line->context].band;
            auto [key, added] = key_of_label.try_emplace(label);
            if (added) {
                key->second = band_key(label);
            }
            seen.emplace_back(key->second, files[line->origin.file].station);
        }
    }
    std::sort(seen.begin(), seen.end());
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    std::vector<std::pair<std::string, std::size_t>> stations;
    for (const auto& [band, station] : seen) {
        if (stations.empty() || stations.back().first != band) {
            stations.emplace_back(band, 0);
        }
        ++stations.back().second;
    }
    return stations;
}

void FolderScan::keep_only(std::span<const std::size_t> indexes) {
    for (WorkerFinds& worker : finds_) {
        std::vector<FoundForCall> kept;
        for (const std::size_t i : indexes) {
            kept.push_back(std::move(worker.by_call[i]));
        }
        worker.by_call = std::move(kept);
    }
    calls_ = indexes.size();
}

ScanResult FolderScan::take_result(std::size_t index) {
    ScanResult result;
    result.header = header_;
    if (finds_.empty()) {
        return result;
    }
    const auto found = [this, index](std::size_t w) -> FoundForCall& {
        return finds_[w].by_call[index];
    };
    std::vector<std::size_t> records(finds_.size());
    std::vector<std::size_t> near(finds_.size());
    for (std::size_t w = 0; w < finds_.size(); ++w) {
        records[w] = found(w).records.size();
        near[w] = found(w).near_misses.size();
    }
    const std::size_t count = std::accumulate(records.begin(), records.end(), std::size_t{0});
    result.records.reserve(count);
    result.logged_calls.reserve(count);
    result.logged_locators.reserve(count);
    result.record_bands.reserve(count);
    result.origins.reserve(count);
    result.near_misses.reserve(std::accumulate(near.begin(), near.end(), std::size_t{0}));
    // The lines lie wherever their workers kept them: asking for all of them at once lets the
    // memory fetch many side by side, where reading them one by one would wait for each. The
    // batch takes some 8 % longer without it (bench/results/2026-12-18-fast-paths.md).
    for (const WorkerFinds& of_worker : finds_) {
        for (const auto* lines :
             {&of_worker.by_call[index].records, &of_worker.by_call[index].near_misses}) {
            for (const FoundLine* line : *lines) {
                prefetch_text(line->text());
                prefetch(&of_worker.contexts[line->context]);
            }
        }
    }
    // Each line's fields, split again, and what it was mirrored with; nothing for a line of a log
    // handed in twice that is not read.
    const auto take = [this](std::size_t w, const FoundLine& line, auto&& take_line) {
        if (!folding_.dropped.empty() && folding_.drops(line.origin.file, line.origin.line)) {
            return;
        }
        const LineContext& context = finds_[w].contexts[line.context];
        const RecordFields split(line.text());
        take_line(
            split.views(),
            RecordContext{.header = context.header, .band = context.band, .line = line.origin.line},
            line.origin);
    };
    in_listing_order(
        records, [&](std::size_t w, std::size_t r) { return found(w).records[r]->origin.file; },
        [&](std::size_t w, std::size_t r) {
            take(w, *found(w).records[r],
                 [&result](const auto&... taken) { take_record(result, taken...); });
        });
    in_listing_order(
        near, [&](std::size_t w, std::size_t n) { return found(w).near_misses[n]->origin.file; },
        [&](std::size_t w, std::size_t n) {
            const FoundLine& line = *found(w).near_misses[n];
            const std::string_view worked = worked_call_field(line.text());
            if (std::binary_search(stations_with_logs.begin(), stations_with_logs.end(),
                                   plain_call(worked))) {
                return;
            }
            take(w, line, [&](const auto& fields, const auto& context, const auto& origin) {
                take_near_miss(result, fields, worked, context, origin);
            });
        });
    for (std::size_t w = 0; w < finds_.size(); ++w) {
        found(w) = {};
    }
    return result;
}

std::vector<fs::path> not_logs_of(std::span<const SourceFile> files) {
    std::vector<fs::path> not_logs;
    for (const SourceFile& file : files) {
        if (file.read && !file.is_log) {
            not_logs.push_back(file.path);
        }
    }
    return not_logs;
}

ScanResult scan_logs(const fs::path& folder, const MissingCall& call,
                     const ProgressSink& progress) {
    return scan_folder(folder, std::span(&call, 1), progress).take_result(0);
}
