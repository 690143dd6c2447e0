#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "audit/evidence.h"
#include "logformat/qso_record.h"
#include "rebuild/file_io.h"
#include "rebuild/folder_reader.h"
#include "rebuild/missing_call.h"

// Header values met during a scan, upper-cased, without key and line end. tdate and pband are the
// last ones of the whole scan; pcall and pwwlo belong to the file being read.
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
    bool read = false;    // false for an entry that could not be read
    bool is_log = false;  // false for a file with neither a "PCall=" line nor a record line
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
    std::vector<NearMiss> near_misses;         // records whose worked call is one edit from it
    SourceHeader header;                       // as it stands at the end of the scan
};

// What a scan found in the folder, for every call it looked for at once.
struct FolderScan {
    std::vector<SourceFile> files;         // every entry but folders, in listing order
    std::vector<FileProblem> unreadable;   // the folder or files that could not be read
    std::vector<DuplicateLog> duplicates;  // logs handed in twice; identical copies read once
    std::vector<ScanResult> results;       // one for each call asked for, in that order
};

// The missing station's view of a counterpart's record: reports and numbers swapped, the
// counterpart's own call and locator as the worked station, a mixed mode turned round (3, sent SSB
// and received CW, becomes 4, and 4 becomes 3). Missing fields read as empty.
[[nodiscard]] QsoRecord mirror_qso(const std::vector<std::string>& fields,
                                   const SourceHeader& header);

// Reads every file directly inside `folder` once, in listing order, and for each call mirrors
// every record that names it as a field, plainly or with "/P". A record met before its file's
// "PCALL=" line is skipped: its station is unknown. Records whose worked call is one edit from a
// call of three or more characters are kept as near misses. A log handed in twice with the same
// records is read once. Many calls are looked for with every core; one call with a search that
// skips most of the text. A call with an empty base finds nothing.
[[nodiscard]] FolderScan scan_folder(const std::filesystem::path& folder,
                                     std::span<const MissingCall> calls,
                                     const ProgressSink& progress);

// scan_folder for one call, without what it learnt of the folder.
[[nodiscard]] ScanResult scan_logs(const std::filesystem::path& folder, const MissingCall& call,
                                   const ProgressSink& progress);
