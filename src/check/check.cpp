#include "check/check.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "check/lookalikes.h"
#include "files/parallel_for.h"
#include "index/qso_values.h"
#include "logformat/call_sign.h"
#include "logformat/text.h"
#include "scan/huge_pages.h"
#include "scan/record_fields.h"

namespace {

// The nearest QSOs on either side, in a log's serial order, whose times tell how far its clock
// was off around a QSO.
constexpr std::size_t kClockNeighbours = 3;
// How far a serial may stray from its neighbours' in a station's rebuilt log before it does not
// fit: QSOs a minute apart may be logged in either order.
constexpr std::uint32_t kSerialSlack = 2;
// The QSOs on either side of one, in a station's rebuilt log, that its serial is held against.
constexpr std::size_t kFitNeighbours = 5;
// A worked call that so few stations logged, one edit from a station without a log that more
// logged, is that station's call busted.
constexpr std::uint32_t kFewLogs = 2;

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
constexpr std::int16_t kNoGuess = std::numeric_limits<std::int16_t>::min();

// The lists of a whole contest's records, in huge pages: filling them costs few page faults.
template <typename T>
using RecordList = std::vector<T, LargeAllocator<T>>;

bool within(std::int64_t a, std::int64_t b, std::int64_t tolerance) {
    return std::abs(a - b) <= tolerance;
}

// The record of the other log that holds the same QSO, and how far apart the two times lie.
struct Pairing {
    std::uint32_t other = kNone;  // its place in the record lists
    std::uint32_t other_log = 0;
    std::uint32_t other_line = 0;
    std::int32_t delta = 0;               // this record's minute less the other's
    Verdict fields = Verdict::confirmed;  // this record's fields held against the other's
};

// How far a log's clock seems off at one record, from its neighbours in serial order: the median
// offset of the nearest paired QSOs before it and after it.
struct ClockGuess {
    std::int16_t before = kNoGuess;
    std::int16_t after = kNoGuess;
};

// One side of a QSO between two logs, for the sort that brings both sides together: the pair of
// stations and their band, which side this is, and when.
struct Side {
    std::uint64_t pair = 0;   // band, the lower and the higher call number
    std::uint32_t place = 0;  // in the record lists, the top bit set for the higher call's side
    std::int32_t minute = 0;

    friend bool operator<(const Side& a, const Side& b) {
        return std::tie(a.pair, a.place, a.minute) < std::tie(b.pair, b.place, b.minute);
    }
};
constexpr std::uint32_t kHigherSide = 1U << 31;
constexpr unsigned kCallBits = 28;

// A QSO with a station without a log of the band, as a log holds it.
struct Point {
    std::int32_t minute = 0;
    std::uint32_t serial = kNoSerial;  // what the station sent, as received
    std::uint32_t place = 0;
    bool clock_right = true;  // the log that holds it seems to have had its clock right there
};

// A station without a log of a band, as the others logged it: its rebuilt log.
struct Rebuilt {
    std::vector<Point> points;  // by minute
    std::uint32_t call = 0;
    std::uint32_t logs = 0;              // the logs that hold it
    std::uint32_t locator = kEmptyText;  // the locator most of them logged, when two agree
    std::string locator_text;
    std::vector<std::uint32_t> lookalike_logs;  // logs of the band of calls one edit from it
};

// Whether two records tell of one QSO by its serials: one side received what the other sent.
bool serials_agree(const QsoValues& a, const QsoValues& b) {
    return (a.sent_serial != kNoSerial && b.received_serial == a.sent_serial) ||
           (b.sent_serial != kNoSerial && a.received_serial == b.sent_serial);
}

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
    std::vector<std::uint32_t> log_locator;      // its own locator, packed; kEmptyText when none
    std::vector<std::uint32_t> next_of_station;  // the station's next log, of another band
    std::vector<std::string> bands;
    std::vector<std::uint32_t> first_log_of_call;  // by call number: its station's first log

    // By record, at first[log] + its index in its file.
    RecordList<const QsoValues*> qsos;       // the index's values
    RecordList<std::uint32_t> worked_log;    // the worked station's log of the band; kNone if none
    RecordList<std::uint32_t> by_worked;     // each log's records by worked call, then file order
    RecordList<std::uint32_t> sorted_calls;  // the worked call of each place of by_worked
    RecordList<std::uint32_t> duplicate_of;  // the record of the first QSO with the station
    RecordList<Pairing> pairings;
    RecordList<ClockGuess> clocks;

    std::vector<Rebuilt> rebuilt;
    std::unordered_map<std::uint64_t, std::uint32_t> rebuilt_ids;  // by call and band

    State(const ContestIndex& contest, const ContestRules& contest_rules, unsigned workers)
        : index(contest), rules(contest_rules), threads(std::max(workers, 1U)) {}

    [[nodiscard]] const QsoValues& value(std::uint32_t place) const { return *qsos[place]; }
    [[nodiscard]] const IndexedFile& file_of(std::uint32_t log) const {
        return index.files[checked.logs[log].file];
    }
    [[nodiscard]] std::uint32_t log_at(std::uint32_t place) const {
        return static_cast<std::uint32_t>(std::upper_bound(first.begin(), first.end(), place) -
                                          first.begin() - 1);
    }
    [[nodiscard]] RecordRef ref_of(std::uint32_t place) const {
        const std::uint32_t log = log_at(place);
        return {.file = checked.logs[log].file, .record = place - first[log]};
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
        if (call >= first_log_of_call.size()) {
            return kNone;
        }
        for (std::uint32_t log = first_log_of_call[call]; log != kNone;
             log = next_of_station[log]) {
            if (log_band[log] == band) {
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

    // Steps of the construction, in order.
    void number_logs();
    void read_qsos();
    void sort_and_mark_duplicates(std::uint32_t log);
    void pair_sides();
    void guess_clock(std::uint32_t log);
    void gather_rebuilt();

    // What judge() asks.
    [[nodiscard]] std::pair<std::uint32_t, std::uint32_t> worked_range(std::uint32_t log,
                                                                       std::uint32_t call) const;
    [[nodiscard]] bool clock_off_by(std::uint32_t place, std::int32_t offset) const;
    [[nodiscard]] bool clock_seems_right(std::uint32_t place) const;
    [[nodiscard]] std::optional<std::int32_t> own_offset(std::uint32_t place) const;
    [[nodiscard]] bool same_time(std::uint32_t place, std::uint32_t other) const;
    [[nodiscard]] bool serial_fits(const Rebuilt& station, std::int32_t minute,
                                   std::uint32_t serial, std::uint32_t self) const;
    // How far `serial` lies from the serials a station without a log sent around `minute`: 0
    // when it fits them.
    [[nodiscard]] std::uint32_t serial_misfit(const Rebuilt& station, std::int32_t minute,
                                              std::uint32_t serial, std::uint32_t self) const;
    // How far `serial` lies from the serial the station would have sent at `minute`, going by the
    // nearest serials on either side; large when none can tell.
    [[nodiscard]] double serial_distance(const Rebuilt& station, std::int32_t minute,
                                         std::uint32_t serial, std::uint32_t self) const;
    [[nodiscard]] std::optional<std::uint32_t> busted_of_us(std::uint32_t log,
                                                            std::uint32_t place) const;
    [[nodiscard]] std::optional<std::uint32_t> worked_in(std::uint32_t log, std::uint32_t place,
                                                         std::uint32_t candidate) const;
    [[nodiscard]] std::optional<std::uint32_t> really_worked(std::uint32_t log,
                                                             std::uint32_t place) const;
    // A busted call, with the record of the station really worked as its evidence.
    [[nodiscard]] QsoVerdict busted_call(std::uint32_t real) const;
    // What this record received, held against what the other station sent: confirmed, or the
    // first field copied wrongly.
    [[nodiscard]] Verdict fields_verdict(std::uint32_t place, std::uint32_t other) const;
    void judge_pair(std::uint32_t place, const Pairing& pair, QsoVerdict& v) const;
    [[nodiscard]] Pairing pairing_of(std::uint32_t place, std::uint32_t other) const;
    void set_evidence(QsoVerdict& v, std::uint32_t other, std::uint32_t line) const;
    // Field `index` of the record at `place`, trimmed, as its line holds it.
    [[nodiscard]] std::string field_text(std::uint32_t place, std::size_t field) const;
    [[nodiscard]] QsoVerdict judge_with_log(std::uint32_t log, std::uint32_t place) const;
    [[nodiscard]] QsoVerdict judge_without_log(std::uint32_t log, std::uint32_t place) const;
    [[nodiscard]] QsoVerdict judge_outside(std::uint32_t log, std::uint32_t place) const;
};

void ContestCheck::State::number_logs() {
    calls = index.calls;
    const auto logs = static_cast<std::uint32_t>(checked.logs.size());
    first.assign(logs + 1, 0);
    next_of_station.assign(logs, kNone);
    for (std::uint32_t log = 0; log < logs; ++log) {
        const CheckedLog& checked_log = checked.logs[log];
        first[log + 1] = first[log] + static_cast<std::uint32_t>(file_of(log).records.size());
        auto band = static_cast<std::uint32_t>(
            std::find(bands.begin(), bands.end(), checked_log.band) - bands.begin());
        if (band == bands.size()) {
            bands.push_back(checked_log.band);
        }
        log_band.push_back(band);
        log_call.push_back(number_of(checked_log.station));
        log_locator.push_back(pack_locator(checked_log.locator));
    }
    // The stations numbered last may be calls nobody worked, numbered only now.
    first_log_of_call.assign(calls.size(), kNone);
    for (std::uint32_t log = logs; log-- > 0;) {
        next_of_station[log] = first_log_of_call[log_call[log]];
        first_log_of_call[log_call[log]] = log;
    }
}

// Points at each record's values, names what in them cannot count, and finds the log of the
// station each worked.
void ContestCheck::State::read_qsos() {
    const std::uint32_t total = first.back();
    qsos.resize(total);
    worked_log.assign(total, kNone);
    std::vector<std::vector<LogProblem>> problems(checked.logs.size());
    parallel_for(checked.logs.size(), threads, [&](unsigned, std::size_t l) {
        const auto log = static_cast<std::uint32_t>(l);
        const std::uint32_t f = checked.logs[log].file;
        const IndexedFile& file = index.files[f];
        bool any_timed = false;
        bool any_inside = false;
        for (std::uint32_t i = 0; i < file.records.size(); ++i) {
            const QsoValues& values = file.records[i].values;
            qsos[first[log] + i] = &values;
            const auto problem = [&](LogProblemKind kind) {
                problems[log].push_back({.kind = kind, .file = f, .line = values.line});
            };
            if (!values.complete()) {
                problem(LogProblemKind::short_record);
                continue;
            }
            if (values.minute == kNoTime) {
                problem(LogProblemKind::bad_time);
            } else {
                any_timed = true;
                any_inside = any_inside || !outside_period(values.minute);
            }
            if (values.bad_locator()) {
                problem(LogProblemKind::bad_locator);
            }
        }
        if (any_timed && !any_inside) {
            problems[log].push_back({.kind = LogProblemKind::other_contest, .file = f});
        }
    });
    for (const std::vector<LogProblem>& of_log : problems) {
        checked.problems.insert(checked.problems.end(), of_log.begin(), of_log.end());
    }
    std::stable_sort(checked.problems.begin(), checked.problems.end(),
                     [](const LogProblem& a, const LogProblem& b) {
                         return std::tie(a.file, a.line) < std::tie(b.file, b.line);
                     });
    for (std::uint32_t number = 0; number < calls.size(); ++number) {
        lookalikes.add(calls[number], number);
    }
    lookalikes.finish();
    parallel_for(checked.logs.size(), threads, [&](unsigned, std::size_t l) {
        const auto log = static_cast<std::uint32_t>(l);
        for (std::uint32_t place = first[log]; place < first[log + 1]; ++place) {
            if (value(place).worked != kNone) {
                worked_log[place] = log_of(value(place).worked, log_band[log]);
            }
        }
    });
}

// Orders the log's records by worked call, and marks each later QSO with a station already
// worked on the band; outside the contest a QSO counts for nothing, not even as the first.
void ContestCheck::State::sort_and_mark_duplicates(std::uint32_t log) {
    const std::uint32_t begin = first[log];
    const std::uint32_t end = first[log + 1];
    for (std::uint32_t place = begin; place < end; ++place) {
        by_worked[place] = place - begin;
    }
    std::sort(
        by_worked.begin() + begin, by_worked.begin() + end, [&](std::uint32_t a, std::uint32_t b) {
            return std::tie(value(begin + a).worked, a) < std::tie(value(begin + b).worked, b);
        });
    for (std::uint32_t k = begin; k < end; ++k) {
        sorted_calls[k] = value(begin + by_worked[k]).worked;
    }
    const bool held = band_held(log);
    std::vector<std::uint32_t> group;
    for (std::uint32_t k = begin; k < end;) {
        const std::uint32_t call = sorted_calls[k];
        group.clear();
        for (; k < end && sorted_calls[k] == call; ++k) {
            const QsoValues& q = value(begin + by_worked[k]);
            if (call != kNone && held && q.judged() && !outside_period(q.minute)) {
                group.push_back(begin + by_worked[k]);
            }
        }
        if (group.size() < 2) {
            continue;
        }
        std::stable_sort(group.begin(), group.end(), [&](std::uint32_t a, std::uint32_t b) {
            return value(a).minute < value(b).minute;
        });
        for (std::size_t n = 1; n < group.size(); ++n) {
            duplicate_of[group[n]] = group.front() - begin;
        }
    }
}

// Brings the two sides of every QSO between two logs together: each record of a log that worked
// a station with a log of the band, sorted by the pair of stations, side and time. Each record
// is paired with the other side's record nearest in time, the one with the right serial among
// equals.
void ContestCheck::State::pair_sides() {
    const auto logs = static_cast<std::uint32_t>(checked.logs.size());
    const auto taken = [&](std::uint32_t place) {
        return worked_log[place] != kNone && value(place).judged() && duplicate_of[place] == kNone;
    };
    // The sides by pair, in buckets of pairs sorted side by side.
    constexpr unsigned kBucketBits = 6;
    const auto bucket_of = [](std::uint64_t pair) {
        return static_cast<std::size_t>((pair * 0x9E3779B97F4A7C15ULL) >> (64 - kBucketBits));
    };
    const auto side_of = [&](std::uint32_t log, std::uint32_t place) {
        const std::uint64_t own = log_call[log];
        const std::uint64_t worked = value(place).worked;
        return Side{.pair = std::uint64_t{log_band[log]} << (2 * kCallBits) |
                            std::min(own, worked) << kCallBits | std::max(own, worked),
                    .place = place | (own > worked ? kHigherSide : 0),
                    .minute = value(place).minute};
    };
    // Each worker counts its logs' sides by bucket, then puts them where their bucket begins.
    constexpr std::size_t kBuckets = std::size_t{1} << kBucketBits;
    std::vector<std::vector<std::size_t>> counted(logs, std::vector<std::size_t>());
    std::vector<std::size_t> bucket_start(kBuckets + 1, 0);
    {
        std::vector<std::vector<std::size_t>> per_log(logs, std::vector<std::size_t>(kBuckets, 0));
        parallel_for(logs, threads, [&](unsigned, std::size_t l) {
            const auto log = static_cast<std::uint32_t>(l);
            for (std::uint32_t place = first[log]; place < first[log + 1]; ++place) {
                if (taken(place)) {
                    ++per_log[log][bucket_of(side_of(log, place).pair)];
                }
            }
        });
        // Where each log's sides of each bucket go: buckets in order, logs in order within one.
        std::vector<std::size_t> at(kBuckets, 0);
        for (std::size_t b = 0; b < kBuckets; ++b) {
            for (std::uint32_t log = 0; log < logs; ++log) {
                at[b] += per_log[log][b];
            }
        }
        for (std::size_t b = 0; b < kBuckets; ++b) {
            bucket_start[b + 1] = bucket_start[b] + at[b];
        }
        std::vector<std::size_t> next(bucket_start.begin(), bucket_start.end() - 1);
        for (std::uint32_t log = 0; log < logs; ++log) {
            counted[log].resize(kBuckets);
            for (std::size_t b = 0; b < kBuckets; ++b) {
                counted[log][b] = next[b];
                next[b] += per_log[log][b];
            }
        }
    }
    RecordList<Side> bucketed(bucket_start.back());
    parallel_for(logs, threads, [&](unsigned, std::size_t l) {
        const auto log = static_cast<std::uint32_t>(l);
        std::vector<std::size_t>& next = counted[log];
        for (std::uint32_t place = first[log]; place < first[log + 1]; ++place) {
            if (taken(place)) {
                const Side side = side_of(log, place);
                bucketed[next[bucket_of(side.pair)]++] = side;
            }
        }
    });
    parallel_for(bucket_start.size() - 1, threads, [&](unsigned, std::size_t bucket) {
        const auto begin = bucketed.begin() + static_cast<std::ptrdiff_t>(bucket_start[bucket]);
        const auto end = bucketed.begin() + static_cast<std::ptrdiff_t>(bucket_start[bucket + 1]);
        std::sort(begin, end);
        for (auto group = begin; group != end;) {
            auto group_end = group;
            while (group_end != end && group_end->pair == group->pair) {
                ++group_end;
            }
            const auto higher = std::find_if(
                group, group_end, [](const Side& s) { return (s.place & kHigherSide) != 0; });
            // Each side's records, paired with the other side's nearest in time.
            const auto pair_up = [&](auto from, auto from_end, auto to, auto to_end) {
                for (auto a = from; a != from_end; ++a) {
                    const std::uint32_t place = a->place & ~kHigherSide;
                    Pairing best;
                    std::int64_t best_gap = 0;
                    for (auto b = to; b != to_end; ++b) {
                        const std::uint32_t other = b->place & ~kHigherSide;
                        const std::int64_t gap = std::abs(std::int64_t{a->minute} - b->minute);
                        if (best.other != kNone && gap > best_gap) {
                            continue;
                        }
                        if (best.other != kNone && gap == best_gap &&
                            value(other).received_serial != value(place).sent_serial) {
                            continue;
                        }
                        best = {.other = other, .delta = a->minute - b->minute};
                        best_gap = gap;
                    }
                    pairings[place] = best.other == kNone ? best : pairing_of(place, best.other);
                }
            };
            pair_up(group, higher, higher, group_end);
            pair_up(higher, group_end, group, higher);
            group = group_end;
        }
    });
}

void ContestCheck::State::guess_clock(std::uint32_t log) {
    const std::uint32_t begin = first[log];
    const std::uint32_t count = first[log + 1] - begin;
    std::vector<std::uint32_t> order(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        order[i] = begin + i;
    }
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return value(a).sent_serial < value(b).sent_serial;
    });
    std::int32_t deltas[kClockNeighbours];
    const auto guess = [&](std::size_t from, int step) -> std::int16_t {
        std::size_t found = 0;
        for (auto k = static_cast<std::ptrdiff_t>(from) + step;
             k >= 0 && k < static_cast<std::ptrdiff_t>(count) && found < kClockNeighbours;
             k += step) {
            const Pairing& p = pairings[order[static_cast<std::size_t>(k)]];
            if (p.other != kNone) {
                deltas[found++] = p.delta;
            }
        }
        if (found == 0) {
            return kNoGuess;
        }
        std::sort(deltas, deltas + found);
        return guess_of(deltas[found / 2]);
    };
    for (std::size_t k = 0; k < count; ++k) {
        clocks[order[k]] = {.before = guess(k, -1), .after = guess(k, +1)};
    }
}

void ContestCheck::State::gather_rebuilt() {
    for (std::uint32_t log = 0; log < checked.logs.size(); ++log) {
        for (std::uint32_t place = first[log]; place < first[log + 1]; ++place) {
            const QsoValues& q = value(place);
            if (worked_log[place] != kNone || q.worked == kNone || !q.judged() ||
                duplicate_of[place] != kNone) {
                continue;
            }
            const std::uint64_t key = std::uint64_t{q.worked} << 32 | log_band[log];
            const auto [at, added] =
                rebuilt_ids.try_emplace(key, static_cast<std::uint32_t>(rebuilt.size()));
            if (added) {
                rebuilt.emplace_back();
                rebuilt.back().call = q.worked;
            }
            rebuilt[at->second].points.push_back(
                {.minute = q.minute, .serial = q.received_serial, .place = place});
        }
    }
    parallel_for(rebuilt.size(), threads, [&](unsigned, std::size_t id) {
        Rebuilt& station = rebuilt[id];
        for (Point& p : station.points) {
            p.clock_right = clock_seems_right(p.place);
        }
        std::stable_sort(station.points.begin(), station.points.end(),
                         [](const Point& a, const Point& b) { return a.minute < b.minute; });
        std::vector<std::uint32_t> logs;
        std::vector<std::uint32_t> locators;
        for (const Point& p : station.points) {
            logs.push_back(log_at(p.place));
            if (value(p.place).locator != kEmptyText) {
                locators.push_back(value(p.place).locator);
            }
        }
        std::sort(logs.begin(), logs.end());
        station.logs =
            static_cast<std::uint32_t>(std::unique(logs.begin(), logs.end()) - logs.begin());
        std::sort(locators.begin(), locators.end());
        std::size_t best = 0;
        std::size_t second = 0;
        std::uint32_t most = kEmptyText;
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
        if (best >= 2 && best > second && most != kLongText) {
            station.locator = most;
            station.locator_text = locator_text(most);
        }
        const std::uint32_t band = log_band[log_at(station.points.front().place)];
        lookalikes.near(
            calls[station.call], [this](std::uint32_t n) { return calls[n]; },
            [&](std::uint32_t call) {
                if (const std::uint32_t log = log_of(call, band); log != kNone) {
                    station.lookalike_logs.push_back(log);
                }
            });
    });
}

// The places in by_worked of the log's records that worked `call`.
std::pair<std::uint32_t, std::uint32_t> ContestCheck::State::worked_range(
    std::uint32_t log, std::uint32_t call) const {
    const auto begin = sorted_calls.begin() + first[log];
    const auto end = sorted_calls.begin() + first[log + 1];
    const auto [low, high] = std::equal_range(begin, end, call);
    return {static_cast<std::uint32_t>(low - sorted_calls.begin()),
            static_cast<std::uint32_t>(high - sorted_calls.begin())};
}

// Whether the log's clock seems off by about `offset` at the record: its QSOs just before or just
// after it in serial order are off alike.
bool ContestCheck::State::clock_off_by(std::uint32_t place, std::int32_t offset) const {
    const ClockGuess& guess = clocks[place];
    const auto alike = [&](std::int16_t g) {
        return g != kNoGuess && within(g, offset, rules.tolerance_minutes);
    };
    return alike(guess.before) || alike(guess.after);
}

bool ContestCheck::State::clock_seems_right(std::uint32_t place) const {
    const ClockGuess& guess = clocks[place];
    const auto right = [&](std::int16_t g) {
        return g == kNoGuess || within(g, 0, rules.tolerance_minutes);
    };
    return right(guess.before) && right(guess.after);
}

// How far the log's clock is off at the record, when its neighbours in serial order on both
// sides agree that it is.
std::optional<std::int32_t> ContestCheck::State::own_offset(std::uint32_t place) const {
    const ClockGuess& guess = clocks[place];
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
bool ContestCheck::State::same_time(std::uint32_t place, std::uint32_t other) const {
    const std::int32_t delta = value(place).minute - value(other).minute;
    return within(delta, 0, rules.tolerance_minutes) || clock_off_by(place, delta) ||
           clock_off_by(other, -delta);
}

// Whether `serial` fits the serials a station without a log sent around `minute`, leaving out
// the record at `self` and records whose own log's clock seems off there.
bool ContestCheck::State::serial_fits(const Rebuilt& station, std::int32_t minute,
                                      std::uint32_t serial, std::uint32_t self) const {
    return serial_misfit(station, minute, serial, self) == 0;
}

std::uint32_t ContestCheck::State::serial_misfit(const Rebuilt& station, std::int32_t minute,
                                                 std::uint32_t serial, std::uint32_t self) const {
    if (serial == kNoSerial) {
        return kNoSerial;
    }
    const auto first_after =
        std::upper_bound(station.points.begin(), station.points.end(), minute,
                         [](std::int32_t m, const Point& p) { return m < p.minute; });
    std::uint32_t before[kFitNeighbours];
    std::uint32_t after[kFitNeighbours];
    std::size_t befores = 0;
    std::size_t afters = 0;
    const auto usable = [&](const Point& p) {
        return p.place != self && p.serial != kNoSerial && p.clock_right;
    };
    for (auto it = first_after; it != station.points.begin() && befores < kFitNeighbours;) {
        --it;
        if (it->minute < minute && usable(*it)) {
            before[befores++] = it->serial;
        }
    }
    for (auto it = first_after; it != station.points.end() && afters < kFitNeighbours; ++it) {
        if (usable(*it)) {
            after[afters++] = it->serial;
        }
    }
    // The median on each side bounds it, so that the slips of a few neighbours do not.
    std::uint32_t misfit = 0;
    if (befores > 0) {
        std::sort(before, before + befores);
        const std::uint32_t low = before[(befores - 1) / 2];
        misfit = serial + kSerialSlack < low ? low - serial - kSerialSlack : 0;
    }
    if (afters > 0) {
        std::sort(after, after + afters);
        const std::uint32_t high = after[afters / 2] + kSerialSlack;
        misfit = std::max(misfit, serial > high ? serial - high : 0);
    }
    return misfit;
}

double ContestCheck::State::serial_distance(const Rebuilt& station, std::int32_t minute,
                                            std::uint32_t serial, std::uint32_t self) const {
    constexpr double kUntold = 1e9;
    if (serial == kNoSerial) {
        return kUntold;
    }
    const auto usable = [&](const Point& p) {
        return p.place != self && p.serial != kNoSerial && p.clock_right;
    };
    const auto first_after =
        std::upper_bound(station.points.begin(), station.points.end(), minute,
                         [](std::int32_t m, const Point& p) { return m < p.minute; });
    const Point* before = nullptr;
    for (auto it = first_after; it != station.points.begin() && before == nullptr;) {
        --it;
        before = usable(*it) ? &*it : nullptr;
    }
    const Point* after = nullptr;
    for (auto it = first_after; it != station.points.end() && after == nullptr; ++it) {
        after = usable(*it) ? &*it : nullptr;
    }
    double expected = 0;
    if (before != nullptr && after != nullptr && after->minute > before->minute) {
        const double share = static_cast<double>(minute - before->minute) /
                             static_cast<double>(after->minute - before->minute);
        expected = before->serial + share * (static_cast<double>(after->serial) - before->serial);
    } else if (before != nullptr || after != nullptr) {
        expected = (before != nullptr ? before : after)->serial;
    } else {
        return kUntold;
    }
    return std::abs(static_cast<double>(serial) - expected);
}

// The record of the other log that names a call one edit from this log's station at the time of
// this record, with one of its serials: the other station busted our call.
std::optional<std::uint32_t> ContestCheck::State::busted_of_us(std::uint32_t log,
                                                               std::uint32_t place) const {
    const QsoValues& r = value(place);
    const std::uint32_t other = worked_log[place];
    std::optional<std::uint32_t> found;
    std::int64_t best_gap = 0;
    lookalikes.near(
        calls[log_call[log]], [this](std::uint32_t n) { return calls[n]; },
        [&](std::uint32_t call) {
            if (call == log_call[log]) {
                return;
            }
            const auto [begin, end] = worked_range(other, call);
            for (std::uint32_t k = begin; k < end; ++k) {
                const std::uint32_t candidate = first[other] + by_worked[k];
                const QsoValues& q = value(candidate);
                if (!q.judged() || !serials_agree(r, q) || !same_time(place, candidate)) {
                    continue;
                }
                const std::int64_t gap = std::abs(std::int64_t{r.minute} - q.minute);
                if (!found || gap < best_gap) {
                    found = candidate;
                    best_gap = gap;
                }
            }
        });
    return found;
}

// The record of log `candidate` that names this log's station, or a call one edit from it, at
// the time of this record, with one of its serials.
std::optional<std::uint32_t> ContestCheck::State::worked_in(std::uint32_t log, std::uint32_t place,
                                                            std::uint32_t candidate) const {
    const QsoValues& r = value(place);
    std::optional<std::uint32_t> found;
    const auto look_for = [&](std::uint32_t call) {
        const auto [begin, end] = worked_range(candidate, call);
        for (std::uint32_t k = begin; k < end && !found; ++k) {
            const std::uint32_t other = first[candidate] + by_worked[k];
            const QsoValues& q = value(other);
            if (q.judged() && serials_agree(r, q) && same_time(place, other)) {
                found = other;
            }
        }
    };
    look_for(log_call[log]);
    if (!found) {
        // Both stations busted the other's call.
        lookalikes.near(
            calls[log_call[log]], [this](std::uint32_t n) { return calls[n]; },
            [&](std::uint32_t call) {
                if (!found && call != log_call[log]) {
                    look_for(call);
                }
            });
    }
    return found;
}

// A station with a log, one edit from the worked call, whose log holds this station at the time of
// this record with this record's sent serial: the station really worked.
std::optional<std::uint32_t> ContestCheck::State::really_worked(std::uint32_t log,
                                                                std::uint32_t place) const {
    const QsoValues& r = value(place);
    if (r.worked == kNone) {
        return std::nullopt;
    }
    const auto station = rebuilt_ids.find(std::uint64_t{r.worked} << 32 | log_band[log]);
    if (station != rebuilt_ids.end()) {
        for (const std::uint32_t candidate : rebuilt[station->second].lookalike_logs) {
            if (candidate == log) {
                continue;
            }
            if (const auto found = worked_in(log, place, candidate)) {
                return found;
            }
        }
        return std::nullopt;
    }
    std::optional<std::uint32_t> found;
    lookalikes.near(
        calls[r.worked], [this](std::uint32_t n) { return calls[n]; },
        [&](std::uint32_t call) {
            const std::uint32_t candidate = log_of(call, log_band[log]);
            if (!found && candidate != kNone && candidate != log) {
                found = worked_in(log, place, candidate);
            }
        });
    return found;
}

std::string ContestCheck::State::field_text(std::uint32_t place, std::size_t field) const {
    const RecordRef ref = ref_of(place);
    ContestLines lines(index);
    const RecordFields fields(lines.line(ref.file, ref.record), field + 1);
    return ascii_upper(trim_blanks(fields[field]));
}

void ContestCheck::State::set_evidence(QsoVerdict& v, std::uint32_t other,
                                       std::uint32_t line) const {
    v.evidence = ref_of(other);
    v.evidence_line = line;
}

Verdict ContestCheck::State::fields_verdict(std::uint32_t place, std::uint32_t other) const {
    const QsoValues& r = value(place);
    const QsoValues& q = value(other);
    if (q.sent_serial != kNoSerial && r.received_serial != q.sent_serial) {
        return Verdict::wrong_serial;
    }
    if (q.sent_report != kEmptyText &&
        (r.received_report != q.sent_report || q.sent_report == kLongText) &&
        field_text(place, qso_field::kReceivedRst) != field_text(other, qso_field::kSentRst)) {
        return Verdict::wrong_report;
    }
    const std::uint32_t locator = log_locator[log_at(other)];
    if (locator != kEmptyText && r.locator != locator) {
        return Verdict::wrong_locator;
    }
    return Verdict::confirmed;
}

// The times of a QSO both logs hold: outside the tolerance it is lost to the side whose clock
// its serial order shows off, or to both when neither or both show it. Within it, the fields
// tell.
Pairing ContestCheck::State::pairing_of(std::uint32_t place, std::uint32_t other) const {
    return {.other = other,
            .other_log = log_at(other),
            .other_line = value(other).line,
            .delta = value(place).minute - value(other).minute,
            .fields = fields_verdict(place, other)};
}

void ContestCheck::State::judge_pair(std::uint32_t place, const Pairing& pair,
                                     QsoVerdict& v) const {
    v.evidence = {.file = checked.logs[pair.other_log].file,
                  .record = pair.other - first[pair.other_log]};
    v.evidence_line = pair.other_line;
    if (!within(pair.delta, 0, rules.tolerance_minutes)) {
        v.offset_minutes = pair.delta;
        const bool ours = clock_off_by(place, pair.delta);
        const bool theirs = clock_off_by(pair.other, -pair.delta);
        if (ours || !theirs) {
            v.verdict = Verdict::time_off;
            v.clock = ours && !theirs ? ClockBlame::own : ClockBlame::unclear;
            return;
        }
        v.clock = ClockBlame::other;
    }
    v.verdict = pair.fields;
    switch (pair.fields) {
        case Verdict::wrong_serial:
            v.credited = !rules.serial_costs;
            return;
        case Verdict::wrong_report:
            v.credited = !rules.report_costs;
            return;
        case Verdict::wrong_locator:
            v.expected = checked.logs[pair.other_log].locator;
            v.credited = !rules.locator_costs;
            return;
        default:
            v.credited = true;
    }
}

QsoVerdict ContestCheck::State::busted_call(std::uint32_t real) const {
    QsoVerdict v;
    v.verdict = Verdict::busted_call;
    set_evidence(v, real, value(real).line);
    v.station = checked.logs[log_at(real)].station;
    return v;
}

QsoVerdict ContestCheck::State::judge_with_log(std::uint32_t log, std::uint32_t place) const {
    QsoVerdict v;
    if (const Pairing& p = pairings[place]; p.other != kNone) {
        judge_pair(place, p, v);
        return v;
    }
    if (const auto other = busted_of_us(log, place)) {
        judge_pair(place, pairing_of(place, *other), v);
        v.logged_as = calls[value(*other).worked];
        return v;
    }
    if (const auto real = really_worked(log, place)) {
        return busted_call(*real);
    }
    v.verdict = Verdict::not_in_log;
    v.evidence = {.file = checked.logs[worked_log[place]].file, .record = kNoRecord};
    return v;
}

QsoVerdict ContestCheck::State::judge_without_log(std::uint32_t log, std::uint32_t place) const {
    const QsoValues& r = value(place);
    QsoVerdict v;
    if (const auto real = really_worked(log, place)) {
        return busted_call(*real);
    }
    const auto id = rebuilt_ids.find(std::uint64_t{r.worked} << 32 | log_band[log]);
    const Rebuilt* station = id == rebuilt_ids.end() ? nullptr : &rebuilt[id->second];
    const std::uint32_t logs = station == nullptr ? 1 : station->logs;
    // A call so few logged, one edit from a station without a log that many logged and whose
    // serials and locator it fits: that station's call, busted.
    if (logs <= kFewLogs) {
        std::optional<QsoVerdict> busted;
        lookalikes.near(
            calls[r.worked], [this](std::uint32_t n) { return calls[n]; },
            [&](std::uint32_t call) {
                const auto other = rebuilt_ids.find(std::uint64_t{call} << 32 | log_band[log]);
                if (busted || other == rebuilt_ids.end()) {
                    return;
                }
                const Rebuilt& candidate = rebuilt[other->second];
                if (candidate.logs > kFewLogs && candidate.logs > logs &&
                    serial_fits(candidate, r.minute, r.received_serial, place) &&
                    (r.locator == kEmptyText || r.locator == candidate.locator)) {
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
    std::optional<std::int32_t> offset = own_offset(place);
    const ClockGuess& guess = clocks[place];
    if (!offset && station != nullptr && guess.before != kNoGuess && guess.after != kNoGuess) {
        // At the edge of a stretch whose clock was off, its neighbours disagree: the serial tells
        // on which side it lies, by the time at which the station's serials come nearest to it.
        double best = serial_distance(*station, r.minute, r.received_serial, place);
        for (const std::int16_t guessed : {guess.before, guess.after}) {
            if (within(guessed, 0, rules.tolerance_minutes)) {
                continue;
            }
            const double distance =
                serial_distance(*station, r.minute - guessed, r.received_serial, place);
            if (distance + kSerialSlack <= best) {
                best = distance;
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
    if (station != nullptr && !serial_fits(*station, r.minute, r.received_serial, place)) {
        v.verdict = Verdict::serial_does_not_fit;
        return v;
    }
    if (station != nullptr && station->locator != kEmptyText && r.locator != station->locator) {
        v.verdict = Verdict::wrong_locator;
        v.expected = station->locator_text;
        v.credited = !rules.locator_costs;
        return v;
    }
    v.verdict = Verdict::no_log;
    v.credited = logs >= rules.min_logs;
    return v;
}

// A QSO whose time lies outside the contest's period: made outside it, unless this log's clock is
// off there and the QSO, set right, lies inside.
QsoVerdict ContestCheck::State::judge_outside(std::uint32_t log, std::uint32_t place) const {
    const QsoValues& r = value(place);
    QsoVerdict v;
    v.verdict = Verdict::outside_contest;
    if (!band_held(log)) {
        return v;
    }
    const Pairing& p = pairings[place];
    std::optional<std::int32_t> offset;
    if (p.other != kNone && !within(p.delta, 0, rules.tolerance_minutes) &&
        clock_off_by(place, p.delta)) {
        offset = p.delta;
        set_evidence(v, p.other, p.other_line);
    } else if (worked_log[place] == kNone) {
        offset = own_offset(place);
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
    s.checked = checked_logs(index);
    s.number_logs();
    s.read_qsos();
    const std::uint32_t total = s.first.back();
    s.by_worked.resize(total);
    s.sorted_calls.resize(total);
    s.duplicate_of.assign(total, kNone);
    s.pairings.assign(total, Pairing{});
    s.clocks.assign(total, ClockGuess{});
    const std::size_t logs = s.checked.logs.size();
    const auto each_log = [&](auto step) {
        parallel_for(logs, s.threads, [&](unsigned, std::size_t log) {
            (s.*step)(static_cast<std::uint32_t>(log));
        });
    };
    each_log(&State::sort_and_mark_duplicates);
    s.pair_sides();
    each_log(&State::guess_clock);
    s.gather_rebuilt();
}

ContestCheck::~ContestCheck() = default;

const CheckedLogs& ContestCheck::logs() const {
    return state_->checked;
}

const QsoValues& ContestCheck::values(std::size_t log, std::size_t record) const {
    return *state_->qsos[state_->first[log] + record];
}

std::string_view ContestCheck::call_text(std::uint32_t number) const {
    return state_->calls[number];
}

LogVerdicts ContestCheck::judge(std::size_t log_index) const {
    const State& s = *state_;
    const auto log = static_cast<std::uint32_t>(log_index);
    const std::uint32_t begin = s.first[log];
    const std::uint32_t end = s.first[log + 1];
    LogVerdicts out;
    out.verdicts.resize(end - begin);
    for (std::uint32_t place = begin; place < end; ++place) {
        const QsoValues& r = s.value(place);
        QsoVerdict& v = out.verdicts[place - begin];
        if (!r.judged()) {
            v.verdict = Verdict::unreadable;
        } else if (!s.band_held(log) || s.outside_period(r.minute)) {
            v = s.judge_outside(log, place);
        } else if (s.duplicate_of[place] != kNone) {
            v.verdict = Verdict::duplicate;
            v.first_record = s.duplicate_of[place];
        } else if (s.worked_log[place] != kNone) {
            v = s.judge_with_log(log, place);
        } else {
            v = s.judge_without_log(log, place);
        }
        out.credited += v.credited ? 1 : 0;
    }
    return out;
}
