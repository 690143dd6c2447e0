#include "check/check.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>

#include "check/lookalikes.h"
#include "files/side_by_side.h"
#include "logformat/call_sign.h"
#include "logformat/text.h"
#include "scan/huge_pages.h"

namespace {

// The nearest QSOs on either side, in a log's serial order, whose times tell how far its clock
// was off around a QSO.
constexpr std::size_t kClockNeighbours = 3;
// How far a serial may stray from its neighbours' in a station's rebuilt log before it does not
// fit: QSOs a minute apart may be logged in either order.
constexpr std::uint32_t kSerialSlack = 2;
// A worked call that so few stations logged, one edit from a station without a log that more
// logged, is that station's call busted.
constexpr std::uint32_t kFewLogs = 2;
// A record needs every field up to its received locator to be judged.
constexpr std::size_t kNeededFields = qso_field::kLocator + 1;

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
constexpr std::int16_t kNoGuess = std::numeric_limits<std::int16_t>::min();

// The lists of a whole contest's records, in huge pages: filling them costs few page faults.
template <typename T>
using RecordList = std::vector<T, LargeAllocator<T>>;

bool within(std::int64_t a, std::int64_t b, std::int64_t tolerance) {
    return std::abs(a - b) <= tolerance;
}

// The record of another log that holds a QSO, and how far apart the two times lie.
struct Match {
    std::uint32_t log = kNone;
    std::uint32_t record = 0;
    std::int32_t delta = 0;  // this record's minute less the other's
};

// How far a log's clock seems off at one record, from its neighbours in serial order: the median
// offset of the nearest matched QSOs before it and after it.
struct ClockGuess {
    std::int16_t before = kNoGuess;
    std::int16_t after = kNoGuess;
};

// A QSO with a station without a log of the band, as a log holds it.
struct Point {
    std::int32_t minute = 0;
    std::uint32_t serial = kNoSerial;  // what the station sent, as received
    std::uint32_t log = 0;
    std::uint32_t record = 0;
};

// A station without a log of a band, as the others logged it: its rebuilt log.
struct Rebuilt {
    std::vector<Point> points;  // by minute
    std::uint32_t call = 0;
    std::uint32_t logs = 0;  // the logs that hold it
    std::string locator;     // the locator most of them logged, "" when no two agree
};

std::int16_t guess_of(std::int32_t delta) {
    constexpr std::int32_t kMost = std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(std::clamp(delta, -kMost, kMost));
}

}  // namespace

std::string_view verdict_name(Verdict verdict) {
    switch (verdict) {
        case Verdict::confirmed:
            return "confirmed";
        case Verdict::wrong_serial:
            return "wrong_serial";
        case Verdict::wrong_report:
            return "wrong_report";
        case Verdict::wrong_locator:
            return "wrong_locator";
        case Verdict::time_off:
            return "time_off";
        case Verdict::busted_call:
            return "busted_call";
        case Verdict::not_in_log:
            return "not_in_log";
        case Verdict::duplicate:
            return "duplicate";
        case Verdict::no_log:
            return "no_log";
        case Verdict::serial_does_not_fit:
            return "serial_does_not_fit";
        case Verdict::outside_contest:
            return "outside_contest";
        case Verdict::unreadable:
            return "unreadable";
    }
    return "";
}

struct ContestCheck::State {
    const ContestIndex& index;
    ContestRules rules;
    unsigned threads;
    CheckedLogs checked;

    // Calls by number: the index's worked calls, then the few a check reads otherwise (a call
    // written with blanks around it, or quoted, and stations nobody worked).
    std::vector<std::string_view> calls;
    std::deque<std::string> extra_calls;
    std::unordered_map<std::string_view, std::uint32_t> extra_numbers;
    CallLookalikes lookalikes;

    // By log.
    std::vector<std::uint32_t> first;     // its first record's place in the record lists; one more
    std::vector<std::uint32_t> log_band;  // the number of its band among `bands`
    std::vector<std::uint32_t> log_call;  // the number of its station's call
    std::vector<std::string> bands;
    // By call number: the logs of the station of that call, (band, log).
    std::unordered_map<std::uint32_t, std::vector<std::pair<std::uint32_t, std::uint32_t>>>
        station_logs;

    // By record, at first[log] + its index in its file.
    RecordList<std::uint32_t> worked_call;  // the station it worked, without "/P"; kNone if none
    RecordList<std::uint32_t> worked_log;   // that station's log of the band; kNone if none
    RecordList<std::uint32_t> by_worked;    // each log's records by worked_call, then file order
    RecordList<std::uint32_t> duplicate_of;  // the record of the first QSO with the station
    RecordList<Match> matches;
    RecordList<ClockGuess> clocks;

    std::vector<Rebuilt> rebuilt;
    std::unordered_map<std::uint64_t, std::uint32_t> rebuilt_ids;  // by call and band

    State(const ContestIndex& contest, const ContestRules& contest_rules, unsigned workers)
        : index(contest), rules(contest_rules), threads(std::max(workers, 1U)) {}

    [[nodiscard]] const IndexedFile& file_of(std::uint32_t log) const {
        return index.files[checked.logs[log].file];
    }
    [[nodiscard]] const IndexedRecord& record(std::uint32_t log, std::uint32_t i) const {
        return file_of(log).records[i];
    }
    [[nodiscard]] std::uint32_t place(std::uint32_t log, std::uint32_t i) const {
        return first[log] + i;
    }
    [[nodiscard]] std::uint32_t records_of(std::uint32_t log) const {
        return first[log + 1] - first[log];
    }

    std::uint32_t number_of(std::string_view call) {
        if (const std::uint32_t number = index.call_number(call); number != kNoCall) {
            return number;
        }
        const auto known = extra_numbers.find(call);
        if (known != extra_numbers.end()) {
            return known->second;
        }
        const std::string_view kept = extra_calls.emplace_back(call);
        const auto number = static_cast<std::uint32_t>(calls.size());
        calls.push_back(kept);
        extra_numbers.emplace(kept, number);
        return number;
    }

    [[nodiscard]] std::uint32_t log_of(std::uint32_t call, std::uint32_t band) const {
        const auto found = station_logs.find(call);
        if (found == station_logs.end()) {
            return kNone;
        }
        for (const auto& [log_band_number, log] : found->second) {
            if (log_band_number == band) {
                return log;
            }
        }
        return kNone;
    }

    [[nodiscard]] bool outside_period(std::int32_t minute) const {
        return (rules.start && minute < *rules.start) || (rules.end && minute >= *rules.end);
    }
    [[nodiscard]] bool band_held(std::uint32_t log) const {
        return rules.bands.empty() || std::find(rules.bands.begin(), rules.bands.end(),
                                                checked.logs[log].band) != rules.bands.end();
    }
    [[nodiscard]] bool judged(const IndexedRecord& r) const {
        return r.fields >= kNeededFields && r.minute != kNoTime;
    }

    // Steps of the construction, in order.
    void number_logs();
    void number_worked_calls();
    void sort_and_mark_duplicates(std::uint32_t log);
    void match(std::uint32_t log);
    void guess_clock(std::uint32_t log);
    void gather_rebuilt();

    // What judge() asks.
    [[nodiscard]] std::pair<std::uint32_t, std::uint32_t> worked_range(std::uint32_t log,
                                                                       std::uint32_t call) const;
    [[nodiscard]] bool clock_off_by(std::uint32_t log, std::uint32_t i, std::int32_t offset) const;
    [[nodiscard]] bool clock_seems_right(std::uint32_t log, std::uint32_t i) const;
    [[nodiscard]] std::optional<std::int32_t> own_offset(std::uint32_t log, std::uint32_t i) const;
    [[nodiscard]] bool same_time(std::uint32_t log, std::uint32_t i, std::uint32_t other,
                                 std::uint32_t j) const;
    [[nodiscard]] bool serial_fits(const Rebuilt& station, std::int32_t minute,
                                   std::uint32_t serial, std::uint32_t self) const;
    [[nodiscard]] std::optional<std::uint32_t> busted_of_us(std::uint32_t log, std::uint32_t i,
                                                            std::uint32_t other) const;
    [[nodiscard]] std::optional<RecordRef> really_worked(std::uint32_t log, std::uint32_t i) const;
    void compare_fields(std::uint32_t log, std::uint32_t i, std::uint32_t other, std::uint32_t j,
                        QsoVerdict& v) const;
    void judge_time(std::uint32_t log, std::uint32_t i, std::uint32_t other, std::uint32_t j,
                    QsoVerdict& v) const;
    [[nodiscard]] QsoVerdict judge_with_log(std::uint32_t log, std::uint32_t i) const;
    [[nodiscard]] QsoVerdict judge_without_log(std::uint32_t log, std::uint32_t i) const;
    [[nodiscard]] QsoVerdict judge_outside(std::uint32_t log, std::uint32_t i) const;
};

void ContestCheck::State::number_logs() {
    calls = index.calls;
    const auto logs = static_cast<std::uint32_t>(checked.logs.size());
    first.assign(logs + 1, 0);
    for (std::uint32_t log = 0; log < logs; ++log) {
        const CheckedLog& checked_log = checked.logs[log];
        first[log + 1] = first[log] + static_cast<std::uint32_t>(file_of(log).records.size());
        auto band = static_cast<std::uint32_t>(
            std::find(bands.begin(), bands.end(), checked_log.band) - bands.begin());
        if (band == bands.size()) {
            bands.push_back(checked_log.band);
        }
        log_band.push_back(band);
        const std::uint32_t call = number_of(checked_log.station);
        log_call.push_back(call);
        station_logs[call].emplace_back(band, log);
    }
}

void ContestCheck::State::number_worked_calls() {
    const std::uint32_t total = first.back();
    worked_call.assign(total, kNone);
    worked_log.assign(total, kNone);
    // The records whose worked call the index did not number as a check reads it: few.
    std::vector<std::vector<std::uint32_t>> unnumbered(checked.logs.size());
    work_side_by_side(checked.logs.size(), threads, [&](unsigned, std::size_t l) {
        const auto log = static_cast<std::uint32_t>(l);
        const IndexedFile& file = file_of(log);
        for (std::uint32_t i = 0; i < file.records.size(); ++i) {
            const IndexedRecord& r = file.records[i];
            const std::string_view mine = plain_call(trim_blanks(file.field(r, qso_field::kCall)));
            if (mine.empty()) {
                continue;
            }
            if (r.worked != kNoCall && !r.quoted && index.calls[r.worked].size() == mine.size()) {
                worked_call[place(log, i)] = r.worked;
            } else {
                unnumbered[log].push_back(i);
            }
        }
    });
    for (std::uint32_t log = 0; log < unnumbered.size(); ++log) {
        const IndexedFile& file = file_of(log);
        for (const std::uint32_t i : unnumbered[log]) {
            worked_call[place(log, i)] =
                number_of(plain_call(trim_blanks(file.field(file.records[i], qso_field::kCall))));
        }
    }
    for (std::uint32_t number = 0; number < calls.size(); ++number) {
        lookalikes.add(calls[number], number);
    }
    lookalikes.finish();
    work_side_by_side(checked.logs.size(), threads, [&](unsigned, std::size_t l) {
        const auto log = static_cast<std::uint32_t>(l);
        for (std::uint32_t g = first[log]; g < first[log + 1]; ++g) {
            if (worked_call[g] != kNone) {
                worked_log[g] = log_of(worked_call[g], log_band[log]);
            }
        }
    });
}

// Orders the log's records by worked call, and marks each later QSO with a station already
// worked on the band; outside the contest a QSO counts for nothing, not even as the first.
void ContestCheck::State::sort_and_mark_duplicates(std::uint32_t log) {
    const std::uint32_t begin = first[log];
    const std::uint32_t end = first[log + 1];
    for (std::uint32_t g = begin; g < end; ++g) {
        by_worked[g] = g - begin;
    }
    std::stable_sort(by_worked.begin() + begin, by_worked.begin() + end,
                     [&](std::uint32_t a, std::uint32_t b) {
                         return worked_call[begin + a] < worked_call[begin + b];
                     });
    const bool held = band_held(log);
    std::vector<std::uint32_t> group;
    for (std::uint32_t k = begin; k < end;) {
        const std::uint32_t call = worked_call[begin + by_worked[k]];
        group.clear();
        for (; k < end && worked_call[begin + by_worked[k]] == call; ++k) {
            const IndexedRecord& r = record(log, by_worked[k]);
            if (call != kNone && held && judged(r) && !outside_period(r.minute)) {
                group.push_back(by_worked[k]);
            }
        }
        if (group.size() < 2) {
            continue;
        }
        std::stable_sort(group.begin(), group.end(), [&](std::uint32_t a, std::uint32_t b) {
            return record(log, a).minute < record(log, b).minute;
        });
        for (std::size_t n = 1; n < group.size(); ++n) {
            duplicate_of[begin + group[n]] = group.front();
        }
    }
}

// The places in by_worked of the log's records that worked `call`.
std::pair<std::uint32_t, std::uint32_t> ContestCheck::State::worked_range(
    std::uint32_t log, std::uint32_t call) const {
    const std::uint32_t begin = first[log];
    const auto call_at = [&](std::uint32_t k) { return worked_call[begin + by_worked[k]]; };
    std::uint32_t low = begin;
    std::uint32_t high = first[log + 1];
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        if (call_at(middle) < call) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    std::uint32_t end = low;
    while (end < first[log + 1] && call_at(end) == call) {
        ++end;
    }
    return {low, end};
}

// Finds each record's QSO in the worked station's log: the record there that names this station,
// nearest in time, the one with the right serial among equals.
void ContestCheck::State::match(std::uint32_t log) {
    const IndexedFile& file = file_of(log);
    const std::uint32_t own_call = log_call[log];
    for (std::uint32_t i = 0; i < file.records.size(); ++i) {
        const std::uint32_t g = place(log, i);
        const IndexedRecord& r = file.records[i];
        const std::uint32_t other = worked_log[g];
        if (other == kNone || !judged(r) || duplicate_of[g] != kNone) {
            continue;
        }
        Match best;
        std::int64_t best_gap = 0;
        const auto [begin, end] = worked_range(other, own_call);
        for (std::uint32_t k = begin; k < end; ++k) {
            const std::uint32_t j = by_worked[k];
            const IndexedRecord& q = record(other, j);
            if (!judged(q)) {
                continue;
            }
            const std::int64_t gap = std::abs(std::int64_t{r.minute} - q.minute);
            const bool serial_fits = q.received_serial == r.sent_serial;
            if (best.log == kNone || gap < best_gap || (gap == best_gap && serial_fits)) {
                best = {.log = other, .record = j, .delta = r.minute - q.minute};
                best_gap = gap;
            }
        }
        matches[g] = best;
    }
}

void ContestCheck::State::guess_clock(std::uint32_t log) {
    const std::uint32_t begin = first[log];
    const std::uint32_t count = records_of(log);
    std::vector<std::uint32_t> order(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return record(log, a).sent_serial < record(log, b).sent_serial;
    });
    std::int32_t deltas[kClockNeighbours];
    const auto guess = [&](std::size_t from, int step) -> std::int16_t {
        std::size_t found = 0;
        for (auto k = static_cast<std::ptrdiff_t>(from) + step;
             k >= 0 && k < static_cast<std::ptrdiff_t>(count) && found < kClockNeighbours;
             k += step) {
            const Match& m = matches[begin + order[static_cast<std::size_t>(k)]];
            if (m.log != kNone) {
                deltas[found++] = m.delta;
            }
        }
        if (found == 0) {
            return kNoGuess;
        }
        std::sort(deltas, deltas + found);
        return guess_of(deltas[found / 2]);
    };
    for (std::size_t k = 0; k < count; ++k) {
        clocks[begin + order[k]] = {.before = guess(k, -1), .after = guess(k, +1)};
    }
}

void ContestCheck::State::gather_rebuilt() {
    for (std::uint32_t log = 0; log < checked.logs.size(); ++log) {
        const IndexedFile& file = file_of(log);
        for (std::uint32_t i = 0; i < file.records.size(); ++i) {
            const std::uint32_t g = place(log, i);
            const IndexedRecord& r = file.records[i];
            if (worked_log[g] != kNone || worked_call[g] == kNone || !judged(r) ||
                duplicate_of[g] != kNone) {
                continue;
            }
            const std::uint64_t key = std::uint64_t{worked_call[g]} << 32 | log_band[log];
            const auto [at, added] =
                rebuilt_ids.try_emplace(key, static_cast<std::uint32_t>(rebuilt.size()));
            if (added) {
                rebuilt.push_back({.points = {}, .call = worked_call[g], .logs = 0, .locator = {}});
            }
            rebuilt[at->second].points.push_back(
                {.minute = r.minute, .serial = r.received_serial, .log = log, .record = i});
        }
    }
    work_side_by_side(rebuilt.size(), threads, [&](unsigned, std::size_t id) {
        Rebuilt& station = rebuilt[id];
        std::stable_sort(station.points.begin(), station.points.end(),
                         [](const Point& a, const Point& b) { return a.minute < b.minute; });
        std::vector<std::uint32_t> logs;
        std::vector<std::string_view> locators;
        for (const Point& p : station.points) {
            logs.push_back(p.log);
            const IndexedFile& file = file_of(p.log);
            const std::string_view locator =
                trim_blanks(file.field(file.records[p.record], qso_field::kLocator));
            if (!locator.empty()) {
                locators.push_back(locator);
            }
        }
        std::sort(logs.begin(), logs.end());
        station.logs =
            static_cast<std::uint32_t>(std::unique(logs.begin(), logs.end()) - logs.begin());
        std::sort(locators.begin(), locators.end());
        std::size_t best = 0;
        std::size_t second = 0;
        std::string_view most;
        for (std::size_t k = 0; k < locators.size();) {
            std::size_t end = k;
            while (end < locators.size() && locators[end] == locators[k]) {
                ++end;
            }
            const std::size_t count = end - k;
            if (count > best) {
                second = best;
                best = count;
                most = locators[k];
            } else if (count > second) {
                second = count;
            }
            k = end;
        }
        if (best >= 2 && best > second) {
            station.locator = std::string(most);
        }
    });
}

// Whether the log's clock seems off by about `offset` at the record: its QSOs just before or just
// after it in serial order are off alike.
bool ContestCheck::State::clock_off_by(std::uint32_t log, std::uint32_t i,
                                       std::int32_t offset) const {
    const ClockGuess& guess = clocks[place(log, i)];
    const auto alike = [&](std::int16_t g) {
        return g != kNoGuess && within(g, offset, rules.tolerance_minutes);
    };
    return alike(guess.before) || alike(guess.after);
}

bool ContestCheck::State::clock_seems_right(std::uint32_t log, std::uint32_t i) const {
    const ClockGuess& guess = clocks[place(log, i)];
    const auto right = [&](std::int16_t g) {
        return g == kNoGuess || within(g, 0, rules.tolerance_minutes);
    };
    return right(guess.before) && right(guess.after);
}

// How far the log's clock is off at the record, when its neighbours in serial order on both
// sides agree that it is.
std::optional<std::int32_t> ContestCheck::State::own_offset(std::uint32_t log,
                                                            std::uint32_t i) const {
    const ClockGuess& guess = clocks[place(log, i)];
    const auto off = [&](std::int16_t g) {
        return g != kNoGuess && !within(g, 0, rules.tolerance_minutes);
    };
    const bool agree = guess.before == kNoGuess || guess.after == kNoGuess ||
                       within(guess.before, guess.after, rules.tolerance_minutes);
    if (agree && (off(guess.before) || off(guess.after))) {
        return off(guess.before) ? guess.before : guess.after;
    }
    return std::nullopt;
}

// Whether two logs' records tell of one moment: their times lie within the tolerance, or apart by
// what one of the two logs' clocks is off there.
bool ContestCheck::State::same_time(std::uint32_t log, std::uint32_t i, std::uint32_t other,
                                    std::uint32_t j) const {
    const std::int32_t delta = record(log, i).minute - record(other, j).minute;
    return within(delta, 0, rules.tolerance_minutes) || clock_off_by(log, i, delta) ||
           clock_off_by(other, j, -delta);
}

// Whether `serial` fits the serials a station without a log sent around `minute`, leaving out
// the record at `self` and records whose own log's clock seems off there.
bool ContestCheck::State::serial_fits(const Rebuilt& station, std::int32_t minute,
                                      std::uint32_t serial, std::uint32_t self) const {
    if (serial == kNoSerial) {
        return false;
    }
    const auto first_after =
        std::upper_bound(station.points.begin(), station.points.end(), minute,
                         [](std::int32_t m, const Point& p) { return m < p.minute; });
    std::vector<std::uint32_t> before;
    std::vector<std::uint32_t> after;
    const auto usable = [&](const Point& p) {
        return place(p.log, p.record) != self && p.serial != kNoSerial &&
               clock_seems_right(p.log, p.record);
    };
    for (auto it = first_after; it != station.points.begin() && before.size() < kClockNeighbours;) {
        --it;
        if (it->minute < minute && usable(*it)) {
            before.push_back(it->serial);
        }
    }
    for (auto it = first_after; it != station.points.end() && after.size() < kClockNeighbours;
         ++it) {
        if (usable(*it)) {
            after.push_back(it->serial);
        }
    }
    // The second nearest on each side bounds it, so that one neighbour's own slip does not.
    const auto bound = [](std::vector<std::uint32_t> serials, bool low) {
        std::sort(serials.begin(), serials.end());
        if (serials.size() == 1) {
            return serials.front();
        }
        return low ? serials[serials.size() - 2] : serials[1];
    };
    if (!before.empty() && serial + kSerialSlack < bound(before, true)) {
        return false;
    }
    return after.empty() || serial <= bound(after, false) + kSerialSlack;
}

// The record of the other log that names a call one edit from this log's station at the time of
// this record, with one of its serials: the other station busted our call.
std::optional<std::uint32_t> ContestCheck::State::busted_of_us(std::uint32_t log, std::uint32_t i,
                                                               std::uint32_t other) const {
    const IndexedRecord& r = record(log, i);
    std::optional<std::uint32_t> found;
    std::int64_t best_gap = 0;
    lookalikes.near(
        checked.logs[log].station, [this](std::uint32_t n) { return calls[n]; },
        [&](std::uint32_t call) {
            if (call == log_call[log]) {
                return;
            }
            const auto [begin, end] = worked_range(other, call);
            for (std::uint32_t k = begin; k < end; ++k) {
                const std::uint32_t j = by_worked[k];
                const IndexedRecord& q = record(other, j);
                const bool serials = (r.sent_serial != kNoSerial &&
                                      q.received_serial == r.sent_serial) ||
                                     (q.sent_serial != kNoSerial &&
                                      r.received_serial == q.sent_serial);
                if (!judged(q) || !serials || !same_time(log, i, other, j)) {
                    continue;
                }
                const std::int64_t gap = std::abs(std::int64_t{r.minute} - q.minute);
                if (!found || gap < best_gap) {
                    found = j;
                    best_gap = gap;
                }
            }
        });
    return found;
}

// A station with a log, one edit from the worked call, whose log holds this station at the time of
// this record with this record's sent serial: the station really worked.
std::optional<RecordRef> ContestCheck::State::really_worked(std::uint32_t log,
                                                            std::uint32_t i) const {
    const IndexedRecord& r = record(log, i);
    const std::uint32_t worked = worked_call[place(log, i)];
    if (r.sent_serial == kNoSerial || worked == kNone) {
        return std::nullopt;
    }
    std::optional<RecordRef> found;
    lookalikes.near(
        calls[worked], [this](std::uint32_t n) { return calls[n]; },
        [&](std::uint32_t call) {
            const std::uint32_t candidate = log_of(call, log_band[log]);
            if (found || candidate == kNone || call == log_call[log]) {
                return;
            }
            const auto [begin, end] = worked_range(candidate, log_call[log]);
            for (std::uint32_t k = begin; k < end && !found; ++k) {
                const std::uint32_t j = by_worked[k];
                const IndexedRecord& q = record(candidate, j);
                if (judged(q) && q.received_serial == r.sent_serial &&
                    same_time(log, i, candidate, j)) {
                    found = RecordRef{.file = checked.logs[candidate].file, .record = j};
                }
            }
        });
    return found;
}

// Compares what this record received with what the other station sent.
void ContestCheck::State::compare_fields(std::uint32_t log, std::uint32_t i, std::uint32_t other,
                                         std::uint32_t j, QsoVerdict& v) const {
    const IndexedFile& mine = file_of(log);
    const IndexedFile& theirs = file_of(other);
    const IndexedRecord& r = mine.records[i];
    const IndexedRecord& q = theirs.records[j];
    v.verdict = Verdict::confirmed;
    v.credited = true;
    if (q.sent_serial != kNoSerial && r.received_serial != q.sent_serial) {
        v.verdict = Verdict::wrong_serial;
        v.expected = trim_blanks(theirs.field(q, qso_field::kSentNumber));
        v.credited = !rules.serial_costs;
        return;
    }
    const std::string_view sent = trim_blanks(theirs.field(q, qso_field::kSentRst));
    if (!sent.empty() && trim_blanks(mine.field(r, qso_field::kReceivedRst)) != sent) {
        v.verdict = Verdict::wrong_report;
        v.expected = sent;
        v.credited = !rules.report_costs;
        return;
    }
    const std::string& locator = checked.logs[other].locator;
    if (!locator.empty() && trim_blanks(mine.field(r, qso_field::kLocator)) != locator) {
        v.verdict = Verdict::wrong_locator;
        v.expected = locator;
        v.credited = !rules.locator_costs;
    }
}

// The times of a QSO both logs hold: outside the tolerance it is lost to the side whose clock
// its serial order shows off, or to both when neither or both show it.
void ContestCheck::State::judge_time(std::uint32_t log, std::uint32_t i, std::uint32_t other,
                                     std::uint32_t j, QsoVerdict& v) const {
    v.evidence = {.file = checked.logs[other].file, .record = j};
    const std::int32_t delta = record(log, i).minute - record(other, j).minute;
    if (!within(delta, 0, rules.tolerance_minutes)) {
        v.offset_minutes = delta;
        const bool ours = clock_off_by(log, i, delta);
        const bool theirs = clock_off_by(other, j, -delta);
        if (ours || !theirs) {
            v.verdict = Verdict::time_off;
            v.clock = ours && !theirs ? ClockBlame::own : ClockBlame::unclear;
            return;
        }
        v.clock = ClockBlame::other;
    }
    compare_fields(log, i, other, j, v);
}

QsoVerdict ContestCheck::State::judge_with_log(std::uint32_t log, std::uint32_t i) const {
    const std::uint32_t g = place(log, i);
    const std::uint32_t other = worked_log[g];
    QsoVerdict v;
    if (const Match& m = matches[g]; m.log != kNone) {
        judge_time(log, i, other, m.record, v);
        return v;
    }
    if (const auto j = busted_of_us(log, i, other)) {
        judge_time(log, i, other, *j, v);
        const IndexedFile& theirs = file_of(other);
        v.logged_as = trim_blanks(theirs.field(theirs.records[*j], qso_field::kCall));
        return v;
    }
    if (const auto real = really_worked(log, i)) {
        v.verdict = Verdict::busted_call;
        v.evidence = *real;
        v.station = index.files[real->file].facts.station;
        return v;
    }
    v.verdict = Verdict::not_in_log;
    v.evidence = {.file = checked.logs[other].file, .record = kNoRecord};
    return v;
}

QsoVerdict ContestCheck::State::judge_without_log(std::uint32_t log, std::uint32_t i) const {
    const std::uint32_t g = place(log, i);
    const IndexedFile& file = file_of(log);
    const IndexedRecord& r = file.records[i];
    QsoVerdict v;
    if (const auto real = really_worked(log, i)) {
        v.verdict = Verdict::busted_call;
        v.evidence = *real;
        v.station = index.files[real->file].facts.station;
        return v;
    }
    const auto id = rebuilt_ids.find(std::uint64_t{worked_call[g]} << 32 | log_band[log]);
    const Rebuilt* station = id == rebuilt_ids.end() ? nullptr : &rebuilt[id->second];
    const std::uint32_t logs = station == nullptr ? 1 : station->logs;
    const std::string_view locator = trim_blanks(file.field(r, qso_field::kLocator));
    // A call so few logged, one edit from a station without a log that many logged and whose
    // serials and locator it fits: that station's call, busted.
    if (logs <= kFewLogs) {
        std::optional<QsoVerdict> busted;
        lookalikes.near(
            calls[worked_call[g]], [this](std::uint32_t n) { return calls[n]; },
            [&](std::uint32_t call) {
                const auto other = rebuilt_ids.find(std::uint64_t{call} << 32 | log_band[log]);
                if (busted || other == rebuilt_ids.end()) {
                    return;
                }
                const Rebuilt& candidate = rebuilt[other->second];
                if (candidate.logs > kFewLogs && candidate.logs > logs &&
                    serial_fits(candidate, r.minute, r.received_serial, g) &&
                    (locator.empty() || locator == candidate.locator)) {
                    QsoVerdict found;
                    found.verdict = Verdict::busted_call;
                    found.station = calls[candidate.call];
                    found.logs = candidate.logs;
                    busted = found;
                }
            });
        if (busted) {
            return *busted;
        }
    }
    v.logs = logs;
    std::optional<std::int32_t> offset = own_offset(log, i);
    const ClockGuess& guess = clocks[g];
    if (!offset && station != nullptr && guess.before != kNoGuess && guess.after != kNoGuess &&
        !serial_fits(*station, r.minute, r.received_serial, g)) {
        // At the edge of a stretch whose clock was off, its neighbours disagree: the serial tells
        // on which side it lies.
        for (const std::int16_t guessed : {guess.before, guess.after}) {
            if (!offset && !within(guessed, 0, rules.tolerance_minutes) &&
                serial_fits(*station, r.minute - guessed, r.received_serial, g)) {
                offset = guessed;
            }
        }
    }
    if (offset) {
        v.verdict = Verdict::time_off;
        v.clock = ClockBlame::own;
        v.offset_minutes = *offset;
        return v;
    }
    if (station != nullptr && !serial_fits(*station, r.minute, r.received_serial, g)) {
        v.verdict = Verdict::serial_does_not_fit;
        return v;
    }
    if (station != nullptr && !station->locator.empty() && locator != station->locator) {
        v.verdict = Verdict::wrong_locator;
        v.expected = station->locator;
        v.credited = !rules.locator_costs;
        return v;
    }
    v.verdict = Verdict::no_log;
    v.credited = logs >= rules.min_logs;
    return v;
}

// A QSO whose time lies outside the contest's period: made outside it, unless this log's clock is
// off there and the QSO, set right, lies inside.
QsoVerdict ContestCheck::State::judge_outside(std::uint32_t log, std::uint32_t i) const {
    const std::uint32_t g = place(log, i);
    const IndexedRecord& r = record(log, i);
    QsoVerdict v;
    v.verdict = Verdict::outside_contest;
    if (!band_held(log)) {
        return v;
    }
    const Match& m = matches[g];
    std::optional<std::int32_t> offset;
    if (m.log != kNone && !within(m.delta, 0, rules.tolerance_minutes) &&
        clock_off_by(log, i, m.delta)) {
        offset = m.delta;
        v.evidence = {.file = checked.logs[m.log].file, .record = m.record};
    } else if (worked_log[g] == kNone) {
        offset = own_offset(log, i);
    }
    if (offset && !outside_period(r.minute - *offset)) {
        v.verdict = Verdict::time_off;
        v.clock = ClockBlame::own;
        v.offset_minutes = *offset;
    }
    return v;
}

ContestCheck::ContestCheck(const ContestIndex& index, const ContestRules& rules, unsigned threads)
    : state_(std::make_unique<State>(index, rules, threads)) {
    State& s = *state_;
    s.checked = checked_logs(index, rules);
    s.number_logs();
    s.number_worked_calls();
    const std::uint32_t total = s.first.back();
    s.by_worked.resize(total);
    s.duplicate_of.assign(total, kNone);
    s.matches.assign(total, Match{});
    s.clocks.assign(total, ClockGuess{});
    const std::size_t logs = s.checked.logs.size();
    const auto each_log = [&](auto step) {
        work_side_by_side(logs, s.threads, [&](unsigned, std::size_t log) {
            (s.*step)(static_cast<std::uint32_t>(log));
        });
    };
    each_log(&State::sort_and_mark_duplicates);
    each_log(&State::match);
    each_log(&State::guess_clock);
    s.gather_rebuilt();
}

ContestCheck::~ContestCheck() = default;

const CheckedLogs& ContestCheck::logs() const {
    return state_->checked;
}

LogVerdicts ContestCheck::judge(std::size_t log_index) const {
    const State& s = *state_;
    const auto log = static_cast<std::uint32_t>(log_index);
    const IndexedFile& file = s.file_of(log);
    LogVerdicts out;
    out.verdicts.resize(file.records.size());
    for (std::uint32_t i = 0; i < file.records.size(); ++i) {
        const IndexedRecord& r = file.records[i];
        const std::uint32_t g = s.place(log, i);
        QsoVerdict& v = out.verdicts[i];
        if (!s.judged(r)) {
            v.verdict = Verdict::unreadable;
        } else if (!s.band_held(log) || s.outside_period(r.minute)) {
            v = s.judge_outside(log, i);
        } else if (s.duplicate_of[g] != kNone) {
            v.verdict = Verdict::duplicate;
            v.first_record = s.duplicate_of[g];
        } else if (s.worked_log[g] != kNone) {
            v = s.judge_with_log(log, i);
        } else {
            v = s.judge_without_log(log, i);
        }
        out.credited += v.credited ? 1 : 0;
    }
    return out;
}
