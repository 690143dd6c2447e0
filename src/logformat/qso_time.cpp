/*
 * Turns a QSO's YYMMDD date and HHMM time into minutes since 2000-01-01 00:00, rejecting text that
 * is not digits or is out of range, and parses serial numbers. Two-digit years are read as 2000 to
 * 2099, which lets days_since_2000 count leap years with a simple quarter rule.
 */
#include "logformat/qso_time.h"

#include <charconv>

#include "logformat/text.h"

namespace {

// The value of two decimal digits; nothing for any other text.
std::optional<int> two_digits(std::string_view text) {
    if (text.size() != 2 || !is_ascii_digit(text[0]) || !is_ascii_digit(text[1])) {
        return std::nullopt;
    }
    return (text[0] - '0') * 10 + (text[1] - '0');
}

bool is_leap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_in_month(int year, int month) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // `month` must be 1 to 12; qso_minutes checks that before it calls.
    return month == 2 && is_leap(year) ? 29 : kDays[month - 1];
}

// Days from 2000-01-01 to the given day of the years 2000 to 2099: every fourth year of those is a
// leap year, 2000 included.
std::int64_t days_since_2000(int year, int month, int day) {
    constexpr int kDaysBeforeMonth[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const int years = year - 2000;
    // (years + 3) / 4 counts the leap years before this one, and this year's Feb 29 counts only
    // from March: for 2005-03-01 that is 5*365 + 2 + 59 = 1886 days.
    const int leap_days = (years + 3) / 4 + (month > 2 && is_leap(year) ? 1 : 0);
    return std::int64_t{years} * 365 + leap_days + kDaysBeforeMonth[month - 1] + day - 1;
}

}  // namespace

std::optional<std::int64_t> qso_minutes(std::string_view date, std::string_view time) {
    constexpr std::size_t kDateChars = 6;
    constexpr std::size_t kTimeChars = 4;
    if (date.size() != kDateChars || time.size() != kTimeChars) {
        return std::nullopt;
    }
    const auto yy = two_digits(date.substr(0, 2));
    const auto mm = two_digits(date.substr(2, 2));
    const auto dd = two_digits(date.substr(4, 2));
    const auto hh = two_digits(time.substr(0, 2));
    const auto mi = two_digits(time.substr(2, 2));
    if (!yy || !mm || !dd || !hh || !mi) {
        return std::nullopt;
    }
    const int year = 2000 + *yy;
    // The || chain stops before days_in_month when the month is out of range, so kDays is never
    // read at month 0 or 13.
    if (*mm < 1 || *mm > 12 || *dd < 1 || *dd > days_in_month(year, *mm) || *hh > 23 || *mi > 59) {
        return std::nullopt;
    }
    constexpr std::int64_t kMinutesPerHour = 60;
    constexpr std::int64_t kMinutesPerDay = 24 * kMinutesPerHour;
    // For example, "000101" and "0130" give 0 days, then 1*60 + 30 = 90 minutes.
    return days_since_2000(year, *mm, *dd) * kMinutesPerDay + *hh * kMinutesPerHour + *mi;
}

std::string qso_time_text(std::string_view date, std::string_view time) {
    return std::string(date) + " " + std::string(time);
}

std::optional<std::uint32_t> serial_number(std::string_view text) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars takes no sign or blanks here and fails on values above the uint32 range; the end
    // check rejects trailing text such as "12a".
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}
