#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "score/points.h"

// What a contest's rules say the check must hold each QSO to. Every rule has a default, so that a
// contest needs no rules file at all.
struct ContestRules {
    std::string name;  // the contest's name, "" when not given
    // The contest's period in UTC, as minutes since 2000-01-01 00:00 (qso_minutes): a QSO counts
    // from `start` on and before `end`. Either may be missing: no limit on that side.
    std::optional<std::int64_t> start;
    std::optional<std::int64_t> end;
    std::vector<std::string> bands;       // band_key names; empty: every band
    std::int64_t tolerance_minutes = 10;  // how far two logs' times of one QSO may differ
    std::size_t min_logs = 1;  // the stations that must log a station without a log to credit it
    // The fields that cost the QSO of the station that copied them wrongly.
    bool serial_costs = true;
    bool report_costs = true;
    bool locator_costs = true;
    PointsRule points = PointsRule::distance;  // how a QSO's points are counted
    // Each band's multiplier of its points (band_key, multiplier); a band not named counts once.
    std::vector<std::pair<std::string, std::uint32_t>> multipliers;
    // The category of each "PSect=" value (upper-cased, trimmed), for the results; empty: one
    // category per band. A section not named is a category of its own.
    std::vector<std::pair<std::string, std::string>> categories;

    [[nodiscard]] std::uint32_t multiplier_of(std::string_view band) const;
    // The category of a log's "PSect=" value; "" for every log when no categories are named.
    [[nodiscard]] std::string category_of(std::string_view section) const;
};

// A rules file that cannot be taken: the 1-based line it went wrong on (0 when it is no single
// line's fault) and why.
struct RulesError {
    std::uint32_t line = 0;
    std::string message;
};

// Reads a rules file's TOML text. Keys left out keep their defaults; an unknown key, a value of
// the wrong type, a band that is no band, an end before the start, a tolerance below 0, a
// points rule of no name or a multiplier below 1 is an error, never a guess.
[[nodiscard]] std::variant<ContestRules, RulesError> parse_rules(std::string_view toml);
