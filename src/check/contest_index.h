#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_io.h"
#include "files/folder_reader.h"
#include "logformat/qso_record.h"

// A whole contest read once: every log handed in, each record split into the fields a check
// reads, for look-ups by station and band and by worked call.

inline constexpr std::int32_t kNoTime = std::numeric_limits<std::int32_t>::min();
inline constexpr std::uint32_t kNoSerial = std::numeric_limits<std::uint32_t>::max();

// A check reads a record's fields up to its QSO points (qso_field::kPoints).
inline constexpr std::size_t kCheckedFields = qso_field::kPoints + 1;

// One QSO record of a log: where its fields lie in the log's text, and the values read from them.
struct IndexedRecord {
    std::uint32_t line = 0;    // 1-based
    std::uint32_t start = 0;   // where its fields begin in IndexedLog::text
    std::int32_t minute = kNoTime;  // qso_minutes of its date and time
    std::uint32_t sent_serial = kNoSerial;
    std::uint32_t received_serial = kNoSerial;
    // Where each field ends, from `start`; field i begins one byte after field i - 1 ends.
    std::array<std::uint16_t, kCheckedFields> ends{};
    std::uint8_t fields = 0;  // the fields the line held, at most kCheckedFields counted
};

// What made a log, or a record of it, unfit to count in full.
enum class LogProblemKind {
    no_call,          // no "PCall=" line: whose log it is is unknown; not checked
    no_band,          // no "PBand=" line that names a band: checked as a band of its own
    copy_of_log,      // the same station and band as an earlier file; the copy with fewer records
                      // is not checked
    short_record,     // a record with fewer fields than a QSO needs
    bad_time,         // a record whose date or time is no date or time
    bad_locator,      // a record whose locator is no locator
    no_contest_log,   // neither a "PCall=" line nor a record line
};

struct LogProblem {
    LogProblemKind kind = LogProblemKind::no_call;
    std::uint32_t file = 0;  // index into ContestIndex::files
    std::uint32_t line = 0;  // the record's line; 0 for the whole file
    std::uint32_t other_file = 0;  // copy_of_log: the file whose records were checked
};

// A log handed in for one band.
struct IndexedLog {
    std::uint32_t file = 0;  // index into ContestIndex::files
    std::string call;        // its "PCall=", upper-cased and trimmed, "/P" kept
    std::string station;     // `call` without "/P"
    std::string band;        // band_key of its "PBand="; "" when it names none
    std::string locator;     // its "PWWLo=", upper-cased and trimmed
    std::string section;     // its "PSect=", upper-cased and trimmed
    std::string text;        // the log's whole text, upper-cased; fields of quoted records after it
    std::vector<IndexedRecord> records;  // in file order
    // `records` by worked call (without "/P"), then file order, for look-ups.
    std::vector<std::uint32_t> by_worked;

    [[nodiscard]] std::string_view field(const IndexedRecord& record, std::size_t index) const;
    // The worked call without "/P".
    [[nodiscard]] std::string_view worked_station(const IndexedRecord& record) const;
    // The records whose worked call, without "/P", is `worked`, in file order.
    [[nodiscard]] std::vector<std::uint32_t> records_of(std::string_view worked) const;
};

struct ContestIndex {
    std::vector<std::filesystem::path> files;  // every entry read, in listing order
    std::vector<IndexedLog> logs;              // in listing order, copies left out
    std::vector<LogProblem> problems;          // by file, then line
    std::vector<FileProblem> unreadable;       // the folder or files that could not be read

    // The log of `station` (without "/P") on `band`, or nullptr.
    [[nodiscard]] const IndexedLog* log_of(std::string_view station, std::string_view band) const;
    // Whether `station` handed in a log of any band.
    [[nodiscard]] bool has_log(std::string_view station) const;

    // Sorted "station band" keys, each with its log's index, for log_of.
    std::vector<std::pair<std::string, std::uint32_t>> by_station_band;
    std::vector<std::string> stations;  // sorted, each once
};

// Reads every file directly inside `folder` once, with every core, into an index of its logs.
// Two logs of one station and band: the one with more records is checked (the later on a tie),
// the other named as its copy. Records split as REG1TEST records do, quotes included.
[[nodiscard]] ContestIndex index_contest(const std::filesystem::path& folder,
                                         const ProgressSink& progress, std::stop_token stop = {});

// The index of logs given as texts, as index_contest would read them from files of these names.
[[nodiscard]] ContestIndex index_texts(const std::vector<std::filesystem::path>& names,
                                       const std::vector<std::string>& texts);
