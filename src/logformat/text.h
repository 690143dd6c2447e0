#pragma once

#include <string>
#include <string_view>

// Log text is bytes: only a to z change case, bytes 0x80 to 0xFF are never letters or digits.

[[nodiscard]] constexpr bool is_ascii_digit(char c) {
    return c >= '0' && c <= '9';
}

[[nodiscard]] constexpr bool is_ascii_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

[[nodiscard]] constexpr char ascii_upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

[[nodiscard]] constexpr char ascii_lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Upper-cases a to z in place; every other byte stays.
void ascii_upper_in_place(std::string& text);

[[nodiscard]] std::string ascii_upper(std::string_view text);

// `text` without the blanks, tabs, CR and LF at either end.
[[nodiscard]] std::string_view trim_blanks(std::string_view text);

// True for a QSO record line: its first five bytes are decimal digits.
[[nodiscard]] bool is_record_line(std::string_view line);

// Calls on_line for each line of `text`, without its line end. LF, CR LF and a lone CR each end
// a line; a final line without a line end is passed too, an empty text gives no line.
template <typename OnLine>
void for_each_line(std::string_view text, OnLine&& on_line) {
    while (!text.empty()) {
        const auto end = text.find_first_of("\r\n");
        if (end == std::string_view::npos) {
            on_line(text);
            return;
        }
        on_line(text.substr(0, end));
        const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        text.remove_prefix(end + (crlf ? 2 : 1));
    }
}
