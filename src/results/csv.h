#pragma once

#include <span>
#include <string>
#include <string_view>

// Appends one CSV row (RFC 4180: fields that hold a comma, a double quote, CR or LF are quoted,
// inner quotes doubled; CR LF ends the row). The CSV is UTF-8: text that is not, as log text
// from older loggers often is not, is taken as Latin-1.
void append_csv_row(std::string& csv, std::span<const std::string> fields);

// Appends one field of a row, quoted where it must be, without the comma before it.
void append_csv_field(std::string& csv, std::string_view field);

// `text` as UTF-8: unchanged when it is valid UTF-8, else each byte taken as Latin-1.
[[nodiscard]] std::string as_utf8(std::string_view text);
