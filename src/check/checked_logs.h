#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "index/contest_index.h"

// Which files of a contest are checked as logs, and what in the folder cannot count in full.

inline constexpr std::uint32_t kNoRecord = std::numeric_limits<std::uint32_t>::max();

// A record: its file's index in ContestIndex::files and its index among the file's records.
struct RecordRef {
    std::uint32_t file = kNoRecord;
    std::uint32_t record = 0;

    friend bool operator==(const RecordRef&, const RecordRef&) = default;
};

enum class LogProblemKind : std::uint8_t {
    no_contest_log,  // neither a "PCall=" line nor a record line
    no_call,         // records but no "PCall=" line: whose log it is is unknown; not checked
    no_band,         // no "PBand=" that names a band: checked as a band of its own
    copy_of_log,     // the same station and band as another file, whose records are checked
    other_contest,   // none of its QSOs lies in the contest's period
    short_record,    // a record with fewer fields than a QSO needs, or no call worked
    bad_time,        // a record whose date or time is no date or time
    bad_locator,     // a record's locator, or the log's own (line 0), is no locator
};

struct LogProblem {
    LogProblemKind kind = LogProblemKind::no_call;
    std::uint32_t file = 0;        // index into ContestIndex::files
    std::uint32_t line = 0;        // the record's line; 0 for the whole file
    std::uint32_t other_file = 0;  // copy_of_log: the file checked in its place
};

// A log handed in for one band: the file checked for it.
struct CheckedLog {
    std::uint32_t file = 0;  // index into ContestIndex::files
    std::string call;        // its "PCall=", trimmed, "/P" kept
    std::string station;     // `call` without "/P"
    std::string band;        // band_key of its "PBand="; "" when it names none
    std::string locator;     // its "PWWLo=", trimmed; "" when it is no locator
};

struct CheckedLogs {
    std::vector<CheckedLog> logs;      // by file name, copies left out
    std::vector<LogProblem> problems;  // by file, then line
};

// The logs of `index` to check, and why each other file cannot count, or counts in part.
// Of two logs of one station and band, one is checked, as a rebuild reads them: an identical
// copy is the same log; of copies that differ, the one with more records, then the one changed
// last.
[[nodiscard]] CheckedLogs checked_logs(const ContestIndex& index);
