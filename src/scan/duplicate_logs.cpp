#include "scan/duplicate_logs.h"

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_set>

#include "logformat/text.h"
#include "scan/log_text.h"

namespace {

// A file's QSO record lines, upper-cased, one after another; nothing when it cannot be read now.
std::optional<std::string> record_lines_of(const std::filesystem::path& path) {
    std::string text;
    if (read_whole_file(path, text)) {
        return std::nullopt;
    }
    std::string records;
    EveryRecordLine record_lines(text);
    for (LineSpan line = record_lines.next_line(text, 0); line.start != std::string_view::npos;
         line = record_lines.next_line(text, next_line_start(text, line.end))) {
        records.append(text, line.start, line.end - line.start).push_back('\n');
    }
    ascii_upper_in_place(records);
    return records;
}

template <typename T>
void erase_where(std::vector<T>& items, const std::vector<bool>& drop) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (drop[i]) {
            continue;
        }
        // Never onto itself: a record moved onto itself would lose its text.
        if (kept != i) {
            items[kept] = std::move(items[i]);
        }
        ++kept;
    }
    items.resize(kept);
}

// Removes the records and near misses that came from the files in `copies`.
void drop_records_of(ScanResult& result, const std::unordered_set<std::uint32_t>& copies) {
    std::vector<bool> drop(result.records.size());
    for (std::size_t i = 0; i < drop.size(); ++i) {
        drop[i] = copies.contains(result.origins[i].file);
    }
    erase_where(result.records, drop);
    erase_where(result.logged_calls, drop);
    erase_where(result.logged_locators, drop);
    erase_where(result.record_bands, drop);
    erase_where(result.origins, drop);
    std::erase_if(result.near_misses,
                  [&copies](const NearMiss& near) { return copies.contains(near.origin.file); });
}

}  // namespace

void fold_duplicate_logs(FolderScan& scan) {
    std::map<std::pair<std::string, std::string>, std::vector<std::uint32_t>> files_of_station;
    for (std::uint32_t i = 0; i < scan.files.size(); ++i) {
        const SourceFile& file = scan.files[i];
        if (file.is_log && !file.station.empty()) {
            files_of_station[{file.station, file.band}].push_back(i);
        }
    }
    std::unordered_set<std::uint32_t> copies;
    for (const auto& [station_band, files] : files_of_station) {
        if (files.size() < 2) {
            continue;
        }
        std::vector<std::optional<std::string>> records;
        for (const std::uint32_t file : files) {
            records.push_back(record_lines_of(scan.files[file].path));
        }
        for (std::size_t i = 1; i < files.size(); ++i) {
            DuplicateLog duplicate{.file = files[i],
                                   .copy_of = files.front(),
                                   .station = station_band.first,
                                   .identical = false};
            for (std::size_t j = 0; j < i && records[i]; ++j) {
                if (records[j] == records[i]) {
                    duplicate.copy_of = files[j];
                    duplicate.identical = true;
                    break;
                }
            }
            if (duplicate.identical) {
                copies.insert(duplicate.file);
            }
            scan.duplicates.push_back(std::move(duplicate));
        }
    }
    std::sort(scan.duplicates.begin(), scan.duplicates.end(),
              [](const DuplicateLog& a, const DuplicateLog& b) { return a.file < b.file; });
    if (copies.empty()) {
        return;
    }
    for (ScanResult& result : scan.results) {
        drop_records_of(result, copies);
    }
}
