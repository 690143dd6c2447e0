#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The minutes since 2000-01-01 00:00 of a QSO's YYMMDD date and HHMM time, when both are valid.
// Date and time together, because contests cross midnight.
[[nodiscard]] std::optional<std::int64_t> qso_minutes(std::string_view date, std::string_view time);

// A QSO's date and time as the committee reads them: "YYMMDD HHMM".
[[nodiscard]] std::string qso_time_text(std::string_view date, std::string_view time);

// A serial number written in digits, leading zeros allowed; nothing for any other text.
[[nodiscard]] std::optional<std::uint32_t> serial_number(std::string_view text);
