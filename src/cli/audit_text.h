#pragma once

#include <string>
#include <string_view>

#include "audit/findings.h"
#include "rebuild/run.h"

// The audit in the command line's words.

// The kind as the report names it: "coverage", "repeated_serial", ...
[[nodiscard]] std::string_view kind_name(FindingKind kind);

// What a finding says beyond its place, for the report's detail column: "57 found, 4 missing:
// 3-5, 9", "+60 min", "logged as PA1ABX", "logged JO22KC", the other file's name, ...
[[nodiscard]] std::string finding_detail(const Finding& finding);

// One line that sums up a rebuilt log's audit, without indent or line end: "PA1ABC.txt: 57 of at
// least 61 QSOs found; 2 repeated serials, 3 out of order (2 clocks off by 1 h), 1 busted call to
// check".
[[nodiscard]] std::string audit_line(const RebuiltLog& log);
