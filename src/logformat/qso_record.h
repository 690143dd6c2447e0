#pragma once

#include <array>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t kQsoFieldCount = 15;

// Positions of the fields of a REG1TEST QSO record.
namespace qso_field {
inline constexpr std::size_t kDate = 0;
inline constexpr std::size_t kTime = 1;
inline constexpr std::size_t kCall = 2;
inline constexpr std::size_t kMode = 3;
inline constexpr std::size_t kSentRst = 4;
inline constexpr std::size_t kSentNumber = 5;
inline constexpr std::size_t kReceivedRst = 6;
inline constexpr std::size_t kReceivedNumber = 7;
inline constexpr std::size_t kReceivedExchange = 8;
inline constexpr std::size_t kLocator = 9;
inline constexpr std::size_t kPoints = 10;
inline constexpr std::size_t kNewExchange = 11;
inline constexpr std::size_t kNewLocator = 12;
inline constexpr std::size_t kNewDxcc = 13;
inline constexpr std::size_t kDuplicate = 14;
}  // namespace qso_field

// One QSO record: 15 text fields in REG1TEST order.
struct QsoRecord {
    std::array<std::string, kQsoFieldCount> fields;

    friend bool operator==(const QsoRecord&, const QsoRecord&) = default;
};

// Splits a record line (without its line end) at ";" into as many fields as it holds. A field that
// starts with a double quote runs to the next lone quote ("" stands for one); text after the
// closing quote joins the field; an unclosed quoted field ends with the line end, kept as one LF.
// With `max_fields` given, stops after that many and drops the rest of the line: a line of a
// million separators then costs no more than its first fields.
[[nodiscard]] std::vector<std::string> split_record(
    std::string_view line, std::size_t max_fields = std::numeric_limits<std::size_t>::max());

// Joins the fields with ";", quoting a field that holds ";", a double quote, CR or LF. The line end
// is the caller's to write.
[[nodiscard]] std::string join_record(const QsoRecord& record);
