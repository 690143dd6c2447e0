/*
 * Byte-wise text helpers: upper-casing only a to z, trimming blanks, tabs, CR and LF at both ends,
 * and telling record lines by five leading digits.
 */
#include "logformat/text.h"

#include <algorithm>

void ascii_upper_in_place(std::string& text) {
    for (char& c : text) {
        c = ascii_upper(c);
    }
}

std::string ascii_upper(std::string_view text) {
    std::string upper(text);
    ascii_upper_in_place(upper);
    return upper;
}

std::string_view trim_blanks(std::string_view text) {
    const auto is_blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && is_blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool is_record_line(std::string_view line) {
    constexpr std::size_t kDateDigits = 5;
    // The length test comes first, so begin() + 5 never passes the end of a shorter line.
    return line.size() >= kDateDigits &&
           std::all_of(line.begin(), line.begin() + kDateDigits, is_ascii_digit);
}
