#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "check/checked_logs.h"
#include "check/rules.h"
#include "index/contest_index.h"
#include "index/qso_values.h"

// The committee's check: every QSO of every log handed in, confirmed or rejected against the logs
// of the stations it names, with its evidence. Verdicts are data; the tools word them.

enum class Verdict : std::uint8_t {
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
    unreadable,           // a record too short, or whose date or time is no date or time
};

inline constexpr std::size_t kVerdictKinds = 12;

// The name the check's outputs give a verdict: "confirmed", "wrong_serial", ...
[[nodiscard]] std::string_view verdict_name(Verdict verdict);

// Whose clock a time_off lays the blame on.
enum class ClockBlame : std::uint8_t {
    unclear,  // neither log's order of serials tells
    own,      // this log's clock is off around the QSO
    other,    // the other log's clock is off there: this side keeps the QSO (confirmed)
};

// One QSO judged, and why.
struct QsoVerdict {
    Verdict verdict = Verdict::confirmed;
    bool credited = false;
    ClockBlame clock = ClockBlame::unclear;
    // The other log's record that confirms or betrays it, and that record's line; `file` is
    // kNoRecord when there is none. not_in_log: the other log, its `record` kNoRecord.
    RecordRef evidence;
    std::uint32_t evidence_line = 0;
    // time_off, or confirmed with the other's clock off: this record's time less the other's.
    std::int32_t offset_minutes = 0;
    // busted_call: the station really worked; no_log: the stations that logged the worked call on
    // the band.
    std::string_view station;
    std::uint32_t logs = 0;
    // wrong_*: what the other station sent, or (no log) what the others logged for it.
    std::string_view expected;
    // confirmed: the other log's call for this station, when it busted it.
    std::string_view logged_as;
    std::uint32_t first_record = 0;  // duplicate: this log's record of the first QSO
};

// Every verdict of one log, by record in file order.
struct LogVerdicts {
    std::vector<QsoVerdict> verdicts;
    std::size_t credited = 0;
};

// What the check learns of the whole contest before any one log is judged: who logged whom, how
// far each log's clock is off along its serials, and the logs rebuilt for stations without one.
class ContestCheck {
public:
    // Checks the logs of `index` by `rules`, with `threads` workers side by side.
    ContestCheck(const ContestIndex& index, const ContestRules& rules, unsigned threads = 1);
    ~ContestCheck();
    ContestCheck(const ContestCheck&) = delete;
    ContestCheck& operator=(const ContestCheck&) = delete;

    // The logs checked, by file name, and what in the folder could not count.
    [[nodiscard]] const CheckedLogs& logs() const;

    // Every verdict of log `log` (an index into logs().logs). Logs may be judged side by side.
    [[nodiscard]] LogVerdicts judge(std::size_t log) const;

    // The values read from record `record` of log `log`.
    [[nodiscard]] const QsoValues& values(std::size_t log, std::size_t record) const;
    // The text of a worked call's number (QsoValues::worked).
    [[nodiscard]] std::string_view call_text(std::uint32_t number) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};
