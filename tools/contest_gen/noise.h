#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "random.h"

// The mistakes that real contest logs carry, each at a rate of its own. The defaults are those of
// a real VHF contest: about one QSO in a hundred has a busted call and one in a hundred a mistyped
// serial, a few logs have a clock an hour or two off for part of the contest.
struct NoiseRates {
    double neighbours = 0.08;      // stations next to which another station takes a call one letter
                                   // off theirs (neighbours, club calls)
    double busted_calls = 0.01;    // records whose worked call is one edit off; a fifth of them
                                   // without the locator, the rest with the true station's
    double clocks_off = 0.03;      // logs in which a stretch of records is 1 or 2 hours off
    double serial_typos = 0.01;    // records whose received serial has a digit added, dropped, or
                                   // two swapped
    double empty_serials = 0.003;  // records whose received serial field is empty
    double locator_typos = 0.005;  // records whose received locator is one sub-square letter off
    // Mistakes of whole QSOs, none by default, so that a contest with the defaults stays what it
    // was before they existed.
    double one_sided = 0;       // QSOs between two logs that only one side logged
    double report_typos = 0;    // records whose received report is another of the mode's
    double duplicates = 0;      // QSOs after which the pair works again later on the band
    double outside_period = 0;  // QSOs, each followed by one more made up to 30 minutes before
                                // the contest's start or after its end

    // A clean contest: every record as both stations made it.
    static NoiseRates none() { return {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}; }
};

enum class Fault {
    neighbour,
    busted_call,
    clock,
    serial_typo,
    empty_serial,
    locator_typo,
    one_sided,
    report_typo,
    duplicate,
    outside_period,
};

// The fault as the truth file names it: "busted_call", "serial_typo", ...
[[nodiscard]] std::string_view fault_name(Fault fault);

// One mistake planted, and what was meant. A QSO only one side logged is noted at the record
// that was written.
struct Truth {
    Fault fault = Fault::busted_call;
    std::string file_name;    // the log that holds the record; "" for a neighbour
    std::uint32_t line = 0;   // the record's 1-based line; 0 for a neighbour
    std::string station;      // the log's own call; for a neighbour, the station beside it
    std::string logged_call;  // the worked call as written; for a neighbour, its own call
    std::string true_call;    // the station actually worked; for a neighbour, its own call
    std::string detail;       // "070 as 970", "+60 min", "JO22KD as JO22KE", "no locator"
};

// The verdict a contest committee gives a record, knowing what really happened. Listed in the
// order they are tried: the first that applies is the record's.
enum class TrueVerdict {
    outside_contest,      // made before the contest's start or at or after its end
    duplicate,            // the later QSO of a pair that worked twice on the band
    busted_call,          // the worked call was written wrong
    not_in_log,           // the other station's log of the band lacks the QSO
    time_off,             // written in a stretch of the log whose clock is off
    wrong_serial,         // received serial changed; the other station hands in a log
    serial_does_not_fit,  // received serial changed; the other station hands in none
    wrong_report,         // received report changed
    wrong_locator,        // received locator changed
    no_log,               // right, as far as one can tell: the other station hands in no log
    confirmed,            // right, and the other station's log agrees
};

inline constexpr std::size_t kTrueVerdicts = 11;

// The verdict as the check names it: "not_in_log", "wrong_serial", ...
[[nodiscard]] std::string_view true_verdict_name(TrueVerdict verdict);

// The verdict of one record line of a generated log.
struct RecordTruth {
    std::string file_name;   // the log's file name
    std::uint32_t line = 0;  // 1-based line in it
    std::string station;     // the log's PCall
    std::string band;        // as the contest's options name it: "144", "432", ...
    std::string worked;      // the worked call as written
    TrueVerdict verdict = TrueVerdict::confirmed;
};

// What of a record the noise may change, as it is about to be written.
struct NoisyFields {
    int minute = 0;  // from the first contest day's 00:00
    std::string call;
    std::string received_serial;
    std::string locator;
    std::string received_report;
};

// A QSO made outside the contest's period: between the band's stations `first` and `second`, at
// `minute` from the contest's start (negative before it).
struct OutsideQso {
    std::size_t first = 0;
    std::size_t second = 0;
    int minute = 0;
};

// Plants the mistakes, with draws of its own, so that a contest without noise is the same, byte
// for byte, as one generated before there was any, and one with noise differs only by them.
class Noise {
public:
    Noise(const NoiseRates& rates, std::uint64_t seed);

    // Pairs of distinct station indices below `stations`, (station, neighbour), none in two pairs.
    [[nodiscard]] std::vector<std::pair<std::size_t, std::size_t>> neighbour_pairs(
        std::size_t stations);
    // A call one suffix letter off `call` ("/P" kept as `portable` says) that is not `taken`, and
    // the truth of it; "" when none is found.
    [[nodiscard]] std::string neighbour_call(std::string_view call, bool portable,
                                             std::unordered_set<std::string>& taken);
    // A locator in the same square as `locator`: the same one, or one sub-square letter off.
    [[nodiscard]] std::string neighbour_locator(const std::string& locator);

    // Which side of a QSO did not log it, 0 or 1, or -1 when both did; only ever one side of two
    // stations that `both_hand_in` their logs.
    [[nodiscard]] int one_sided(bool both_hand_in);
    // The minute at which a pair that worked at `minute` works again, later but before
    // `contest_minutes`; none when they do not.
    [[nodiscard]] std::optional<int> worked_again(int minute, int contest_minutes);
    // A QSO up to 30 minutes before the start or from the end of a contest of `contest_minutes`,
    // between two of `stations` for which `unworked` holds; none when there is none.
    [[nodiscard]] std::optional<OutsideQso> outside_qso(
        std::size_t stations, int contest_minutes,
        const std::function<bool(std::size_t, std::size_t)>& unworked);

    // Begins a log in which `station` made `made` QSOs; chooses whether its clock goes off.
    void start_log(const std::string& station, std::size_t made);
    // Plants the mistakes of the station's QSO `index` (of those `made`), written as the log's
    // record `record` (0-based); a QSO the station did not log (no `record`) takes its draws and
    // keeps no mistake.
    void plant(std::size_t index, std::optional<std::size_t> record, NoisyFields& fields);
    // A QSO of the log that is none of those `made` (a second QSO of a pair, one outside the
    // period), written as record `record` after `made_before` of them: its clock is off when
    // theirs is on both sides of it.
    void clock_of_added(std::size_t made_before, std::size_t record, NoisyFields& fields);
    // Perhaps changes the received report of record `record` to another of `reports`, the mode's.
    void plant_report(std::size_t record, NoisyFields& fields,
                      std::span<const std::string_view> reports);
    // Notes a mistake of a whole QSO at the log's record `record`.
    void note(Fault fault, std::size_t record, std::string logged_call, std::string true_call,
              std::string detail);
    // Ends the log: its file and the line of its first record.
    void end_log(const std::string& file_name, std::uint32_t first_record_line);

    [[nodiscard]] std::vector<Truth> take_truth() { return std::move(truth_); }

private:
    NoiseRates rates_;
    Random random_;
    Random qso_random_;  // the draws of the mistakes of whole QSOs and of reports
    std::vector<Truth> truth_;
    std::size_t log_truth_ = 0;  // the first truth of the log being written
    std::string station_;
    std::size_t clock_first_ = 0;  // the stretch of records whose clock is off
    std::size_t clock_end_ = 0;
    int clock_offset_ = 0;
};

// Reads "off" (no noise) or "KIND=RATE,..." into `rates`, the kinds named as NoiseRates' members
// (busted_calls=0.02); kinds not named keep their rate. False for any other text.
[[nodiscard]] bool parse_noise(std::string_view text, NoiseRates& rates);

// The truth as CSV: "fault,file,line,station,logged_call,true_call,detail" and a row each.
[[nodiscard]] std::string truth_csv(std::span<const Truth> truth);

// The verdicts as CSV: "file,line,station,band,worked,verdict" and a row each.
[[nodiscard]] std::string record_truth_csv(std::span<const RecordTruth> records);
