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
#include "index/qso_values.h"
#include "scan/arena.h"
#include "scan/duplicate_logs.h"
#include "scan/scan_result.h"

// A whole contest read once, with every core: each file's header and the values of each of its
// record lines, for the questions asked of every log at once (the committee's check) without
// reading the folder again. The texts are not kept: on this scale they would be most of the
// memory a check takes, and what needs a line reads it again (ContestLines).

inline constexpr std::uint32_t kNoCall = std::numeric_limits<std::uint32_t>::max();

// A record line of a file, as the reading left it.
struct IndexedRecord {
    std::uint32_t start = 0;  // where the line starts in its file
    // Its values; `worked` numbers its worked call (upper-cased, trimmed, less a final "/P") in
    // ContestIndex::calls, kNoCall when empty.
    QsoValues values;
};

// An entry of the folder, as the reading left it.
struct IndexedFile {
    SourceFile facts;        // its path, station, band, and whether it was read and is a log
    SourceHeader header;     // its own last "TDATE=", "PCALL=", "PBAND=" and "PWWLO=" values
    std::string name;        // its last "TNAME=", trimmed; "" when none
    std::string section;     // its last "PSECT=", trimmed
    std::string claimed;     // its last "CTOSC=", trimmed
    std::uint64_t size = 0;  // the bytes read
    std::span<IndexedRecord> records;  // in file order
    // The text, for files given as texts (index_texts); empty for files read from the disc.
    std::string_view given_text;
};

struct ContestIndex {
    std::vector<IndexedFile> files;       // every entry of the folder but folders, by name
    std::vector<FileProblem> unreadable;  // the folder or files that could not be read
    bool folder_listed = true;            // false: the folder itself could not be listed in full
    // Every worked call met, by its number in QsoValues::worked, and the number of each.
    std::vector<std::string_view> calls;
    std::unordered_map<std::string_view, std::uint32_t> call_numbers;
    DuplicateFolding folding;                     // the logs handed in twice
    std::vector<std::string> stations_with_logs;  // the stations of `files`, sorted, each once
    std::vector<Arena> memory;                    // where the records and calls lie

    // The number of a worked call, or kNoCall when no record worked it.
    [[nodiscard]] std::uint32_t call_number(std::string_view call) const;
};

// Reads every entry directly inside `folder` that is no folder once, with every core, and keeps
// them by name (the folder's own order differs from one file system to the next). Once
// `stop` is requested no further file is read.
[[nodiscard]] ContestIndex index_contest(const std::filesystem::path& folder,
                                         const ProgressSink& progress, std::stop_token stop = {});

// The index of files given as texts, as index_contest would read files of these names; nothing
// is read from the disc, so logs handed in twice are not told apart by when they changed.
[[nodiscard]] ContestIndex index_texts(std::span<const std::filesystem::path> names,
                                       std::span<const std::string> texts);

// The lines of an index's records, read again from their files: one worker's, kept from line to
// line. A file that changed since the index read it gives no lines.
class ContestLines {
public:
    explicit ContestLines(const ContestIndex& index) : index_(index) {}

    // The text of file `file`, as the index read it; empty when it cannot be read again or is
    // no longer what was read.
    [[nodiscard]] std::string_view text(std::uint32_t file);
    // The line of record `record` of file `file`, as written; empty when the file cannot be
    // read again or changed.
    [[nodiscard]] std::string_view line(std::uint32_t file, std::uint32_t record);

private:
    const ContestIndex& index_;
    std::uint32_t file_ = std::numeric_limits<std::uint32_t>::max();
    std::string buffer_;
    std::string_view text_;
};
