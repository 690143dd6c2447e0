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
    constexpr std::string_view kBlanks = " \t\r\n";
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool is_record_line(std::string_view line) {
    constexpr std::size_t kDateDigits = 5;
    return line.size() >= kDateDigits &&
           std::all_of(line.begin(), line.begin() + kDateDigits, is_ascii_digit);
}
