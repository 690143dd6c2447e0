#include "rebuild/missing_call.h"

#include "logformat/text.h"

namespace {

constexpr std::string_view kPortableSuffix = "/P";

bool is_safe_name_byte(char c) {
    return (c >= 'A' && c <= 'Z') || is_ascii_digit(c) || c == '-';
}

}  // namespace

MissingCall normalize_missing_call(std::string_view entered) {
    std::string base = ascii_upper(trim_blanks(entered));
    if (std::string_view(base).ends_with(kPortableSuffix)) {
        base.resize(base.size() - kPortableSuffix.size());
    }
    std::string portable = base + std::string(kPortableSuffix);
    return {.base = std::move(base), .portable = std::move(portable)};
}

bool matches_missing_call(std::string_view upper_line, const MissingCall& call) {
    if (call.base.empty() || !is_record_line(upper_line)) {
        return false;
    }
    // Both forms share ";base"; what follows it decides.
    for (auto hit = upper_line.find(call.base, 1); hit != std::string_view::npos;
         hit = upper_line.find(call.base, hit + 1)) {
        if (upper_line[hit - 1] != ';') {
            continue;
        }
        const std::string_view rest = upper_line.substr(hit + call.base.size());
        if (rest.starts_with(';') || rest.starts_with("/P;")) {
            return true;
        }
    }
    return false;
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
