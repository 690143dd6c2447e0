#pragma once

#include <string>
#include <string_view>

// The call sign whose log is rebuilt, in its plain and its portable form.
struct MissingCall {
    std::string base;      // upper-cased, without a final "/P"
    std::string portable;  // base followed by "/P"
};

// Trims blanks, tabs, CR and LF around the entry, upper-cases a to z and drops a final "/P".
// An entry that is empty, blank or only "/P" gives an empty base, which searches nothing.
[[nodiscard]] MissingCall normalize_missing_call(std::string_view entered);

// True when an upper-cased line is a QSO record line that holds ";base;" or ";portable;" anywhere.
// An empty base matches nothing.
[[nodiscard]] bool matches_missing_call(std::string_view upper_line, const MissingCall& call);

// The base made safe as a file name stem: every byte other than A-Z, 0-9 and "-" becomes "_",
// and a name that Windows keeps for a device (CON, NUL, COM1, ...) gets a "_" appended.
[[nodiscard]] std::string file_name_stem(std::string_view text);
