/*
 * Turns an entered call into its base and portable forms, tests upper-cased record lines for it,
 * and makes text usable as a file name stem by replacing unsafe bytes.
 */
#include "rebuild/missing_call.h"

#include "logformat/text.h"
#include "rebuild/call_fields.h"

namespace {

constexpr std::string_view kPortableSuffix = "/P";

bool is_safe_name_byte(char c) {
    return (c >= 'A' && c <= 'Z') || is_ascii_digit(c) || c == '-';
}

}  // namespace

MissingCall normalize_missing_call(std::string_view entered) {
    std::string base = ascii_upper(trim_blanks(entered));
    // Upper-casing first lets a lowercase "/p" be dropped too: " g4abc/p" gives base "G4ABC" and
    // portable "G4ABC/P".
    if (std::string_view(base).ends_with(kPortableSuffix)) {
        base.resize(base.size() - kPortableSuffix.size());
    }
    std::string portable = base + std::string(kPortableSuffix);
    return {.base = std::move(base), .portable = std::move(portable)};
}

bool matches_missing_call(std::string_view upper_line, const MissingCall& call) {
    return is_record_line(upper_line) && names_call(upper_line, call.base);
}

std::string file_name_stem(std::string_view text) {
    std::string stem(text);
    for (char& c : stem) {
        if (!is_safe_name_byte(c)) {
            c = '_';
        }
    }
    return stem;
}
