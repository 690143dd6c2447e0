#pragma once

#include <cstddef>
#include <string_view>

#include "logformat/call_sign.h"
#include "scan/log_text.h"

// How a record line names a call: as a field of its own, between two ";", taken as the raw text
// stands (a quoted field names nothing), with or without a final "/P".

// Calls on_field(field, index) for each field of `line` that has a ";" on both sides; index 1 is
// the line's second field.
template <typename OnField>
void for_each_inner_field(std::string_view line, OnField&& on_field) {
    std::size_t start = std::string_view::npos;
    std::size_t index = 0;
    for_each_separator(line, [&](std::size_t separator) {
        if (start != std::string_view::npos) {
            on_field(line.substr(start, separator - start), index);
        }
        start = separator + 1;
        ++index;
        return true;
    });
}

// True when an upper-cased line names the upper-cased `base` as a field, plainly or with "/P".
[[nodiscard]] bool names_call(std::string_view upper_line, std::string_view base);

// True when an upper-cased line is a QSO record line that holds ";base;" or ";portable;" anywhere.
// An empty base matches nothing.
[[nodiscard]] bool matches_missing_call(std::string_view upper_line, const MissingCall& call);

// The worked-call field of a record line: the text between its second and third ";". Empty when
// the line has fewer.
[[nodiscard]] std::string_view worked_call_field(std::string_view line);

// True for a call whose near misses are sought: three characters or more (below that, one edit
// from the call is almost any short field), and no line end, which no field of a line can hold.
[[nodiscard]] bool seeks_near_misses(std::string_view base);
