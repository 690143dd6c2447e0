#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "logformat/qso_record.h"
#include "scan/record_fields.h"

// The values of a QSO record that a check compares, read once from its fields: numbers and short
// texts packed into integers, so that two logs' records compare without their texts.

inline constexpr std::int32_t kNoTime = std::numeric_limits<std::int32_t>::min();
inline constexpr std::uint32_t kNoSerial = std::numeric_limits<std::uint32_t>::max();
// A packed text that is empty, and one too long to pack: such texts compare by their letters.
inline constexpr std::uint32_t kEmptyText = 0;
inline constexpr std::uint32_t kLongText = std::numeric_limits<std::uint32_t>::max();

// A record whose points field holds no number.
inline constexpr std::uint32_t kNoPoints = std::numeric_limits<std::uint32_t>::max();

// A record too short to judge: its minute.
inline constexpr std::int32_t kIncomplete = kNoTime + 1;

struct QsoValues {
    // qso_minutes of its date and time; kNoTime when they are none, kIncomplete for a record
    // without every field up to its received locator, or without a call worked.
    std::int32_t minute = kIncomplete;
    std::uint32_t sent_serial = kNoSerial;
    std::uint32_t received_serial = kNoSerial;
    std::uint32_t worked = std::numeric_limits<std::uint32_t>::max();  // its call's number
    std::uint32_t sent_report = kEmptyText;                            // pack_text
    std::uint32_t received_report = kEmptyText;                        // pack_text
    std::uint32_t locator = kEmptyText;  // the locator received, pack_locator
    std::uint32_t line = 0;              // 1-based
    std::uint32_t points = kNoPoints;    // the QSO's points as claimed

    [[nodiscard]] bool complete() const { return minute != kIncomplete; }
    // Whether its received locator is neither empty nor a locator.
    [[nodiscard]] bool bad_locator() const;
    // Whether it can be judged: complete, with a date and time that are a date and time.
    [[nodiscard]] bool judged() const { return minute != kNoTime && minute != kIncomplete; }
};

// A text of up to three bytes as one number; kEmptyText for "" and kLongText for a longer text.
// Two texts pack alike exactly when they are alike, or are both long.
[[nodiscard]] std::uint32_t pack_text(std::string_view text);
// A locator (AA00AA to RR99XX) as a number of its own, any other text as pack_text does. Two
// texts pack alike exactly when they are alike, or are both long.
[[nodiscard]] std::uint32_t pack_locator(std::string_view text);
// The text a pack_locator number stands for; "" for kEmptyText and kLongText.
[[nodiscard]] std::string locator_text(std::uint32_t packed);

// A record is judged by its fields up to its received locator, and scored by its points.
inline constexpr std::size_t kFieldsJudged = qso_field::kLocator + 1;
inline constexpr std::size_t kFieldsRead = qso_field::kPoints + 1;

// Reads the values of an upper-cased record line's fields (at least kFieldsRead of them, where
// the line has them) into `values`, its `worked` left as it was, and returns the worked call as a
// check reads it: trimmed, without a final "/P", a view into `fields`.
std::string_view read_qso_values(const RecordFields& fields, std::uint32_t line_number,
                                 QsoValues& values);
