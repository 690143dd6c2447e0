/*
 * Tests audit_log, and qso_minutes, by building a rebuilt log in memory with LogFixture, auditing
 * it and checking the findings of one kind or the summary counts. qso and steady chain, and each
 * record adds one entry to records, locators and origins alike; near_misses and duplicates are set
 * directly before audit(), which audits the fixture's current contents on each call. An origin's
 * file cycles through the six file names and its line is 10 plus the record count, so tests can
 * name the file and line a finding should carry. of_kind keeps the findings of one kind in the
 * audit's order.
 */
#include "audit/audit.h"
#include "logformat/qso_time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A rebuilt log in memory: each QSO as the missing station's record, with where it came from.
struct LogFixture {
    // records, locators and origins stay the same length, since qso pushes one entry onto each.
    std::vector<QsoRecord> records;
    std::vector<std::string> locators;
    std::vector<RecordOrigin> origins;
    std::vector<NearMiss> near_misses;
    std::vector<DuplicateLog> duplicates;
    // Six names, indexed by RecordOrigin::file and NearMiss origins.
    std::vector<std::string> files = {"a.edi", "b.edi", "c.edi", "d.edi", "e.edi", "f.edi"};
    // Stations that handed in their own log: a near miss logging one of these calls, even with
    // "/P", is a station worked and not a busted call.
    std::vector<std::string> stations_with_logs = {"DL1XYZ", "ON4BBB", "PA1ABD"};

    // A QSO the missing station numbered `serial`, at `when` ("YYMMDD HHMM") by `station`'s clock.
    LogFixture& qso(std::string_view serial, std::string_view when, std::string_view station,
                    std::string_view locator = "JO22KD") {
        // when is split at fixed places: "260502 1400" gives date "260502" and time "1400", the
        // space at index 6 skipped.
        QsoFields fields{};
        fields[qso_field::kDate] = when.substr(0, 6);
        fields[qso_field::kTime] = when.substr(7);
        fields[qso_field::kCall] = station;
        fields[qso_field::kSentNumber] = serial;
        records.emplace_back(fields);
        locators.emplace_back(locator);
        origins.push_back({.file = static_cast<std::uint32_t>(records.size() % files.size()),
                           .line = static_cast<std::uint32_t>(10 + records.size())});
        return *this;
    }

    // A run of QSOs numbered `first` to `last`, five minutes apart from `start`, by stations S1...
    LogFixture& steady(int first, int last, int start_minute = 14 * 60) {
        for (int serial = first; serial <= last; ++serial) {
            // steady(1, 20) puts serial 20 at 840 + 19 * 5 = 935 minutes, "1535", the last_qso the
            // first test expects.
            const int minute = start_minute + (serial - first) * 5;
            // Pads to two digits: 9 becomes "09", 14 stays "14".
            const auto two_digits = [](int value) {
                return std::string(1, static_cast<char>('0' + value / 10)) +
                       static_cast<char>('0' + value % 10);
            };
            // Each QSO goes to a station of its own ("S7" for serial 7), so a steady run repeats
            // no station and no serial.
            qso(std::to_string(serial),
                "260502 " + two_digits(minute / 60) + two_digits(minute % 60),
                "S" + std::to_string(serial));
        }
        return *this;
    }

    LogAudit audit() const {
        // The header locator equals qso's default locator, so records left at the default give no
        // locator finding.
        return audit_log({.records = records,
                          .logged_locators = locators,
                          .origins = origins,
                          .near_misses = near_misses,
                          .duplicates = duplicates,
                          .file_names = files,
                          .stations_with_logs = stations_with_logs,
                          .header_locator = "JO22KD"});
    }
};

std::vector<Finding> of_kind(const LogAudit& audit, FindingKind kind) {
    std::vector<Finding> found;
    std::copy_if(audit.findings.begin(), audit.findings.end(), std::back_inserter(found),
                 [kind](const Finding& f) { return f.kind == kind; });
    return found;
}

}  // namespace

// Twenty QSOs with twenty distinct stations give twenty confirming logs and a coverage finding
// with no gaps.
TEST(Audit, ACleanLogGivesNoFindingButItsCoverage) {
    LogFixture log;
    log.steady(1, 20);
    const LogAudit audit = log.audit();
    ASSERT_EQ(audit.findings.size(), 1U);
    EXPECT_EQ(audit.findings[0].kind, FindingKind::coverage);
    EXPECT_EQ(audit.findings[0].serial, 20U);
    EXPECT_EQ(audit.findings[0].found, 20U);
    EXPECT_TRUE(audit.findings[0].missing.empty());
    EXPECT_EQ(audit.summary.qsos, 20U);
    EXPECT_EQ(audit.summary.at_least, 20U);
    EXPECT_EQ(audit.summary.confirming_logs, 20U);
    EXPECT_EQ(audit.summary.first_qso, "260502 1400");
    EXPECT_EQ(audit.summary.last_qso, "260502 1535");
}

TEST(Audit, CoverageGivesTheMissingSerialsAsRanges) {
    LogFixture log;
    // Leading zeros are read away: "002", "005", "0006" and "9" are serials 2, 5, 6 and 9, so 1,
    // 3, 4, 7 and 8 are missing, five serials in three ranges, and the highest, 9, is the least
    // count of QSOs.
    log.qso("002", "260502 1400", "A").qso("005", "260502 1410", "B");
    log.qso("0006", "260502 1420", "C").qso("9", "260502 1430", "D").qso("X", "260502 1440", "E");
    const LogAudit audit = log.audit();
    const Finding& coverage = audit.findings.front();
    EXPECT_EQ(coverage.serial, 9U);
    EXPECT_EQ(coverage.found, 4U);  // "X" is no serial
    EXPECT_EQ(coverage.missing, (std::vector<SerialRange>{{1, 1}, {3, 4}, {7, 8}}));
    EXPECT_EQ(audit.summary.missing_serials, 5U);
    EXPECT_EQ(audit.summary.at_least, 9U);
}

TEST(Audit, RepeatedSerialNeedsTwoStations) {
    LogFixture log;
    log.steady(1, 6);
    log.qso("3", "260502 1412", "DL1XYZ");  // S3 and DL1XYZ both claim serial 3
    log.qso("5", "260502 1421", "S5");      // one station's QSO logged twice repeats nothing
    const LogAudit audit = log.audit();
    // Each record claiming serial 3 gets a finding of its own, but the summary counts the serial
    // once.
    const std::vector<Finding> repeated = of_kind(audit, FindingKind::repeated_serial);
    ASSERT_EQ(repeated.size(), 2U);
    EXPECT_EQ(repeated[0].serial, 3U);
    EXPECT_EQ(repeated[0].worked, "S3");
    EXPECT_EQ(repeated[0].others, std::vector<std::string>{"DL1XYZ"});
    EXPECT_EQ(repeated[1].worked, "DL1XYZ");
    // The DL1XYZ record is the seventh pushed, so its origin is origins[6].
    EXPECT_EQ(repeated[1].file, log.files[log.origins[6].file]);
    EXPECT_EQ(repeated[1].line, log.origins[6].line);
    EXPECT_EQ(audit.summary.repeated_serials, 1U);
}

TEST(Audit, OutOfOrderFlagsOnlyTheRecordThatDoesNotFit) {
    struct Case {
        std::string_view name;
        std::string_view when;  // of serial 10, between 1440 (serial 9) and 1450 (serial 11)
        std::int64_t offset;
        bool whole_hours;
    };
    // Serial 10 should fall near 1445, between serial 9 at 1440 and serial 11 at 1450. "1247" is
    // 118 minutes early yet is expected as -120 with whole hours, so a difference a few minutes
    // from whole hours counts as whole hours; "1522" is 37 minutes late and stays as it is; the
    // next day's date gives 1440.
    const Case cases[] = {
        {.name = "clock an hour fast", .when = "260502 1545", .offset = 60, .whole_hours = true},
        {.name = "clock two hours slow",
         .when = "260502 1247",
         .offset = -120,
         .whole_hours = true},
        {.name = "wrong date", .when = "260503 1445", .offset = 1440, .whole_hours = true},
        {.name = "wrong serial or time", .when = "260502 1522", .offset = 37, .whole_hours = false},
        {.name = "a time that fits", .when = "", .offset = 0, .whole_hours = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogFixture log;
        log.steady(1, 9, 14 * 60);
        log.qso("10", c.when.empty() ? "260502 1445" : c.when, "WRONG");
        log.steady(11, 20, 14 * 60 + 50);
        const std::vector<Finding> off = of_kind(log.audit(), FindingKind::out_of_order);
        if (c.when.empty()) {
            EXPECT_TRUE(off.empty());
            continue;
        }
        ASSERT_EQ(off.size(), 1U);
        EXPECT_EQ(off[0].worked, "WRONG");
        EXPECT_EQ(off[0].serial, 10U);
        EXPECT_EQ(off[0].offset_minutes, c.offset);
        EXPECT_EQ(off[0].whole_hours, c.whole_hours);
    }
}

TEST(Audit, TimesAcrossMidnightAndSmallClockDifferencesAreInOrder) {
    LogFixture log;
    // Serial 3 is on the next day at 0004; counting the date keeps it after serial 2 at 2358.
    log.qso("1", "260502 2345", "A").qso("2", "260502 2358", "B").qso("3", "260503 0004", "C");
    log.qso("4", "260502 2359", "D");  // five minutes behind its neighbour: clocks differ a little
    log.qso("5", "260503 0020", "E").qso("6", "260503 0031", "F");
    EXPECT_TRUE(of_kind(log.audit(), FindingKind::out_of_order).empty());
}

TEST(Audit, QsoMinutesCountTheDaysAcrossMonthsYearsAndLeapDays) {
    struct Case {
        std::string_view earlier;
        std::string_view later;
        std::int64_t days;
    };
    // Years are read as 20yy: 2000 is a leap year, so 000101 to 010101 is 366 days, and 2000-01-01
    // to 2099-12-31 spans 25 leap days, 36524 days; 250630 to 260701 crosses no 29 February and
    // gives 365 + 1.
    for (const Case& c : std::vector<Case>{{"000101", "010101", 366},
                                           {"240228", "240301", 2},
                                           {"230228", "230301", 1},
                                           {"241231", "250101", 1},
                                           {"000101", "991231", 36524},
                                           {"250630", "260701", 366}}) {
        SCOPED_TRACE(std::string(c.earlier) + " " + std::string(c.later));
        const auto earlier = qso_minutes(c.earlier, "2359");
        const auto later = qso_minutes(c.later, "2359");
        ASSERT_TRUE(earlier && later);
        EXPECT_EQ(*later - *earlier, c.days * 24 * 60);
    }
    // The count starts at 00:00 on 000101, so one minute later is 1; 29 February 2023 is no date
    // and gives no value.
    EXPECT_EQ(qso_minutes("000101", "0001"), 1);
    EXPECT_EQ(qso_minutes("230229", "1200"), std::nullopt);
}

TEST(Audit, FirstRecordOffByAnHourIsJudgedByTheRecordsAfterIt) {
    LogFixture log;
    // Serial 2 is at 1400, so serial 1 belongs just before it; at 1502 it is an hour fast, and the
    // summary counts one record whose clock is off by one hour.
    log.qso("1", "260502 1502", "EARLY");
    log.steady(2, 12);
    const std::vector<Finding> off = of_kind(log.audit(), FindingKind::out_of_order);
    ASSERT_EQ(off.size(), 1U);
    EXPECT_EQ(off[0].worked, "EARLY");
    EXPECT_EQ(off[0].offset_minutes, 60);
    EXPECT_EQ(log.audit().summary.clocks_off, (std::map<std::int64_t, std::size_t>{{1, 1}}));
}

TEST(Audit, BustedCallCandidatesCarryAMissingSerialAndNoLogOfTheirOwn) {
    LogFixture log;
    // Both runs start at 14:00, so serial 6 is at 1400 as well.
    log.steady(1, 3).steady(6, 8);  // 4 and 5 are missing
    const auto near = [](std::string_view call, std::string_view serial, std::uint32_t line) {
        // File 2 is "c.edi", the file the first candidate is expected to name.
        return NearMiss{.origin = {.file = 2, .line = line},
                        .logged_call = std::string(call),
                        .station = "OK1AA",
                        .date = "260502",
                        .time = "1417",
                        .received_serial = std::string(serial),
                        .locator = "JO22KD",
                        .band = "144 MHZ"};
    };
    // Only the calls carrying a missing serial, 4 or 5, from a station with no log of its own
    // remain: PA1ABX and PA1BAC/P, in that order.
    log.near_misses = {
        near("PA1ABX", "004", 7),    // a candidate
        near("PA1ABD/P", "005", 8),  // PA1ABD handed in its own log: a station, not a bust
        near("PA1AXC", "002", 9),    // serial 2 is in the log: some other QSO
        near("PA1BAC/P", "005", 10),
    };
    const std::vector<Finding> busted = of_kind(log.audit(), FindingKind::busted_call);
    ASSERT_EQ(busted.size(), 2U);
    EXPECT_EQ(busted[0].serial, 4U);
    EXPECT_EQ(busted[0].logged, "PA1ABX");
    EXPECT_EQ(busted[0].worked, "OK1AA");
    EXPECT_EQ(busted[0].file, "c.edi");
    EXPECT_EQ(busted[0].line, 7U);
    EXPECT_EQ(busted[0].time, "260502 1417");
    EXPECT_EQ(busted[1].logged, "PA1BAC/P");
}

TEST(Audit, NamesOtherLocatorsAndTheLogsHandedInTwiceThatFedIt) {
    LogFixture log;
    // C's empty locator gives no locator finding, so only B's "JO22KC" is found.
    log.qso("1", "260502 1400", "A").qso("2", "260502 1405", "B", "JO22KC");
    log.qso("3", "260502 1410", "C", "");
    // File 1 fed the log (origins cycle through the files); files 4 and 5 did not.
    log.duplicates = {{.file = 3, .copy_of = 1, .station = "B", .identical = true},
                      {.file = 5, .copy_of = 4, .station = "X", .identical = false}};
    const LogAudit audit = log.audit();
    const std::vector<Finding> locators = of_kind(audit, FindingKind::locator);
    ASSERT_EQ(locators.size(), 1U);
    EXPECT_EQ(locators[0].worked, "B");
    EXPECT_EQ(locators[0].logged, "JO22KC");
    const std::vector<Finding> duplicates = of_kind(audit, FindingKind::duplicate_log);
    ASSERT_EQ(duplicates.size(), 1U);
    // A duplicate finding names the copy as its file and the log it copies as logged.
    EXPECT_EQ(duplicates[0].file, "d.edi");
    EXPECT_EQ(duplicates[0].logged, "b.edi");
    EXPECT_EQ(duplicates[0].worked, "B");
    EXPECT_EQ(audit.summary.locator_typos, 1U);  // one station, one sub-square off
    EXPECT_EQ(audit.summary.duplicate_logs, 1U);
}

TEST(Audit, BustedCallNeedsTheLocatorOrATimeThatFits) {
    // Serials 4 and 5 are missing; 3 was sent at 14:10 and 6 at 14:25.
    struct Case {
        std::string_view name;
        std::string_view locator;
        std::string_view time;
        std::string_view second_logger;  // another station that logged the same call alike
        bool candidate;
    };
    // Serials 3 and 6 are at 1410 and 1425. The locator is matched ignoring case and a trailing
    // space, since "jo22kd " is a candidate reported as "JO22KD"; without a locator the finding
    // carries the known serials on either side of the missing 4.
    const Case cases[] = {
        {"the missing station's locator", "jo22kd ", "1417", "", true},
        {"a locator one sub-square off", "JO22KC", "1417", "", false},
        {"no locator, a time between serials 3 and 6", "", "1431", "", true},
        {"no locator, a time long after serial 6", "", "1620", "", false},
        {"a neighbour in the same square that two stations logged", "JO22KD", "1417", "OK2BB",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogFixture log;
        log.steady(1, 3).steady(6, 8, 14 * 60 + 25);
        // The empty second logger is skipped, so only the last case adds a second station logging
        // PA1ABX alike, and that clears the candidate.
        for (const std::string_view station : {std::string_view("OK1AA"), c.second_logger}) {
            if (!station.empty()) {
                log.near_misses.push_back({.origin = {.file = 2, .line = 7},
                                           .logged_call = "PA1ABX",
                                           .station = std::string(station),
                                           .date = "260502",
                                           .time = std::string(c.time),
                                           .received_serial = "004",
                                           .locator = std::string(c.locator),
                                           .band = "144 MHZ"});
            }
        }
        const std::vector<Finding> busted = of_kind(log.audit(), FindingKind::busted_call);
        ASSERT_EQ(busted.size(), c.candidate ? 1U : 0U);
        if (!c.candidate) {
            continue;
        }
        if (c.locator.empty()) {
            EXPECT_EQ(busted[0].around, (SerialRange{.first = 3, .last = 6}));
        } else {
            EXPECT_EQ(busted[0].locator, "JO22KD");
        }
    }
}

TEST(Audit, SerialsThatCannotBeReadOrDoNotFitAreNamedAndLeftOutOfCoverage) {
    struct Case {
        std::string_view name;
        std::string_view serial;
        std::string_view when;
        FindingKind kind;
    };
    // Serials 1 to 20 were sent five minutes apart from 14:00 to 15:35.
    const Case cases[] = {
        {"a digit added, at serial 5's time", "905", "260502 1420",
         FindingKind::serial_does_not_fit},
        {"a digit added to the last serial, its time fitting", "210", "260502 1540",
         FindingKind::serial_does_not_fit},
        {"an empty serial", "", "260502 1420", FindingKind::unreadable_serial},
        {"a serial that is no number", "2O", "260502 1420", FindingKind::unreadable_serial},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogFixture log;
        log.steady(1, 20);
        log.qso(c.serial, c.when, "TYPO");
        const LogAudit audit = log.audit();
        const std::vector<Finding> found = of_kind(audit, c.kind);
        ASSERT_EQ(found.size(), 1U);
        EXPECT_EQ(found[0].worked, "TYPO");
        // A serial that does not fit is not also judged as out of order.
        EXPECT_TRUE(of_kind(audit, FindingKind::out_of_order).empty());
        const Finding& coverage = audit.findings.front();
        EXPECT_EQ(coverage.serial, 20U);
        EXPECT_TRUE(coverage.missing.empty());
        EXPECT_EQ(coverage.found, 20U);
        EXPECT_EQ(audit.summary.at_least, 21U);  // the QSO is there, whatever its serial
        if (c.kind == FindingKind::unreadable_serial) {
            EXPECT_EQ(found[0].logged, c.serial);
            EXPECT_EQ(audit.summary.unreadable_serials, 1U);
        } else {
            EXPECT_EQ(coverage.left_out, 1U);
            EXPECT_EQ(audit.summary.serials_not_fitting, 1U);
        }
    }
}

TEST(Audit, OtherLocatorsAreEvidenceOnlyBeyondTheSquareOrLoggedAlike) {
    LogFixture log;
    // JO22KC is one sub-square off JO22KD and counts as a typo; JO21KD is in another square;
    // JO22LD, logged by two stations, is no typo because they logged it alike.
    log.qso("1", "260502 1400", "A").qso("2", "260502 1405", "B", "JO22KC");  // a typo
    log.qso("3", "260502 1410", "C", "JO21KD");                               // another square
    log.qso("4", "260502 1415", "D", "JO22LD").qso("5", "260502 1420", "E", "JO22LD");  // alike
    const LogAudit audit = log.audit();
    const std::vector<Finding> locators = of_kind(audit, FindingKind::locator);
    ASSERT_EQ(locators.size(), 4U);
    EXPECT_TRUE(is_locator_typo(locators[0]));
    EXPECT_TRUE(locators[1].other_square);
    // locators[2] is D's record, and E logged the same locator, so two logged it alike.
    EXPECT_EQ(locators[2].logged_alike, 2U);
    EXPECT_FALSE(is_locator_typo(locators[2]));
    EXPECT_EQ(audit.summary.other_locators, 3U);
    EXPECT_EQ(audit.summary.locator_typos, 1U);
}
