#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check/contest_index.h"
#include "check/rules.h"

// The committee's check: every QSO of every log handed in, confirmed or rejected against the logs
// of the stations it names, with its evidence. Findings are data; the tools word them.

enum class Verdict {
    confirmed,            // the other log holds it, in time, as copied
    wrong_serial,         // the other log holds it, but the serial was copied wrongly
    wrong_report,         // ... the report
    wrong_locator,        // ... the locator; or, with no log, another than the others logged
    time_off,             // the other log holds it only outside the time tolerance
    busted_call,          // the worked call is one edit off the station really worked
    not_in_log,           // the other station's log of the band does not hold it
    duplicate,            // the same station worked again on the band: scores nothing
    no_log,               // the other station handed in no log of the band
    serial_does_not_fit,  // no log, and the serial does not fit the other's serials at its time
    outside_contest,      // outside the contest's period, or on a band it does not hold
    unreadable,           // a record whose date or time cannot be read
};

// The name the check's outputs give a verdict: "confirmed", "wrong_serial", ...
[[nodiscard]] std::string_view verdict_name(Verdict verdict);

// A record of a log: its log's index in ContestIndex::logs and its index in the log's records.
struct RecordRef {
    std::uint32_t log = 0;
    std::uint32_t record = 0;

    friend bool operator==(const RecordRef&, const RecordRef&) = default;
};

inline constexpr std::uint32_t kNoLog = std::numeric_limits<std::uint32_t>::max();

// One QSO judged, and why.
struct QsoVerdict {
    Verdict verdict = Verdict::confirmed;
    bool credited = false;
    // The other log's record that confirms or betrays it; `log` is kNoLog when there is none.
    RecordRef evidence{.log = kNoLog, .record = 0};
    // time_off: how far this record's time lies from the other's, in minutes; whose clock is off.
    std::int32_t offset_minutes = 0;
    bool own_clock = false;   // this log's clock is off around the QSO (its serial order says so)
    bool other_clock = false;  // the other log's clock is off there: this side keeps the QSO
    // busted_call: the station really worked. no_log: the stations that logged the worked call on
    // the band. wrong_*: what the other station sent, or (no log) what the others logged.
    std::string station;
    std::size_t logs = 0;
    std::string expected;
    // duplicate: the record of the first QSO with that station, in this log.
    std::uint32_t first_record = 0;
    // The other log's call as it wrote this station's: busted there, yet this QSO stands.
    std::string logged_as;
};

// Every verdict of one log, by record.
struct LogCheck {
    std::vector<QsoVerdict> verdicts;
    std::size_t credited = 0;
};

struct ContestCheck {
    std::vector<LogCheck> logs;  // by ContestIndex::logs
};

// Judges every QSO of every log of `index` by `rules`, with `threads` workers side by side.
[[nodiscard]] ContestCheck check_contest(const ContestIndex& index, const ContestRules& rules,
                                         unsigned threads = 1);
