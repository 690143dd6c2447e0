#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "files/folder_reader.h"
#include "scan/arena.h"
#include "scan/duplicate_logs.h"
#include "scan/found_lines.h"
#include "scan/scan_result.h"

// A whole contest read once, with every core: each file's text, upper-cased, and its record lines,
// for the questions asked of every log at once (which stations
// handed in no log, the committee's check) without reading the folder again.

inline constexpr std::uint32_t kNoCall = std::numeric_limits<std::uint32_t>::max();

// A record line of a file, as the reading left it.
struct IndexedRecord {
    std::uint32_t line = 0;    // 1-based
    std::uint32_t start = 0;   // where the line starts in IndexedFile::text
    std::uint32_t length = 0;  // the line's length, its line end left out
    // Its worked-call field as a scan matches it (less a final "/P"), numbered in
    // ContestIndex::calls; kNoCall when empty.
    std::uint32_t worked = kNoCall;
    std::uint16_t context = 0;  // in IndexedFile::contexts
};

// An entry of the folder, as the reading left it.
struct IndexedFile {
    SourceFile facts;       // its path, station, band, and whether it was read and is a log
    SourceHeader header;    // its own last "TDATE=", "PCALL=", "PBAND=" and "PWWLO=" values
    std::string name;       // its last "TNAME=", trimmed; "" when none
    std::string section;    // its last "PSECT=", trimmed
    std::string claimed;    // its last "CTOSC=", trimmed
    std::string_view text;  // the whole file, upper-cased
    std::span<IndexedRecord> records;  // in file order
    // What each record is mirrored with: its file's call and locator, and band, so far.
    std::vector<LineContext> contexts;
    std::vector<std::string> record_bands;  // the bands (band_key) its records stand under, once

    // The record's line as written, upper-cased.
    [[nodiscard]] std::string_view line(const IndexedRecord& record) const {
        return text.substr(record.start, record.length);
    }
};

struct ContestIndex {
    std::vector<IndexedFile> files;       // every entry of the folder but folders, by name
    std::vector<FileProblem> unreadable;  // the folder or files that could not be read
    // Every worked call met (the field between a record's second and third ";", less a final
    // "/P"), by its number in IndexedRecord::worked, and the number of each.
    std::vector<std::string_view> calls;
    std::unordered_map<std::string_view, std::uint32_t> call_numbers;
    DuplicateFolding folding;                     // the logs handed in twice
    std::vector<std::string> stations_with_logs;  // the stations of `files`, sorted, each once
    SourceHeader last_header;   // the header values a reading of the folder in order ends with
    std::vector<Arena> memory;  // where the texts and records lie

    // The number of a worked call, or kNoCall when no record worked it.
    [[nodiscard]] std::uint32_t call_number(std::string_view call) const;
};

// Reads every entry directly inside `folder` that is no folder once, with every core, and keeps
// them by name (the folder's own order differs from one file system to the next). Once
// `stop` is requested no further file is read.
[[nodiscard]] ContestIndex index_contest(const std::filesystem::path& folder,
                                         const ProgressSink& progress, std::stop_token stop = {});

// The index of files given as texts, as index_contest would read files of these names; nothing
// is read from the disc, so logs handed in twice are not told apart.
[[nodiscard]] ContestIndex index_texts(std::span<const std::filesystem::path> names,
                                       std::span<const std::string> texts);
