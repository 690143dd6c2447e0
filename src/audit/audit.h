#pragma once

#include <span>
#include <string>
#include <string_view>

#include "audit/findings.h"
#include "logformat/qso_record.h"
#include "scan/scan_result.h"

// One rebuilt log as the audit reads it: its records as written, where each came from, and what
// else the scan found around the missing call. The audit reads no file and changes no record.
struct AuditInput {
    std::span<const QsoRecord> records;               // the log's records, mirrored
    std::span<const std::string> logged_locators;     // for each record, the locator it logged
    std::span<const RecordOrigin> origins;            // for each record, its file and line
    std::span<const NearMiss> near_misses;            // on this log's band
    std::span<const DuplicateLog> duplicates;         // every log handed in twice in the folder
    std::span<const std::string> file_names;          // indexed by RecordOrigin::file
    std::span<const std::string> stations_with_logs;  // calls of the folder's logs, no "/P", sorted
    std::string_view header_locator;                  // the log's "PWWLo=" value
};

// Judges how complete the log is and which of its lines to doubt: its coverage of serials, then
// repeated serials, times that do not fit their serials, records that may be the missing station
// under a busted call, other locators, and logs handed in twice that fed it.
[[nodiscard]] LogAudit audit_log(const AuditInput& input);
