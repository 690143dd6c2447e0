#pragma once

#include <string>
#include <string_view>

// Call signs as logs write them.

// The call sign whose log is rebuilt, in its plain and its portable form.
struct MissingCall {
    std::string base;      // upper-cased, without a final "/P"
    std::string portable;  // base followed by "/P"
};

// Trims blanks, tabs, CR and LF around the entry, upper-cases a to z and drops a final "/P".
// An entry that is empty, blank or only "/P" gives an empty base, which searches nothing.
[[nodiscard]] MissingCall normalize_missing_call(std::string_view entered);

// The call a field names: the field without one final "/P".
[[nodiscard]] std::string_view plain_call(std::string_view field);

// True when `a` becomes `b` by exactly one edit: one character changed, added or dropped, or two
// neighbouring characters swapped.
[[nodiscard]] bool one_edit_apart(std::string_view a, std::string_view b);
