#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "files/file_io.h"
#include "logformat/qso_record.h"

// What a scan hands over: the records it mirrored for each call, where each stands, the records
// that almost name a call, and what it learnt of the folder's files.

// A record's place: its file (an index into the run's list of files read) and its 1-based line.
struct RecordOrigin {
    std::uint32_t file = 0;
    std::uint32_t line = 0;

    friend bool operator==(const RecordOrigin&, const RecordOrigin&) = default;
};

// A record in another station's log whose worked call is not the missing call but one edit from
// it: perhaps a QSO with the missing station logged with a busted call.
struct NearMiss {
    RecordOrigin origin;
    std::string logged_call;      // the worked-call field as logged, upper-cased
    std::string station;          // the "PCall=" of the log that holds it
    std::string date;             // the QSO date's last six characters, YYMMDD
    std::string time;             // the QSO time, HHMM
    std::string received_serial;  // the serial it received, which the missing station sent
    std::string locator;          // the locator it logged for the worked station, as written
    std::string band;             // the "PBand=" of its log, "" when none

    friend bool operator==(const NearMiss&, const NearMiss&) = default;
};

// A log handed in twice: `file` holds the same station and band as the earlier `copy_of`. An
// identical copy (the same QSO records) is read once. Differing copies, a log corrected and handed
// in again, give each serial the station sent once: from the copy that holds more records, then
// the one changed last; records in only one copy are kept.
struct DuplicateLog {
    std::uint32_t file = 0;
    std::uint32_t copy_of = 0;
    std::string station;  // the station both files name, without "/P"
    bool identical = false;
    std::size_t differing = 0;  // the serials whose records the two copies do not hold alike
    std::uint32_t taken = 0;    // the copy whose records were taken where copies differ

    friend bool operator==(const DuplicateLog&, const DuplicateLog&) = default;
};

// Header values met during a scan, upper-cased, without key, line end and the blanks and tabs
// around them. tdate and pband are the last ones of the whole scan; pcall and pwwlo belong to the
// file being read.
struct SourceHeader {
    std::optional<std::string> tdate;
    std::optional<std::string> pcall;
    std::optional<std::string> pband;
    std::optional<std::string> pwwlo;
};

// One entry of the folder as a scan read it.
struct SourceFile {
    std::filesystem::path path;
    std::string station;  // its last "PCall=", upper-cased, without blanks and "/P"; "" if none
    std::string band;     // the band of its last "PBand=" (band_key); "" when none
    std::string contest_name;  // its last "TName=", upper-cased, without blanks around; "" if none
    bool read = false;         // false for an entry that could not be read
    bool is_log = false;       // false for a file with neither a "PCall=" line nor a record line
};

// The files that were read but hold neither a "PCall=" line nor a record line: no contest log.
[[nodiscard]] std::vector<std::filesystem::path> not_logs_of(std::span<const SourceFile> files);

// What a scan found for one call. records, logged_calls, logged_locators, record_bands and origins
// run in parallel.
struct ScanResult {
    std::vector<QsoRecord> records;            // mirrored, in the order found
    std::vector<std::string> logged_calls;     // call field of the counterpart's line
    std::vector<std::string> logged_locators;  // locator field of the counterpart's line
    std::vector<std::string> record_bands;     // "PBand=" of the record's own file, "" if none yet
    std::vector<RecordOrigin> origins;         // the counterpart's file and line
    std::vector<NearMiss> near_misses;         // records one edit from it, no station with a log
    SourceHeader header;                       // as it stands at the end of the scan
};
