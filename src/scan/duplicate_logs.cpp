/*
 * Finds logs handed in more than once for one station and band, and decides which of their records
 * a scan reads. Files are grouped by station and band. Each later file of a group is read,
 * upper-cased and compared line for line with every earlier file, and an identical copy is dropped
 * whole. The remaining readable copies are ranked by record count, then last write time, then
 * listing order. Each sent serial is read only from the highest-ranked copy that holds it, and
 * every other copy's lines of that serial are dropped one by one. Each duplicate that is not
 * identical also gets a count of the serials where it differs from the group's first file.
 */
#include "scan/duplicate_logs.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <system_error>
#include <tuple>
#include <utility>

#include "logformat/qso_record.h"
#include "logformat/text.h"
#include "scan/log_text.h"

namespace {

// One record line of a copy: its 1-based line number and its text, upper-cased.
struct CopyLine {
    std::uint32_t line = 0;
    std::string text;

    // Equality ignores the line number, so copies holding the same records at different places in
    // their files still compare equal in differing_serials.
    friend bool operator==(const CopyLine& a, const CopyLine& b) { return a.text == b.text; }
};

// A copy's QSO records: all of them in order, and by the serial its station sent, leading zeros
// aside ("012" and "12" are one QSO).
struct CopyRecords {
    std::vector<std::string> lines;
    std::map<std::string, std::vector<CopyLine>> by_serial;
};

std::string serial_key(std::string_view upper_line) {
    // The line is split only as far as the sent-number field. A record with fewer fields gets the
    // empty key, and so does an all-zero serial: "012" gives "12", while "000" gives "" because
    // npos from find_first_not_of is clamped to the size.
    const std::vector<std::string> fields = split_record(upper_line, qso_field::kSentNumber + 1);
    if (fields.size() <= qso_field::kSentNumber) {
        return {};
    }
    std::string_view serial = fields[qso_field::kSentNumber];
    serial.remove_prefix(std::min(serial.find_first_not_of('0'), serial.size()));
    return std::string(serial);
}

// A file's QSO records; nothing when its text cannot be had.
std::optional<CopyRecords> records_of(const std::optional<std::string_view>& given) {
    if (!given) {
        return std::nullopt;
    }
    const std::string_view text = *given;
    CopyRecords records;
    EveryRecordLine record_lines(text);
    for (LineSpan line = record_lines.next_line(text, 0); line.start != std::string_view::npos;
         line = record_lines.next_line(text, next_line_start(text, line.end))) {
        // Upper-casing makes differences of case count as alike, both in the identical-copy test
        // and in the serial comparison. The line is copied into an owned string, so the text from
        // text_of may be overwritten by the next call.
        std::string upper = ascii_upper(text.substr(line.start, line.end - line.start));
        records.by_serial[serial_key(upper)].push_back({.line = line.number, .text = upper});
        records.lines.push_back(std::move(upper));
    }
    return records;
}

// The serials whose records two copies do not hold alike.
std::size_t differing_serials(const CopyRecords& a, const CopyRecords& b) {
    // This is the union of both copies' serials. A serial that only one copy has is compared
    // against an empty list, so it counts as differing.
    std::set<std::string_view> serials;
    for (const auto* copy : {&a, &b}) {
        for (const auto& [serial, lines] : copy->by_serial) {
            serials.insert(serial);
        }
    }
    const auto lines_of = [](const CopyRecords& copy, std::string_view serial) {
        const auto found = copy.by_serial.find(std::string(serial));
        return found == copy.by_serial.end() ? std::vector<CopyLine>() : found->second;
    };
    return static_cast<std::size_t>(std::count_if(
        serials.begin(), serials.end(),
        [&](std::string_view serial) { return lines_of(a, serial) != lines_of(b, serial); }));
}

}  // namespace

DuplicateFolding find_duplicate_logs(std::span<const SourceFile> files_read) {
    // One buffer serves every file, so a view handed back stays valid only until the next read;
    // records_of allows for this by copying each line.
    std::string text;
    return find_duplicate_logs(files_read,
                               [&](std::uint32_t file) -> std::optional<std::string_view> {
                                   // A truthy result from read_whole_file makes the file count as
                                   // unreadable.
                                   if (read_whole_file(files_read[file].path, text)) {
                                       return std::nullopt;
                                   }
                                   return text;
                               });
}

DuplicateFolding find_duplicate_logs(std::span<const SourceFile> files_read,
                                     const TextOfFile& text_of) {
    // The map keeps groups in station-then-band order, and a group's files stay in listing order,
    // so files.front() is the earliest listed.
    std::map<std::pair<std::string, std::string>, std::vector<std::uint32_t>> files_of_station;
    for (std::uint32_t i = 0; i < files_read.size(); ++i) {
        const SourceFile& file = files_read[i];
        if (file.is_log && !file.station.empty()) {
            files_of_station[{file.station, file.band}].push_back(i);
        }
    }
    DuplicateFolding folding;
    std::vector<DuplicateLog>& duplicates = folding.duplicates;
    std::set<std::pair<std::uint32_t, std::uint32_t>>& dropped = folding.dropped;
    for (const auto& [station_band, files] : files_of_station) {
        if (files.size() < 2) {
            continue;
        }
        std::vector<std::optional<CopyRecords>> records;
        for (const std::uint32_t file : files) {
            // An unreadable copy stays as an empty optional, so records keeps the same indexes as
            // files.
            records.push_back(records_of(text_of(file)));
        }
        const std::size_t first_duplicate = duplicates.size();
        // The copies that are read: each file but an identical copy of an earlier one.
        std::vector<std::size_t> read;
        if (records.front()) {
            read.push_back(0);
        }
        for (std::size_t i = 1; i < files.size(); ++i) {
            DuplicateLog duplicate{.file = files[i],
                                   .copy_of = files.front(),
                                   .station = station_band.first,
                                   .identical = false};
            // The search stops at the first identical earlier copy. An unreadable copy is never
            // identical, and it is neither dropped nor read.
            for (std::size_t j = 0; j < i && records[i]; ++j) {
                if (records[j] && records[j]->lines == records[i]->lines) {
                    duplicate.copy_of = files[j];
                    duplicate.identical = true;
                    break;
                }
            }
            if (duplicate.identical) {
                dropped.insert({duplicate.file, 0});
            } else if (records[i]) {
                read.push_back(i);
            }
            duplicates.push_back(std::move(duplicate));
        }
        if (read.empty()) {
            continue;
        }
        // A station's sent serial names one QSO: where copies differ, the one with more records
        // wins, then the one changed last, then the one listed first.
        std::vector<std::filesystem::file_time_type> changed(files.size());
        for (const std::size_t i : read) {
            std::error_code ignored;
            // With the error_code overload, a failed query gives file_time_type::min(), which
            // ranks that copy last among copies of equal size.
            changed[i] = std::filesystem::last_write_time(files_read[files[i]].path, ignored);
        }
        // Copies are sorted in descending order of the tuple, and stable_sort keeps listing order
        // for ties. Example: with copies of 120, 120 and 95 records, the two with 120 are ordered
        // by their change time.
        std::stable_sort(read.begin(), read.end(), [&](std::size_t a, std::size_t b) {
            return std::make_tuple(records[a]->lines.size(), changed[a]) >
                   std::make_tuple(records[b]->lines.size(), changed[b]);
        });
        std::set<std::string_view> taken;
        for (const std::size_t i : read) {
            for (const auto& [serial, lines] : records[i]->by_serial) {
                // The first copy in rank order to hold a serial keeps it. The views stay valid
                // because records outlives the set.
                if (taken.insert(serial).second) {
                    continue;
                }
                for (const CopyLine& line : lines) {
                    dropped.insert({files[i], line.line});
                }
            }
        }
        for (std::size_t d = first_duplicate; d < duplicates.size(); ++d) {
            DuplicateLog& duplicate = duplicates[d];
            const std::size_t i = static_cast<std::size_t>(
                std::find(files.begin(), files.end(), duplicate.file) - files.begin());
            // Differences are counted only against the group's first file, so there is no count
            // when that file or this copy is unreadable.
            if (duplicate.identical || !records[i] || !records.front()) {
                continue;
            }
            duplicate.differing = differing_serials(*records[i], *records.front());
            duplicate.taken = files[read.front()];
        }
    }
    // Duplicates are appended one group at a time; sorting by file index gives the by-file order
    // that DuplicateFolding states.
    std::sort(duplicates.begin(), duplicates.end(),
              [](const DuplicateLog& a, const DuplicateLog& b) { return a.file < b.file; });
    return folding;
}
