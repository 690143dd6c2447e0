/*
 * Tests parse_rules, which reads contest rules from TOML text and returns either ContestRules or a
 * RulesError holding a line and a message. The good-file cases compare every member through
 * expect_rules against a Want whose unset members fall back to ContestRules' defaults. The
 * bad-file cases check the reported line and a piece of the message. A last test covers the
 * scoring rules and the lookups multiplier_of and category_of.
 */
#include "check/rules.h"

#include <gtest/gtest.h>

namespace {

// Minutes since 2000-01-01 00:00 UTC, worked out by hand from the calendar.
constexpr std::int64_t k20260502At1400 = 13850760;
// Nine hours after k20260502At1400: 13850760 + 540. The start value itself is 9618 whole days,
// from 26 years with 7 leap days plus 120 days to May 1 plus one day, times 1440, plus 840 minutes
// for 14:00.
constexpr std::int64_t k20260502At2300 = 13851300;
// One day, 1440 minutes, after k20260502At1400.
constexpr std::int64_t k20260503At1400 = 13852200;
// 60 days times 1440 minutes.
constexpr std::int64_t k20000301At0000 = 86400;  // 2000 is a leap year: 31 + 29 days
// 100 years with 25 leap days make 36525 days, or 52596000 minutes; one less is the last minute of
// 2099.
constexpr std::int64_t k20991231At2359 = 52595999;

// The rules a good file must give; what a row leaves out is ContestRules' default.
struct Want {
    std::string name{};
    std::optional<std::int64_t> start{};
    std::optional<std::int64_t> end{};
    std::vector<std::string> bands{};
    // Members that a case leaves out take ContestRules' own defaults, so a case only names what
    // its file changes.
    std::int64_t tolerance_minutes = ContestRules{}.tolerance_minutes;
    std::size_t min_logs = ContestRules{}.min_logs;
    bool serial_costs = ContestRules{}.serial_costs;
    bool report_costs = ContestRules{}.report_costs;
    bool locator_costs = ContestRules{}.locator_costs;
};

// Each member is compared on its own, so a failure names the one that differs.
void expect_rules(const ContestRules& got, const Want& want) {
    EXPECT_EQ(got.name, want.name);
    EXPECT_EQ(got.start, want.start);
    EXPECT_EQ(got.end, want.end);
    EXPECT_EQ(got.bands, want.bands);
    EXPECT_EQ(got.tolerance_minutes, want.tolerance_minutes);
    EXPECT_EQ(got.min_logs, want.min_logs);
    EXPECT_EQ(got.serial_costs, want.serial_costs);
    EXPECT_EQ(got.report_costs, want.report_costs);
    EXPECT_EQ(got.locator_costs, want.locator_costs);
}

}  // namespace

// Every file here must parse; on a RulesError, the case reports its line and message and the loop
// goes on to the next case.
TEST(ParseRules, TakesWhatTheFileSaysAndDefaultsTheRest) {
    struct Case {
        std::string_view label, toml;
        Want want;
    };
    // Offsets are subtracted: 16:00+02:00 and 09:30-04:30 both give 14:00 UTC, and 01:00+02:00 on
    // the 3rd gives 23:00 on the 2nd. Band names given in MHz, as a wavelength or as a frequency
    // inside a band all become one form, duplicates are dropped, and first-seen order is kept.
    // Listing all three costs gives the defaults, so all three are on by default.
    const Case cases[] = {
        {.label = "empty file", .toml = "", .want = {}},
        {.label = "comments only", .toml = "# no rules this time\n\n", .want = {}},
        {.label = "full file",
         .toml = "name = \"Spring VHF-UHF Contest\"\n"
                 "start = 2026-05-02T14:00:00Z   # the period in UTC\n"
                 "end = 2026-05-03T14:00:00Z\n"
                 "bands = [\"144 MHz\", \"432\", \"23cm\"]\n"
                 "time_tolerance = 10\n"
                 "min_logs = 1\n"
                 "costs = [\"serial\", \"report\", \"locator\"]\n",
         .want = {.name = "Spring VHF-UHF Contest",
                  .start = k20260502At1400,
                  .end = k20260503At1400,
                  .bands = {"144", "432", "1296"},
                  .tolerance_minutes = 10,
                  .min_logs = 1}},
        {.label = "CRLF line ends",
         .toml = "name = \"Spring\"\r\nmin_logs = 2\r\n",
         .want = {.name = "Spring", .min_logs = 2}},
        {.label = "offset east of UTC",
         .toml = "start = 2026-05-02T16:00:00+02:00",
         .want = {.start = k20260502At1400}},
        {.label = "offset west of UTC, half hours",
         .toml = "start = 2026-05-02T09:30:00-04:30",
         .want = {.start = k20260502At1400}},
        {.label = "offset takes the time back over midnight",
         .toml = "end = 2026-05-03T01:00:00+02:00",
         .want = {.end = k20260502At2300}},
        {.label = "no offset is UTC",
         .toml = "start = 2026-05-02T14:00:00\nend = 2026-05-02 23:00:00",
         .want = {.start = k20260502At1400, .end = k20260502At2300}},
        {.label = "first and last minutes of the clock",
         .toml = "start = 2000-01-01T01:00:00+01:00\nend = 2099-12-31T23:59:00Z",
         .want = {.start = 0, .end = k20991231At2359}},
        {.label = "after a leap day",
         .toml = "start = 2000-03-01T00:00:00Z",
         .want = {.start = k20000301At0000}},
        {.label = "one band written three ways, kept once",
         .toml = "bands = [\"2M\", \"145 MHz\", \"70cm\", \"144\"]",
         .want = {.bands = {"144", "432"}}},
        {.label = "no bands: every band", .toml = "bands = []", .want = {}},
        {.label = "no costs",
         .toml = "costs = []",
         .want = {.serial_costs = false, .report_costs = false, .locator_costs = false}},
        {.label = "one cost",
         .toml = "costs = [\"locator\", \"locator\"]",
         .want = {.serial_costs = false, .report_costs = false, .locator_costs = true}},
        {.label = "no tolerance, many logs",
         .toml = "time_tolerance = 0\nmin_logs = 3",
         .want = {.tolerance_minutes = 0, .min_logs = 3}},
        {.label = "empty name", .toml = "name = \"\"", .want = {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto result = parse_rules(c.toml);
        if (const auto* error = std::get_if<RulesError>(&result)) {
            ADD_FAILURE() << "line " << error->line << ": " << error->message;
            continue;
        }
        expect_rules(std::get<ContestRules>(result), c.want);
    }
}

// Each case names the line the error must point to and a piece of text its message must contain.
// An empty piece only requires a message that is not empty.
TEST(ParseRules, NamesTheLineAndTheFaultOfABadFile) {
    struct Case {
        std::string_view toml;
        std::uint32_t line;
        std::string_view word;
    };
    const Case cases[] = {
        // Not TOML at all: toml++'s own words and line.
        {.toml = "name = \"Spring\"\nmin_logs = = 2\n", .line = 2, .word = ""},
        {.toml = "min_logs = 1\nmin_logs = 2\n", .line = 2, .word = "min_logs"},
        {.toml = "name = \"Spring\nmin_logs = 2\n", .line = 1, .word = ""},
        {.toml = "start = 2026-02-30T14:00:00Z\n", .line = 1, .word = ""},
        // A key of no rule, wherever it stands.
        {.toml = "name = \"Spring\"\ntolerance = 10\n",
         .line = 2,
         .word = "unknown key 'tolerance'"},
        {.toml = "\n[rules]\nname = \"Spring\"\n", .line = 2, .word = "unknown key 'rules'"},
        {.toml = "rules.name = \"Spring\"\n", .line = 1, .word = "unknown key 'rules'"},
        // Of two faults, the first in the file, though the table sorts its keys by name.
        {.toml = "zulu = 1\nalpha = 2\n", .line = 1, .word = "'zulu'"},
        {.toml = "min_logs = 0\nbands = [\"5M\"]\n", .line = 1, .word = "min_logs"},
        // Values of the wrong type say what is wanted.
        {.toml = "name = 5\n", .line = 1, .word = "'name' must be text"},
        {.toml = "time_tolerance = \"10\"\n", .line = 1, .word = "whole number of minutes"},
        {.toml = "time_tolerance = 10.5\n", .line = 1, .word = "whole number of minutes"},
        {.toml = "min_logs = true\n", .line = 1, .word = "whole number of logs"},
        {.toml = "bands = \"144\"\n", .line = 1, .word = "'bands' must be a list"},
        {.toml = "bands.low = [\"144\"]\n", .line = 1, .word = "not a table"},
        {.toml = "bands = [144, 432]\n", .line = 1, .word = "in quotes"},
        {.toml = "costs = \"serial\"\n", .line = 1, .word = "'costs' must be a list"},
        {.toml = "start = \"2026-05-02T14:00:00Z\"\n", .line = 1, .word = "date and time"},
        {.toml = "start = 14:00:00\n", .line = 1, .word = "not a time of day"},
        {.toml = "end = 2026-05-03\n", .line = 1, .word = "no time of day"},
        // Values of the right type that no contest can have.
        {.toml = "bands = [\"144\", \"145 kHz\"]\n", .line = 1, .word = "'145 kHz' is no band"},
        {.toml = "bands = [\n  \"144\",\n  \"5M\",\n]\n", .line = 3, .word = "'5M' is no band"},
        {.toml = "bands = [\"\"]\n", .line = 1, .word = "is no band"},
        {.toml = "time_tolerance = -1\n", .line = 1, .word = "0 or more"},
        {.toml = "min_logs = 0\n", .line = 1, .word = "'min_logs' must be 1 or more"},
        {.toml = "costs = [\"serial\", \"qth\"]\n", .line = 1, .word = "'qth'"},
        {.toml = "costs = [\"Serial\"]\n", .line = 1, .word = "'Serial'"},
        {.toml = "start = 2026-05-02T14:00:30Z\n", .line = 1, .word = "whole minute"},
        {.toml = "start = 1999-12-31T23:59:00Z\n", .line = 1, .word = "2000 to 2099"},
        {.toml = "end = 2100-01-01T00:00:00Z\n", .line = 1, .word = "2000 to 2099"},
        {.toml = "start = 2000-01-01T00:30:00+01:00\n", .line = 1, .word = "2000 to 2099"},
        {.toml = "end = 2099-12-31T23:30:00-01:00\n", .line = 1, .word = "2000 to 2099"},
        // The period, on the line of its end.
        {.toml = "start = 2026-05-02T14:00:00Z\nend = 2026-05-02T14:00:00Z\n",
         .line = 2,
         .word = "end must come after start"},
        {.toml = "end = 2026-05-02T14:00:00Z\nstart = 2026-05-03T14:00:00Z\n",
         .line = 1,
         .word = "end must come after start"},
        {.toml = "start = 2026-05-02T14:00:00Z\nend = 2026-05-02T15:00:00+02:00\n",
         .line = 2,
         .word = "end must come after start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toml);
        const auto result = parse_rules(c.toml);
        const auto* error = std::get_if<RulesError>(&result);
        if (error == nullptr) {
            ADD_FAILURE() << "taken as good rules";
            continue;
        }
        EXPECT_EQ(error->line, c.line);
        EXPECT_FALSE(error->message.empty());
        EXPECT_NE(error->message.find(c.word), std::string::npos) << error->message;
    }
}

// Section keys match regardless of case and surrounding blanks, so " Single " finds "single" and
// "multi" finds MULTI. Multipliers are keyed by the normalized band, so "432 MHz" and "23cm"
// answer for "432" and "1296", and a band not listed gets 1.
TEST(ParseRules, TakesHowTheContestScores) {
    const auto result = parse_rules(
        "points = \"squares\"\n"
        "[multipliers]\n\"432 MHz\" = 2\n\"23cm\" = 3\n"
        "[categories]\n\"single\" = \"Single operator\"\nMULTI = \"Multi operator\"\n");
    ASSERT_TRUE(std::holds_alternative<ContestRules>(result));
    const ContestRules& rules = std::get<ContestRules>(result);
    EXPECT_EQ(rules.points, PointsRule::squares);
    EXPECT_EQ(rules.multiplier_of("432"), 2U);
    EXPECT_EQ(rules.multiplier_of("1296"), 3U);
    EXPECT_EQ(rules.multiplier_of("144"), 1U);
    EXPECT_EQ(rules.category_of(" Single "), "Single operator");
    EXPECT_EQ(rules.category_of("multi"), "Multi operator");
    EXPECT_EQ(rules.category_of("SWL"), "SWL");  // a section not named stands for itself

    // By default, points by distance and one category per band.
    const ContestRules defaults;
    EXPECT_EQ(defaults.points, PointsRule::distance);
    // With no categories table, a section gets an empty category, unlike the table above, where an
    // unlisted section stands for itself.
    EXPECT_EQ(defaults.category_of("SINGLE"), "");

    struct Case {
        std::string_view toml, word;
    };
    // These cases check only the message, not the line.
    const Case wrong[] = {
        {.toml = "points = \"km\"\n", .word = "'km' is not"},
        {.toml = "points = 1\n", .word = "'points' must be"},
        {.toml = "[multipliers]\n\"5 m\" = 2\n", .word = "'5 m' is no band"},
        {.toml = "[multipliers]\n\"432\" = 0\n", .word = "1 or more"},
        {.toml = "multipliers = 2\n", .word = "a table of bands"},
        {.toml = "[categories]\nSO = 1\n", .word = "a table of sections"},
    };
    for (const Case& c : wrong) {
        SCOPED_TRACE(c.toml);
        const auto bad = parse_rules(c.toml);
        ASSERT_TRUE(std::holds_alternative<RulesError>(bad));
        const std::string& message = std::get<RulesError>(bad).message;
        EXPECT_NE(message.find(c.word), std::string::npos) << message;
    }
}
