/*
 * Packs the fields of a record into the integers of QsoValues so that records compare as numbers.
 * Short texts and locators share one 32-bit space. Text packs carry bit 31, locators are 1-based
 * codes below it, and 0 and the all-ones value are reserved for empty and long texts. locator_text
 * reverses either pack.
 */
#include "index/qso_values.h"

#include <array>
#include <cstring>
#include <utility>

#include "logformat/call_sign.h"
#include "logformat/qso_record.h"
#include "logformat/qso_time.h"
#include "logformat/text.h"
#include "score/locator.h"

namespace {

// A longer date keeps only its last six characters.
constexpr std::size_t kDateChars = 6;
// Three bytes leave the top byte free for the length and the tag.
constexpr std::size_t kMostPacked = 3;
// Set in every packed text that is no locator, which never reaches that bit.
constexpr std::uint32_t kTextTag = 1U << 31;
// Each character of a locator: its first value and how many there are.
constexpr std::array<std::pair<char, std::uint32_t>, 6> kLocatorDigits = {
    {{'A', 18}, {'A', 18}, {'0', 10}, {'0', 10}, {'A', 24}, {'A', 24}}};

}  // namespace

std::uint32_t pack_text(std::string_view text) {
    if (text.empty()) {
        return kEmptyText;
    }
    if (text.size() > kMostPacked) {
        return kLongText;
    }
    std::uint32_t packed = 0;
    std::memcpy(&packed, text.data(), text.size());
    // The length goes in at bit 24, so texts with equal bytes but different lengths pack
    // differently; for example, "59" carries 2 << 24.
    return packed | static_cast<std::uint32_t>(text.size()) << 24 | kTextTag;
}

std::uint32_t pack_locator(std::string_view text) {
    if (!is_locator(text)) {
        return pack_text(text);
    }
    std::uint32_t code = 0;
    // Mixed-radix digits give codes up to 18·18·10·10·24·24 - 1, which is 18662399, far below bit
    // 31.
    for (std::size_t i = 0; i < kLocatorDigits.size(); ++i) {
        code = code * kLocatorDigits[i].second +
               static_cast<std::uint32_t>(text[i] - kLocatorDigits[i].first);
    }
    // The +1 makes AA00AA pack to 1, never kEmptyText.
    return code + 1;
}

std::string locator_text(std::uint32_t packed) {
    if (packed == kEmptyText || packed == kLongText) {
        return {};
    }
    if ((packed & kTextTag) != 0) {
        // The length comes back from bits 24 and 25.
        std::string text(packed >> 24 & 0x3, '\0');
        std::memcpy(text.data(), &packed, text.size());
        return text;
    }
    std::uint32_t code = packed - 1;
    std::string text(kLocatorDigits.size(), '\0');
    // Digits are peeled off last first, reversing the packing loop.
    for (std::size_t i = kLocatorDigits.size(); i-- > 0;) {
        const auto step = static_cast<char>(code % kLocatorDigits[i].second);
        text[i] = static_cast<char>(kLocatorDigits[i].first + step);
        code /= kLocatorDigits[i].second;
    }
    return text;
}

bool QsoValues::bad_locator() const {
    // Only texts that are not locators carry the tag, and long texts carry all bits.
    return locator != kEmptyText && (locator == kLongText || (locator & kTextTag) != 0);
}

std::string_view read_qso_values(const RecordFields& fields, std::uint32_t line_number,
                                 QsoValues& values) {
    namespace f = qso_field;
    const std::string_view worked = plain_call(trim_blanks(fields[f::kCall]));
    values.line = line_number;
    // A record that names no station worked cannot be held against anyone's log.
    if (fields.size() < kFieldsJudged || worked.empty()) {
        values.minute = kIncomplete;
        return worked;
    }
    std::string_view date = trim_blanks(fields[f::kDate]);
    if (date.size() > kDateChars) {
        date = date.substr(date.size() - kDateChars);
    }
    const auto minute = qso_minutes(date, trim_blanks(fields[f::kTime]));
    // A date or time that qso_minutes rejects gives kNoTime, so the record stays complete but is
    // not judged.
    values.minute = minute ? static_cast<std::int32_t>(*minute) : kNoTime;
    values.sent_serial = serial_number(trim_blanks(fields[f::kSentNumber])).value_or(kNoSerial);
    values.received_serial =
        serial_number(trim_blanks(fields[f::kReceivedNumber])).value_or(kNoSerial);
    values.sent_report = pack_text(trim_blanks(fields[f::kSentRst]));
    values.received_report = pack_text(trim_blanks(fields[f::kReceivedRst]));
    values.locator = pack_locator(trim_blanks(fields[f::kLocator]));
    values.points = serial_number(trim_blanks(fields[f::kPoints])).value_or(kNoPoints);
    return worked;
}
