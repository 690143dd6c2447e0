#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "logformat/qso_record.h"
#include "rebuild/file_io.h"
#include "rebuild/missing_call.h"

// Header values met during a scan, upper-cased, without key and line end. tdate and pband are the
// last ones of the whole scan; pcall and pwwlo belong to the file being read.
struct SourceHeader {
    std::optional<std::string> tdate;
    std::optional<std::string> pcall;
    std::optional<std::string> pband;
    std::optional<std::string> pwwlo;
};

// What a scan found. records, logged_calls, logged_locators and record_bands run in parallel.
struct ScanResult {
    std::vector<QsoRecord> records;            // mirrored, in the order found
    std::vector<std::string> logged_calls;     // call field of the counterpart's line
    std::vector<std::string> logged_locators;  // locator field of the counterpart's line
    std::vector<std::string> record_bands;     // "PBand=" of the record's own file, "" if none yet
    SourceHeader header;                       // as it stands at the end of the scan
    std::vector<FileProblem> unreadable;       // the folder or files that could not be read
};

// Receives the scan's progress as a percentage from 0 to 100, once after each file.
using ProgressSink = std::function<void(double percent)>;

// The missing station's view of a counterpart's record: reports and numbers swapped, the
// counterpart's own call and locator as the worked station. Missing fields read as empty.
[[nodiscard]] QsoRecord mirror_qso(const std::vector<std::string>& fields,
                                   const SourceHeader& header);

// Reads every file directly inside `folder` in listing order and mirrors each record that names
// the missing call. A record met before its file's "PCALL=" line is skipped: its station is
// unknown. A file that cannot be read is listed in `unreadable` and still counts for progress;
// so is a folder that cannot be listed. An empty base reads nothing.
[[nodiscard]] ScanResult scan_logs(const std::filesystem::path& folder, const MissingCall& call,
                                   const ProgressSink& progress);
