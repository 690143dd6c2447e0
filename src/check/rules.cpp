/*
 * Reads a contest's rules from TOML text with toml++. parse_rules walks the top-level keys, and
 * read_key sends each one to a reader that checks its type and range and writes into ContestRules.
 * Of all errors, the one on the earliest line is returned instead of the rules. Start and end
 * become minutes on the QSO clock, and end must come after start. multiplier_of and category_of
 * then answer look-ups on the rules read.
 */
#include "check/rules.h"

#include <toml++/toml.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "logformat/band.h"
#include "logformat/qso_time.h"
#include "logformat/text.h"

namespace {

constexpr std::string_view kNameKey = "name";
constexpr std::string_view kStartKey = "start";
constexpr std::string_view kEndKey = "end";
constexpr std::string_view kBandsKey = "bands";
constexpr std::string_view kToleranceKey = "time_tolerance";
constexpr std::string_view kMinLogsKey = "min_logs";
constexpr std::string_view kCostsKey = "costs";
constexpr std::string_view kPointsKey = "points";
constexpr std::string_view kMultipliersKey = "multipliers";
constexpr std::string_view kCategoriesKey = "categories";

constexpr std::string_view kDistanceRule = "distance";
constexpr std::string_view kSquaresRule = "squares";

constexpr std::string_view kSerialCost = "serial";
constexpr std::string_view kReportCost = "report";
constexpr std::string_view kLocatorCost = "locator";

constexpr std::string_view kMomentExample = "2026-05-02T14:00:00Z";
constexpr std::string_view kYears = " must lie in the years 2000 to 2099";

// The years the QSOs' clock (qso_minutes) counts, and the minutes from its start to their end.
constexpr int kFirstYear = 2000;
constexpr int kLastYear = 2099;
// The years 2000 to 2099 hold 25 leap days, since 2100 lies outside them, so the range has 36525
// days and 52596000 minutes.
constexpr std::int64_t kDaysOfCentury = 100 * 365 + 25;
constexpr std::int64_t kMinutesOfCentury = kDaysOfCentury * 24 * 60;

// toml++ keeps each node's source position, so errors point at the line of the value at fault.
std::uint32_t line_of(const toml::node& node) {
    return node.source().begin.line;
}

std::string quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

RulesError error_at(const toml::node& node, std::string message) {
    return RulesError{.line = line_of(node), .message = std::move(message)};
}

// 0 to 99 as a log writes it, "07".
std::string two_digits(int value) {
    // This is only right for 0 to 99. The callers pass a year less 2000 that is already limited to
    // that range, or a month, day, hour or minute.
    return {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

// What a committee would call the value it wrote, for "must be ..., not ...".
std::string_view kind_of(const toml::node& node) {
    // The none case breaks out to the "nothing" below.
    switch (node.type()) {
        case toml::node_type::none:
            break;
        case toml::node_type::table:
            return "a table";
        case toml::node_type::array:
            return "a list";
        case toml::node_type::string:
            return "text";
        case toml::node_type::integer:
            return "a whole number";
        case toml::node_type::floating_point:
            return "a number with a fraction";
        case toml::node_type::boolean:
            return "true or false";
        case toml::node_type::date:
            return "a date";
        case toml::node_type::time:
            return "a time of day";
        case toml::node_type::date_time:
            return "a date and time";
    }
    return "nothing";
}

RulesError wrong_type(std::string_view key, const toml::node& node, std::string_view wanted) {
    return error_at(node, quoted(key) + " must be " + std::string(wanted) + ", not " +
                              std::string(kind_of(node)));
}

// A moment of the contest's period in minutes on the QSOs' clock: a date-time with an offset is
// taken back to UTC, one without is UTC already.
std::variant<std::int64_t, RulesError> read_moment(std::string_view key, const toml::node& node) {
    // A bare date is caught first, so the message can say the time of day is missing instead of
    // only naming the wrong type.
    if (node.is_date()) {
        return error_at(node, quoted(key) + " has a date but no time of day: write it as " +
                                  std::string(kMomentExample));
    }
    const auto* moment = node.as_date_time();
    if (moment == nullptr) {
        return wrong_type(key, node, "a date and time, as " + std::string(kMomentExample));
    }
    const toml::date_time& value = moment->get();
    // QSO times have no seconds: a period boundary between two minutes would be a guess either way.
    if (value.time.second != 0 || value.time.nanosecond != 0) {
        return error_at(node, quoted(key) + " must fall on a whole minute, as QSO times do");
    }
    const int year = value.date.year;
    // This check comes before two_digits, which needs the year less 2000 to lie in 0 to 99.
    if (year < kFirstYear || year > kLastYear) {
        return error_at(node, quoted(key) + std::string(kYears));
    }
    // Read back through the QSOs' own clock, so that the period and the QSOs share one epoch.
    const std::string date =
        two_digits(year - kFirstYear) + two_digits(value.date.month) + two_digits(value.date.day);
    const std::string time = two_digits(value.time.hour) + two_digits(value.time.minute);
    // Example: 2026-05-02T14:00:00+02:00 gives date "260502" and time "1400"; the offset's 120
    // minutes are then taken off the minute that qso_minutes returns.
    const auto local = qso_minutes(date, time);
    if (!local) {
        return error_at(node, quoted(key) + " is no date and time of the calendar");
    }
    const std::int64_t utc = *local - (value.offset ? value.offset->minutes : 0);
    // The offset can move a moment out of the range. Example: 2000-01-01T00:30:00+01:00 reads as
    // minute 30, becomes minute -30 in UTC, and is refused.
    if (utc < 0 || utc >= kMinutesOfCentury) {
        return error_at(node, quoted(key) + std::string(kYears) + " in UTC");
    }
    return utc;
}

std::optional<RulesError> read_bands(const toml::node& node, ContestRules& rules) {
    constexpr std::string_view kWanted =
        "a list of band names in quotes, as [\"144 MHz\", \"432\"]";
    const auto* list = node.as_array();
    if (list == nullptr) {
        return wrong_type(kBandsKey, node, kWanted);
    }
    // The list is cleared first, so a written list replaces whatever bands the rules held before;
    // an empty list leaves no bands.
    rules.bands.clear();
    for (const toml::node& element : *list) {
        const auto* text = element.as_string();
        if (text == nullptr) {
            return wrong_type(kBandsKey, element, kWanted);
        }
        const std::string_view pband = text->get();
        if (!names_band(pband)) {
            return error_at(element, quoted(kBandsKey) + ": " + quoted(pband) + " is no band");
        }
        // "2M" and "145 MHz" written side by side are one band, kept once.
        std::string key = band_key(pband);
        if (std::find(rules.bands.begin(), rules.bands.end(), key) == rules.bands.end()) {
            rules.bands.push_back(std::move(key));
        }
    }
    return std::nullopt;
}

std::optional<RulesError> read_costs(const toml::node& node, ContestRules& rules) {
    constexpr std::string_view kWanted = "a list of field names, as [\"serial\", \"locator\"]";
    const auto* list = node.as_array();
    if (list == nullptr) {
        return wrong_type(kCostsKey, node, kWanted);
    }
    // All three are reset, so only the fields listed cost, and an empty list makes none cost.
    rules.serial_costs = false;
    rules.report_costs = false;
    rules.locator_costs = false;
    for (const toml::node& element : *list) {
        const auto* text = element.as_string();
        if (text == nullptr) {
            return wrong_type(kCostsKey, element, kWanted);
        }
        const std::string_view field = text->get();
        // Names are matched as written, case included.
        if (field == kSerialCost) {
            rules.serial_costs = true;
        } else if (field == kReportCost) {
            rules.report_costs = true;
        } else if (field == kLocatorCost) {
            rules.locator_costs = true;
        } else {
            return error_at(element, quoted(kCostsKey) + ": " + quoted(field) + " is not " +
                                         std::string(kSerialCost) + ", " +
                                         std::string(kReportCost) + " or " +
                                         std::string(kLocatorCost));
        }
    }
    return std::nullopt;
}

// A count of `unit` of at least `least`.
std::variant<std::int64_t, RulesError> read_count(std::string_view key, const toml::node& node,
                                                  std::int64_t least, std::string_view unit) {
    const auto* number = node.as_integer();
    if (number == nullptr) {
        return wrong_type(key, node, "a whole number of " + std::string(unit));
    }
    // least is 0 for time_tolerance and 1 for min_logs, as read_key passes them.
    if (number->get() < least) {
        return error_at(node, quoted(key) + " must be " + std::to_string(least) + " or more " +
                                  std::string(unit));
    }
    return number->get();
}

std::optional<RulesError> read_points(const toml::node& node, ContestRules& rules) {
    // Only the two exact lower-case names are accepted.
    const auto* text = node.as_string();
    if (text == nullptr) {
        return wrong_type(kPointsKey, node, "\"distance\" or \"squares\"");
    }
    if (text->get() == kDistanceRule) {
        rules.points = PointsRule::distance;
    } else if (text->get() == kSquaresRule) {
        rules.points = PointsRule::squares;
    } else {
        return error_at(node, quoted(kPointsKey) + ": " + quoted(text->get()) +
                                  " is not \"distance\" or \"squares\"");
    }
    return std::nullopt;
}

std::optional<RulesError> read_multipliers(const toml::node& node, ContestRules& rules) {
    constexpr std::string_view kWanted = "a table of bands, as { \"432 MHz\" = 2 }";
    const auto* table = node.as_table();
    if (table == nullptr) {
        return wrong_type(kMultipliersKey, node, kWanted);
    }
    // The table is cleared first. A band written twice under different names is listed twice, and
    // multiplier_of takes the first entry that matches.
    rules.multipliers.clear();
    for (const auto& [band, value] : *table) {
        // band.str() is the table key, yet the error points at the value's line.
        if (!names_band(band.str())) {
            return error_at(value,
                            quoted(kMultipliersKey) + ": " + quoted(band.str()) + " is no band");
        }
        const auto* number = value.as_integer();
        if (number == nullptr || number->get() < 1) {
            return error_at(value, quoted(kMultipliersKey) + ": " + quoted(band.str()) +
                                       " must be a whole number, 1 or more");
        }
        rules.multipliers.emplace_back(band_key(band.str()),
                                       static_cast<std::uint32_t>(number->get()));
    }
    return std::nullopt;
}

std::optional<RulesError> read_categories(const toml::node& node, ContestRules& rules) {
    constexpr std::string_view kWanted =
        "a table of sections and their categories, as { \"SO\" = \"Single operator\" }";
    const auto* table = node.as_table();
    if (table == nullptr) {
        return wrong_type(kCategoriesKey, node, kWanted);
    }
    rules.categories.clear();
    for (const auto& [section, value] : *table) {
        const auto* name = value.as_string();
        if (name == nullptr) {
            return wrong_type(kCategoriesKey, value, kWanted);
        }
        // Sections are stored upper-cased and trimmed, the same form category_of looks them up in;
        // the category name is kept as written.
        rules.categories.emplace_back(ascii_upper(trim_blanks(section.str())),
                                      std::string(name->get()));
    }
    return std::nullopt;
}

// Takes one key's value into `rules`; a key of no rule is an error on the key's own line.
std::optional<RulesError> read_key(std::string_view key, std::uint32_t key_line,
                                   const toml::node& node, ContestRules& rules) {
    if (key == kNameKey) {
        const auto* text = node.as_string();
        // name must be TOML text, and it is stored as written, untrimmed.
        if (text == nullptr) {
            return wrong_type(key, node, "text in quotes");
        }
        rules.name = text->get();
        return std::nullopt;
    }
    // start and end share one reader; the conditional picks which member receives the minute.
    if (key == kStartKey || key == kEndKey) {
        auto moment = read_moment(key, node);
        if (auto* error = std::get_if<RulesError>(&moment)) {
            return std::move(*error);
        }
        (key == kStartKey ? rules.start : rules.end) = std::get<std::int64_t>(moment);
        return std::nullopt;
    }
    if (key == kBandsKey) {
        return read_bands(node, rules);
    }
    if (key == kCostsKey) {
        return read_costs(node, rules);
    }
    if (key == kPointsKey) {
        return read_points(node, rules);
    }
    if (key == kMultipliersKey) {
        return read_multipliers(node, rules);
    }
    if (key == kCategoriesKey) {
        return read_categories(node, rules);
    }
    if (key == kToleranceKey || key == kMinLogsKey) {
        const bool tolerance = key == kToleranceKey;
        // Both counts share one reader; only the least value and the unit in the message differ.
        auto count = read_count(key, node, tolerance ? 0 : 1, tolerance ? "minutes" : "logs");
        if (auto* error = std::get_if<RulesError>(&count)) {
            return std::move(*error);
        }
        const std::int64_t value = std::get<std::int64_t>(count);
        if (tolerance) {
            rules.tolerance_minutes = value;
        } else {
            // min_logs is at least 1 here, so the cast to size_t never meets a negative value.
            rules.min_logs = static_cast<std::size_t>(value);
        }
        return std::nullopt;
    }
    return RulesError{.line = key_line, .message = "unknown key " + quoted(key)};
}

}  // namespace

// Compares band with the stored band_key texts; a band with no entry gets multiplier 1.
std::uint32_t ContestRules::multiplier_of(std::string_view band) const {
    for (const auto& [key, multiplier] : multipliers) {
        if (key == band) {
            return multiplier;
        }
    }
    return 1;
}

std::string ContestRules::category_of(std::string_view section) const {
    // With no categories at all, every section maps to the empty string.
    if (categories.empty()) {
        return {};
    }
    const std::string key = ascii_upper(trim_blanks(section));
    for (const auto& [named, category] : categories) {
        if (named == key) {
            return category;
        }
    }
    // A section missing from the table is returned as written, trimmed but not upper-cased.
    // Example: with "SO" listed, " so " gives its category, and " mo " gives "mo".
    return std::string(trim_blanks(section));
}

std::variant<ContestRules, RulesError> parse_rules(std::string_view toml) {
    const toml::parse_result parsed = toml::parse(toml);
    // A syntax error stops reading at once and is returned with toml++'s own line and description.
    if (!parsed) {
        const toml::parse_error& error = parsed.error();
        return RulesError{.line = error.source().begin.line,
                          .message = std::string(error.description())};
    }
    ContestRules rules;
    // The table holds its keys in name order: of several faults, the first in the file is the one
    // a committee reads from the top.
    std::optional<RulesError> first;
    // On a tie of lines, the error met first is kept.
    const auto keep = [&first](RulesError error) {
        if (!first || error.line < first->line) {
            first = std::move(error);
        }
    };
    std::uint32_t end_line = 0;
    // Every key is read even after an error, so the earliest faulty line can be chosen; rules may
    // then be half-filled, but they are never returned.
    for (const auto& [key, node] : parsed.table()) {
        const std::uint32_t key_line = key.source().begin.line;
        // The end key's line is noted, so an end that is not after start can be reported there.
        if (key.str() == kEndKey) {
            end_line = key_line;
        }
        if (auto error = read_key(key.str(), key_line, node, rules)) {
            keep(std::move(*error));
        }
    }
    // The check runs only when both moments were read, and equal moments are refused as well.
    if (rules.start && rules.end && *rules.end <= *rules.start) {
        keep(RulesError{
            .line = end_line,
            .message = std::string(kEndKey) + " must come after " + std::string(kStartKey)});
    }
    // Any error, whether from a key or from the order check, is returned in place of the rules.
    if (first) {
        return std::move(*first);
    }
    return rules;
}
