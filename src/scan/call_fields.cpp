/*
 * Tests record lines for a call written as a field of its own, plainly or with "/P", and picks out
 * the worked-call field by counting separators.
 */
#include "scan/call_fields.h"

#include <cstddef>

#include "logformat/qso_record.h"
#include "logformat/text.h"

namespace {

constexpr std::string_view kPortableSuffix = "/P";

}  // namespace

bool names_call(std::string_view upper_line, std::string_view base) {
    if (base.empty()) {
        return false;
    }
    bool named = false;
    for_each_inner_field(upper_line, [&](std::string_view field, std::size_t) {
        // With the size fixed at the base plus two, starts_with and ends_with leave the base
        // followed directly by "/P" as the only other match.
        named = named || field == base ||
                (field.size() == base.size() + kPortableSuffix.size() && field.starts_with(base) &&
                 field.ends_with(kPortableSuffix));
    });
    return named;
}

bool matches_missing_call(std::string_view upper_line, const MissingCall& call) {
    return is_record_line(upper_line) && names_call(upper_line, call.base);
}

bool seeks_near_misses(std::string_view base) {
    return !base.empty() && !is_short_call(base) &&
           base.find_first_of("\r\n") == std::string_view::npos;
}

std::string_view worked_call_field(std::string_view line) {
    std::size_t separators = 0;
    std::size_t start = 0;
    std::string_view field;
    for_each_separator(line, [&](std::size_t separator) {
        // The first kCall separators only move the start; the next one closes the field and
        // returning false ends the walk, so with too few separators the field stays empty.
        if (++separators <= qso_field::kCall) {
            start = separator + 1;
            return true;
        }
        field = line.substr(start, separator - start);
        return false;
    });
    return field;
}
