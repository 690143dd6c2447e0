/*
 * Builds a ContestIndex from the raw texts of a contest's files. read_log upper-cases each text,
 * reads its header keys, splits each record line into field offsets, and then judges each record's
 * date, time, locator and serials. assemble drops files that are no log or have no call, and keeps
 * one log per station and band. It also builds the sorted station and station-band look-ups that
 * log_of and has_log search. index_contest feeds this from a folder read in parallel, and
 * index_texts feeds it from texts in memory.
 */
#include "check/contest_index.h"

#include <algorithm>
#include <optional>
#include <type_traits>
#include <utility>

#include "logformat/band.h"
#include "logformat/call_sign.h"
#include "logformat/qso_record.h"
#include "logformat/qso_time.h"
#include "logformat/text.h"

namespace {

// These keys are matched against the upper-cased text, so they are found whatever their case in
// the file; a later line with the same key overwrites an earlier one.
constexpr std::string_view kCallKey = "PCALL=";
constexpr std::string_view kBandKey = "PBAND=";
constexpr std::string_view kLocatorKey = "PWWLO=";
constexpr std::string_view kSectionKey = "PSECT=";
// A date longer than this keeps only its last six characters, so a four-digit year is read as two
// digits.
constexpr std::size_t kDateChars = 6;
// A record needs every field up to its received locator to be judged.
constexpr std::size_t kNeededFields = qso_field::kLocator + 1;

// One file as its reading left it.
struct ReadFile {
    bool has_call = false;
    bool has_records = false;
    std::string band_value;  // the last "PBand=" as written, trimmed
    IndexedLog log;
    std::vector<LogProblem> problems;
};

// Checks a six-character Maidenhead locator in upper case: field letters A to R, two digits, then
// subsquare letters A to X. Lower case fails, which read_log avoids by upper-casing the text
// first.
bool is_locator(std::string_view locator) {
    return locator.size() == 6 && locator[0] >= 'A' && locator[0] <= 'R' && locator[1] >= 'A' &&
           locator[1] <= 'R' && is_ascii_digit(locator[2]) && is_ascii_digit(locator[3]) &&
           locator[4] >= 'A' && locator[4] <= 'X' && locator[5] >= 'A' && locator[5] <= 'X';
}

// Lays the fields of a line out as `start` and `ends` say: in `text` itself when the line holds no
// quote, else unquoted into `side`. False when the line is too long to lay out so.
bool lay_out_fields(std::string_view line, std::size_t line_start, std::string& side,
                    IndexedRecord& record, bool& in_side) {
    // ends holds 16-bit offsets from start, so no field may end more than this many bytes past the
    // record's first byte.
    constexpr std::size_t kLongest = std::numeric_limits<std::uint16_t>::max();
    in_side = line.find('"') != std::string_view::npos;
    std::size_t field = 0;
    // Without quotes, the fields are found in place by their semicolons. Example: "A;BB;C" gives
    // ends 1, 4 and 6 with fields 3, so field 1 begins at 2 and reads "BB". Fields past
    // kCheckedFields are not counted.
    if (!in_side) {
        if (line.size() > kLongest) {
            return false;
        }
        record.start = static_cast<std::uint32_t>(line_start);
        std::size_t at = 0;
        while (field < kCheckedFields) {
            const std::size_t end = std::min(line.find(';', at), line.size());
            record.ends[field++] = static_cast<std::uint16_t>(end);
            if (end == line.size()) {
                break;
            }
            at = end + 1;
        }
        record.fields = static_cast<std::uint8_t>(field);
        return true;
    }
    // With quotes, split_record splits the fields, and they are rejoined with semicolons in side.
    // Their ends come from their lengths, not from a search, so a semicolon kept inside a quoted
    // field cannot shift a boundary.
    const std::vector<std::string> fields = split_record(line, kCheckedFields);
    // This is an offset into side for now; read_log adds side's place after the text once every
    // line is read.
    record.start = static_cast<std::uint32_t>(side.size());
    std::size_t length = 0;
    for (const std::string& text : fields) {
        length += text.size() + 1;
    }
    if (length > kLongest) {
        return false;
    }
    std::size_t end = 0;
    for (const std::string& text : fields) {
        if (field > 0) {
            side += ';';
            ++end;
        }
        side += text;
        end += text.size();
        record.ends[field++] = static_cast<std::uint16_t>(end);
    }
    record.fields = static_cast<std::uint8_t>(field);
    return true;
}

ReadFile read_log(std::uint32_t file, std::string_view raw) {
    ReadFile read;
    IndexedLog& log = read.log;
    log.file = file;
    log.text.assign(raw);
    // The text is upper-cased before any matching, so keys, calls and locators compare case-blind,
    // and every field read later is in upper case.
    ascii_upper_in_place(log.text);
    std::string side;
    std::vector<std::size_t> in_side;  // records whose fields lie in `side`
    std::uint32_t line_number = 0;
    const std::string_view text = log.text;
    const auto value_of = [](std::string_view line, std::string_view key) {
        return std::string(trim_blanks(line.substr(key.size())));
    };
    for_each_line(text, [&](std::string_view line) {
        ++line_number;
        if (line.starts_with(kCallKey)) {
            read.has_call = true;
            log.call = value_of(line, kCallKey);
            return;
        }
        if (line.starts_with(kBandKey)) {
            read.band_value = value_of(line, kBandKey);
            return;
        }
        if (line.starts_with(kLocatorKey)) {
            log.locator = value_of(line, kLocatorKey);
            return;
        }
        if (line.starts_with(kSectionKey)) {
            log.section = value_of(line, kSectionKey);
            return;
        }
        // Lines that are neither a header key nor a record line are skipped but still counted, so
        // record line numbers match the file.
        if (!is_record_line(line)) {
            return;
        }
        read.has_records = true;
        IndexedRecord record;
        record.line = line_number;
        bool quoted = false;
        const auto problem = [&](LogProblemKind kind) {
            read.problems.push_back({.kind = kind, .file = file, .line = line_number});
        };
        // line is a view into text, so the subtraction gives the place where its unquoted fields
        // start.
        if (!lay_out_fields(line, static_cast<std::size_t>(line.data() - text.data()), side,
                            record, quoted)) {
            problem(LogProblemKind::short_record);
            return;
        }
        if (quoted) {
            in_side.push_back(log.records.size());
        }
        log.records.push_back(record);
    });
    // side is appended only after the scan, because appending may reallocate text, and the line
    // views taken during the scan point into it.
    const std::size_t side_start = log.text.size();
    log.text += side;
    for (const std::size_t index : in_side) {
        log.records[index].start += static_cast<std::uint32_t>(side_start);
    }
    for (IndexedRecord& record : log.records) {
        // Records too short to judge are reported here and erased only after this loop, so no
        // record index changes while it runs.
        if (record.fields < kNeededFields) {
            read.problems.push_back(
                {.kind = LogProblemKind::short_record, .file = file, .line = record.line});
            continue;
        }
        std::string_view date = trim_blanks(log.field(record, qso_field::kDate));
        if (date.size() > kDateChars) {
            date = date.substr(date.size() - kDateChars);
        }
        // A record whose date or time does not read keeps kNoTime as its minute but stays in the
        // log.
        const auto minute = qso_minutes(date, trim_blanks(log.field(record, qso_field::kTime)));
        if (minute) {
            record.minute = static_cast<std::int32_t>(*minute);
        } else {
            read.problems.push_back(
                {.kind = LogProblemKind::bad_time, .file = file, .line = record.line});
        }
        const std::string_view locator = trim_blanks(log.field(record, qso_field::kLocator));
        // An empty locator is accepted; only a written locator that is no locator is reported.
        if (!locator.empty() && !is_locator(locator)) {
            read.problems.push_back(
                {.kind = LogProblemKind::bad_locator, .file = file, .line = record.line});
        }
        record.sent_serial = serial_number(trim_blanks(log.field(record, qso_field::kSentNumber)))
                                 .value_or(kNoSerial);
        record.received_serial =
            serial_number(trim_blanks(log.field(record, qso_field::kReceivedNumber)))
                .value_or(kNoSerial);
    }
    std::erase_if(log.records, [](const IndexedRecord& r) { return r.fields < kNeededFields; });
    log.station = std::string(plain_call(log.call));
    log.band = band_key(read.band_value);
    log.by_worked.resize(log.records.size());
    for (std::uint32_t i = 0; i < log.by_worked.size(); ++i) {
        log.by_worked[i] = i;
    }
    // The sort is stable, so records of one worked call stay in file order, which records_of
    // returns; it also sorts by the same key that records_of searches with.
    std::stable_sort(log.by_worked.begin(), log.by_worked.end(),
                     [&log](std::uint32_t a, std::uint32_t b) {
                         return log.worked_station(log.records[a]) <
                                log.worked_station(log.records[b]);
                     });
    return read;
}

// Puts the files read into the index: the logs by station and band, a copy of a log left out, the
// problems in file order.
void assemble(ContestIndex& index, std::vector<std::optional<ReadFile>>& read) {
    std::vector<std::uint32_t> taken;  // indexes into `read` of the logs kept
    for (std::uint32_t file = 0; file < read.size(); ++file) {
        if (!read[file]) {
            continue;
        }
        ReadFile& one = *read[file];
        if (!one.has_call && !one.has_records) {
            index.problems.push_back({.kind = LogProblemKind::no_contest_log, .file = file});
            read[file].reset();
            continue;
        }
        // A call that leaves no plain station is treated like a missing call. Files dropped here
        // or above never have their record problems reported.
        if (!one.has_call || one.log.station.empty()) {
            index.problems.push_back({.kind = LogProblemKind::no_call, .file = file});
            read[file].reset();
            continue;
        }
        // An empty band still keeps the log, as a band of its own whose key has an empty band.
        if (one.log.band.empty()) {
            index.problems.push_back({.kind = LogProblemKind::no_band, .file = file});
        }
        index.problems.insert(index.problems.end(), one.problems.begin(), one.problems.end());
        taken.push_back(file);
    }
    // Two logs of one station and band: the one with more records is checked, the later on a tie.
    std::stable_sort(taken.begin(), taken.end(), [&read](std::uint32_t a, std::uint32_t b) {
        const IndexedLog& x = read[a]->log;
        const IndexedLog& y = read[b]->log;
        return std::tie(x.station, x.band) < std::tie(y.station, y.band);
    });
    std::vector<std::uint32_t> kept;
    for (std::size_t i = 0; i < taken.size();) {
        std::size_t end = i + 1;
        std::uint32_t best = taken[i];
        while (end < taken.size() && read[taken[end]]->log.station == read[best]->log.station &&
               read[taken[end]]->log.band == read[best]->log.band) {
            // Using >= lets a later file win a tie. Example: files 2, 5 and 7 of one station and
            // band hold 10, 12 and 12 records. File 5 replaces 2, then 7 replaces 5, and files 2
            // and 5 are reported as copies of 7.
            if (read[taken[end]]->log.records.size() >= read[best]->log.records.size()) {
                best = taken[end];
            }
            ++end;
        }
        for (std::size_t j = i; j < end; ++j) {
            if (taken[j] != best) {
                index.problems.push_back(
                    {.kind = LogProblemKind::copy_of_log, .file = taken[j], .other_file = best});
            }
        }
        kept.push_back(best);
        i = end;
    }
    std::sort(kept.begin(), kept.end());
    for (const std::uint32_t file : kept) {
        index.logs.push_back(std::move(read[file]->log));
    }
    std::stable_sort(index.problems.begin(), index.problems.end(),
                     [](const LogProblem& a, const LogProblem& b) {
                         return std::tie(a.file, a.line) < std::tie(b.file, b.line);
                     });
    for (std::uint32_t i = 0; i < index.logs.size(); ++i) {
        const IndexedLog& log = index.logs[i];
        // The key joins station and band with a space, the same form log_of builds. Each key
        // occurs once, because only one log per station and band was kept.
        index.by_station_band.emplace_back(log.station + ' ' + log.band, i);
        index.stations.push_back(log.station);
    }
    std::sort(index.by_station_band.begin(), index.by_station_band.end());
    // A station may appear once per band, so the list is deduplicated after sorting for has_log's
    // binary search.
    std::sort(index.stations.begin(), index.stations.end());
    index.stations.erase(std::unique(index.stations.begin(), index.stations.end()),
                         index.stations.end());
}

}  // namespace

std::string_view IndexedLog::field(const IndexedRecord& record, std::size_t index) const {
    if (index >= record.fields) {
        return {};
    }
    // Field 0 begins at start; any other field begins one past the previous field's end, which
    // skips the semicolon.
    const std::size_t begin = index == 0 ? 0 : std::size_t{record.ends[index - 1]} + 1;
    return std::string_view(text).substr(record.start + begin, record.ends[index] - begin);
}

std::string_view IndexedLog::worked_station(const IndexedRecord& record) const {
    return plain_call(trim_blanks(field(record, qso_field::kCall)));
}

std::vector<std::uint32_t> IndexedLog::records_of(std::string_view worked) const {
    // equal_range compares in both directions, so the comparator gets either an index or the
    // searched text first, and it looks up the worked call only for the index.
    const auto [first, last] = std::equal_range(
        by_worked.begin(), by_worked.end(), worked, [this](const auto& a, const auto& b) {
            if constexpr (std::is_same_v<std::decay_t<decltype(a)>, std::uint32_t>) {
                return worked_station(records[a]) < b;
            } else {
                return a < worked_station(records[b]);
            }
        });
    return {first, last};
}

const IndexedLog* ContestIndex::log_of(std::string_view station, std::string_view band) const {
    std::string key;
    key.reserve(station.size() + 1 + band.size());
    key.append(station).append(1, ' ').append(band);
    // lower_bound lands on the next key when the wanted one is absent, hence the exact comparison
    // after it.
    const auto at = std::lower_bound(
        by_station_band.begin(), by_station_band.end(), key,
        [](const std::pair<std::string, std::uint32_t>& entry, const std::string& wanted) {
            return entry.first < wanted;
        });
    return at != by_station_band.end() && at->first == key ? &logs[at->second] : nullptr;
}

bool ContestIndex::has_log(std::string_view station) const {
    return std::binary_search(stations.begin(), stations.end(), station);
}

ContestIndex index_contest(const std::filesystem::path& folder, const ProgressSink& progress,
                           std::stop_token stop) {
    ContestIndex index;
    const FolderListing listing = list_log_folder(folder);
    index.unreadable = listing.problems;
    for (const ListedEntry& entry : listing.entries) {
        index.files.push_back(entry.path);
    }
    // The vector is sized before reading, so each callback only assigns the slot of its own entry;
    // entries that fail to read stay empty, and assemble skips them.
    std::vector<std::optional<ReadFile>> read(listing.entries.size());
    const std::vector<FileProblem> unreadable = read_listed_files(
        listing, reading_workers(),
        [&read](unsigned, std::uint32_t entry, std::string_view text) {
            read[entry] = read_log(entry, text);
        },
        progress, stop);
    index.unreadable.insert(index.unreadable.end(), unreadable.begin(), unreadable.end());
    assemble(index, read);
    return index;
}

ContestIndex index_texts(const std::vector<std::filesystem::path>& names,
                         const std::vector<std::string>& texts) {
    ContestIndex index;
    index.files = names;
    std::vector<std::optional<ReadFile>> read;
    // Each text is read, so file i of the index is texts[i] under names[i].
    for (std::uint32_t i = 0; i < texts.size(); ++i) {
        read.emplace_back(read_log(i, texts[i]));
    }
    assemble(index, read);
    return index;
}
