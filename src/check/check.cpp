#include "check/check.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "files/side_by_side.h"
#include "logformat/call_sign.h"
#include "logformat/text.h"

namespace {

// The nearest QSOs on either side, in a log's serial order, whose times tell how far its clock
// was off around a QSO.
constexpr std::size_t kClockNeighbours = 3;
// How far a serial may stray from its neighbours' in a station's rebuilt log before it does not
// fit: QSOs a minute apart may be logged in either order.
constexpr std::uint32_t kSerialSlack = 2;
// A worked call that so few stations logged, one edit from a station that more logged, is that
// station's call busted.
constexpr std::size_t kFewLogs = 2;

struct Match {
    std::uint32_t log = kNoLog;
    std::uint32_t record = 0;
    std::int32_t delta = 0;  // this record's minute less the other's
};

// How far a log's clock seems off at one record, from its neighbours in serial order.
struct ClockGuess {
    std::optional<std::int32_t> before;
    std::optional<std::int32_t> after;
};

// A station without a log of the band, as the others logged it: its rebuilt log.
struct Point {
    std::int32_t minute = 0;
    std::uint32_t serial = kNoSerial;  // what it sent, as received
    RecordRef ref;
};

struct Rebuilt {
    std::vector<Point> points;  // by minute
    std::size_t logs = 0;       // distinct stations that logged it
    std::string locator;        // the locator most of them logged, "" when no two agree
};

std::string band_key_of(std::string_view call, std::string_view band) {
    std::string key;
    key.reserve(call.size() + band.size() + 1);
    key.append(call).append(1, ' ').append(band);
    return key;
}

// Every text one deletion (or none) from `call`: two calls one edit apart share one of them.
std::vector<std::string> deletions(std::string_view call) {
    std::vector<std::string> out{std::string(call)};
    for (std::size_t i = 0; i < call.size(); ++i) {
        std::string shorter(call);
        shorter.erase(i, 1);
        out.push_back(std::move(shorter));
    }
    return out;
}

// Calls by band, found by a call one edit from them.
class LookalikeIndex {
public:
    void add(std::string_view call, std::string_view band, std::uint32_t id) {
        for (const std::string& variant : deletions(call)) {
            map_[band_key_of(variant, band)].push_back(id);
        }
    }

    // The ids added under a call one edit from `call` on `band`, each once.
    template <typename CallOf>
    [[nodiscard]] std::vector<std::uint32_t> near(std::string_view call, std::string_view band,
                                                  CallOf&& call_of) const {
        std::vector<std::uint32_t> found;
        for (const std::string& variant : deletions(call)) {
            const auto at = map_.find(band_key_of(variant, band));
            if (at == map_.end()) {
                continue;
            }
            for (const std::uint32_t id : at->second) {
                if (std::find(found.begin(), found.end(), id) == found.end() &&
                    one_edit_apart(call, call_of(id))) {
                    found.push_back(id);
                }
            }
        }
        return found;
    }

private:
    std::unordered_map<std::string, std::vector<std::uint32_t>> map_;
};

std::int32_t median(std::vector<std::int32_t> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool within(std::int32_t a, std::int32_t b, std::int64_t tolerance) {
    return std::abs(std::int64_t{a} - b) <= tolerance;
}

class Checker {
public:
    Checker(const ContestIndex& index, const ContestRules& rules, unsigned threads)
        : index_(index), rules_(rules), threads_(threads) {}

    ContestCheck run() {
        const std::size_t logs = index_.logs.size();
        matches_.resize(logs);
        clocks_.resize(logs);
        duplicates_.resize(logs);
        for (std::uint32_t i = 0; i < logs; ++i) {
            station_logs_.add(index_.logs[i].station, index_.logs[i].band, i);
        }
        work_side_by_side(logs, threads_, [this](unsigned, std::size_t log) { match_log(log); });
        work_side_by_side(logs, threads_, [this](unsigned, std::size_t log) { guess_clock(log); });
        gather_rebuilt();
        ContestCheck check;
        check.logs.resize(logs);
        work_side_by_side(logs, threads_, [this, &check](unsigned, std::size_t log) {
            check.logs[log] = judge_log(static_cast<std::uint32_t>(log));
        });
        return check;
    }

private:
    [[nodiscard]] const IndexedRecord& record(RecordRef ref) const {
        return index_.logs[ref.log].records[ref.record];
    }

    [[nodiscard]] std::uint32_t log_index(const IndexedLog* log) const {
        return log == nullptr ? kNoLog : static_cast<std::uint32_t>(log - index_.logs.data());
    }

    [[nodiscard]] bool outside(const IndexedLog& log, const IndexedRecord& r) const {
        if (!rules_.bands.empty() &&
            std::find(rules_.bands.begin(), rules_.bands.end(), log.band) == rules_.bands.end()) {
            return true;
        }
        return (rules_.start && r.minute < *rules_.start) || (rules_.end && r.minute >= *rules_.end);
    }

    // Marks each later QSO with a station already worked on the band; outside the contest a QSO
    // counts for nothing, not even as the first.
    void mark_duplicates(std::size_t l) {
        const IndexedLog& log = index_.logs[l];
        std::vector<std::optional<std::uint32_t>>& first = duplicates_[l];
        first.assign(log.records.size(), std::nullopt);
        for (std::size_t i = 0; i < log.by_worked.size();) {
            const std::string_view station = log.worked_station(log.records[log.by_worked[i]]);
            std::size_t end = i;
            std::vector<std::uint32_t> group;
            while (end < log.by_worked.size() &&
                   log.worked_station(log.records[log.by_worked[end]]) == station) {
                const std::uint32_t r = log.by_worked[end++];
                if (log.records[r].minute != kNoTime && !outside(log, log.records[r])) {
                    group.push_back(r);
                }
            }
            i = end;
            if (group.size() < 2) {
                continue;
            }
            std::stable_sort(group.begin(), group.end(), [&log](std::uint32_t a, std::uint32_t b) {
                return log.records[a].minute < log.records[b].minute;
            });
            for (std::size_t k = 1; k < group.size(); ++k) {
                first[group[k]] = group.front();
            }
        }
    }

    // Finds each record's QSO in the worked station's log: the record there that names this
    // station, nearest in time.
    void match_log(std::size_t l) {
        mark_duplicates(l);
        const IndexedLog& log = index_.logs[l];
        std::vector<Match>& matches = matches_[l];
        matches.assign(log.records.size(), Match{});
        for (std::uint32_t i = 0; i < log.records.size(); ++i) {
            const IndexedRecord& r = log.records[i];
            if (r.minute == kNoTime || duplicates_[l][i]) {
                continue;
            }
            const IndexedLog* other = index_.log_of(log.worked_station(r), log.band);
            if (other == nullptr) {
                continue;
            }
            Match best;
            std::int64_t best_gap = 0;
            for (const std::uint32_t c : other->records_of(log.station)) {
                const IndexedRecord& q = other->records[c];
                if (q.minute == kNoTime) {
                    continue;
                }
                const std::int64_t gap = std::abs(std::int64_t{r.minute} - q.minute);
                const bool serial_fits = q.received_serial == r.sent_serial;
                if (best.log == kNoLog || gap < best_gap ||
                    (gap == best_gap && serial_fits)) {
                    best = {.log = log_index(other),
                            .record = c,
                            .delta = static_cast<std::int32_t>(r.minute - q.minute)};
                    best_gap = gap;
                }
            }
            matches[i] = best;
        }
    }

    void guess_clock(std::size_t l) {
        const IndexedLog& log = index_.logs[l];
        std::vector<std::uint32_t> order(log.records.size());
        for (std::uint32_t i = 0; i < order.size(); ++i) {
            order[i] = i;
        }
        std::stable_sort(order.begin(), order.end(), [&log](std::uint32_t a, std::uint32_t b) {
            return log.records[a].sent_serial < log.records[b].sent_serial;
        });
        std::vector<ClockGuess>& guesses = clocks_[l];
        guesses.assign(log.records.size(), ClockGuess{});
        const std::vector<Match>& matches = matches_[l];
        const auto guess = [&](std::size_t from, int step) -> std::optional<std::int32_t> {
            std::vector<std::int32_t> deltas;
            for (std::ptrdiff_t k = static_cast<std::ptrdiff_t>(from) + step;
                 k >= 0 && k < static_cast<std::ptrdiff_t>(order.size()) &&
                 deltas.size() < kClockNeighbours;
                 k += step) {
                const Match& m = matches[order[static_cast<std::size_t>(k)]];
                if (m.log != kNoLog) {
                    deltas.push_back(m.delta);
                }
            }
            if (deltas.empty()) {
                return std::nullopt;
            }
            return median(std::move(deltas));
        };
        for (std::size_t k = 0; k < order.size(); ++k) {
            guesses[order[k]] = {.before = guess(k, -1), .after = guess(k, +1)};
        }
    }

    // Whether the log's clock seems off by about `offset` at the record: its QSOs just before or
    // just after it in serial order are off alike.
    [[nodiscard]] bool clock_off_by(RecordRef ref, std::int32_t offset) const {
        const ClockGuess& guess = clocks_[ref.log][ref.record];
        const auto alike = [&](const std::optional<std::int32_t>& g) {
            return g && within(*g, offset, rules_.tolerance_minutes);
        };
        return alike(guess.before) || alike(guess.after);
    }

    // The log's clock error around the record when its neighbours on both sides agree on one.
    [[nodiscard]] bool clock_seems_right(RecordRef ref) const {
        const ClockGuess& guess = clocks_[ref.log][ref.record];
        const auto right = [&](const std::optional<std::int32_t>& g) {
            return !g || within(*g, 0, rules_.tolerance_minutes);
        };
        return right(guess.before) && right(guess.after);
    }

    void gather_rebuilt() {
        std::unordered_map<std::string, std::uint32_t> ids;
        for (std::uint32_t l = 0; l < index_.logs.size(); ++l) {
            const IndexedLog& log = index_.logs[l];
            for (std::uint32_t i = 0; i < log.records.size(); ++i) {
                const IndexedRecord& r = log.records[i];
                const std::string_view worked = log.worked_station(r);
                if (r.minute == kNoTime || worked.empty() || duplicates_[l][i] ||
                    index_.log_of(worked, log.band) != nullptr) {
                    continue;
                }
                const auto [at, added] = ids.try_emplace(band_key_of(worked, log.band),
                                                         static_cast<std::uint32_t>(rebuilt_.size()));
                if (added) {
                    rebuilt_.emplace_back();
                    rebuilt_calls_.emplace_back(worked);
                    rebuilt_lookalikes_.add(worked, log.band, at->second);
                }
                rebuilt_[at->second].points.push_back(
                    {.minute = r.minute, .serial = r.received_serial, .ref = {l, i}});
            }
        }
        rebuilt_ids_ = std::move(ids);
        for (Rebuilt& station : rebuilt_) {
            std::stable_sort(station.points.begin(), station.points.end(),
                             [](const Point& a, const Point& b) { return a.minute < b.minute; });
            std::vector<std::uint32_t> logs;
            std::unordered_map<std::string_view, std::size_t> locators;
            for (const Point& p : station.points) {
                logs.push_back(p.ref.log);
                const IndexedLog& log = index_.logs[p.ref.log];
                const std::string_view locator =
                    trim_blanks(log.field(record(p.ref), qso_field::kLocator));
                if (!locator.empty()) {
                    ++locators[locator];
                }
            }
            std::sort(logs.begin(), logs.end());
            station.logs =
                static_cast<std::size_t>(std::unique(logs.begin(), logs.end()) - logs.begin());
            std::size_t best = 0;
            std::size_t second = 0;
            std::string_view most;
            for (const auto& [locator, count] : locators) {
                if (count > best || (count == best && locator < most)) {
                    second = best;
                    best = count;
                    most = locator;
                } else if (count > second) {
                    second = count;
                }
            }
            if (best >= 2 && best > second) {
                station.locator = std::string(most);
            }
        }
    }

    [[nodiscard]] const Rebuilt* rebuilt_of(std::string_view call, std::string_view band) const {
        const auto at = rebuilt_ids_.find(band_key_of(call, band));
        return at == rebuilt_ids_.end() ? nullptr : &rebuilt_[at->second];
    }

    // Whether `serial` fits the serials a station without a log sent around `minute`, leaving out
    // `self` and records whose own log's clock seems off there.
    [[nodiscard]] bool serial_fits(const Rebuilt& station, std::int32_t minute,
                                   std::uint32_t serial, RecordRef self) const {
        if (serial == kNoSerial) {
            return false;
        }
        const auto first_after = std::upper_bound(
            station.points.begin(), station.points.end(), minute,
            [](std::int32_t m, const Point& p) { return m < p.minute; });
        std::vector<std::uint32_t> before;
        std::vector<std::uint32_t> after;
        const auto usable = [&](const Point& p) {
            return !(p.ref == self) && p.serial != kNoSerial && clock_seems_right(p.ref);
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

    // The record of `station` (its log `other`) that a record one edit from this log's station
    // names, in time and with this record's sent serial: the other station busted our call.
    [[nodiscard]] std::optional<std::uint32_t> busted_of_us(const IndexedLog& log,
                                                            const IndexedRecord& r,
                                                            const IndexedLog& other) const {
        for (std::uint32_t c = 0; c < other.records.size(); ++c) {
            const IndexedRecord& q = other.records[c];
            if (q.minute != kNoTime && within(q.minute, r.minute, rules_.tolerance_minutes) &&
                q.received_serial == r.sent_serial && r.sent_serial != kNoSerial &&
                one_edit_apart(other.worked_station(q), log.station)) {
                return c;
            }
        }
        return std::nullopt;
    }

    // A station with a log, one edit from the worked call, whose log holds this station in time
    // with this record's sent serial: the station really worked.
    [[nodiscard]] std::optional<RecordRef> really_worked(const IndexedLog& log,
                                                         const IndexedRecord& r) const {
        if (r.sent_serial == kNoSerial) {
            return std::nullopt;
        }
        const std::string_view worked = log.worked_station(r);
        for (const std::uint32_t c : station_logs_.near(worked, log.band, [this](std::uint32_t id) {
                 return std::string_view(index_.logs[id].station);
             })) {
            const IndexedLog& candidate = index_.logs[c];
            if (candidate.station == log.station) {
                continue;
            }
            for (const std::uint32_t q : candidate.records_of(log.station)) {
                const IndexedRecord& rq = candidate.records[q];
                if (rq.minute != kNoTime && within(rq.minute, r.minute, rules_.tolerance_minutes) &&
                    rq.received_serial == r.sent_serial) {
                    return RecordRef{c, q};
                }
            }
        }
        return std::nullopt;
    }

    // Compares what this record received with what the other station sent.
    void compare_fields(const IndexedLog& log, const IndexedRecord& r, const IndexedLog& other,
                        const IndexedRecord& q, QsoVerdict& v) const {
        v.verdict = Verdict::confirmed;
        v.credited = true;
        if (q.sent_serial != kNoSerial && r.received_serial != q.sent_serial) {
            v.verdict = Verdict::wrong_serial;
            v.expected = std::string(trim_blanks(other.field(q, qso_field::kSentNumber)));
            v.credited = !rules_.serial_costs;
            return;
        }
        const std::string_view sent = trim_blanks(other.field(q, qso_field::kSentRst));
        if (!sent.empty() && trim_blanks(log.field(r, qso_field::kReceivedRst)) != sent) {
            v.verdict = Verdict::wrong_report;
            v.expected = std::string(sent);
            v.credited = !rules_.report_costs;
            return;
        }
        if (!other.locator.empty() &&
            trim_blanks(log.field(r, qso_field::kLocator)) != other.locator) {
            v.verdict = Verdict::wrong_locator;
            v.expected = other.locator;
            v.credited = !rules_.locator_costs;
        }
    }

    [[nodiscard]] QsoVerdict judge_with_log(std::uint32_t l, std::uint32_t i,
                                            const IndexedLog& other) const {
        const IndexedLog& log = index_.logs[l];
        const IndexedRecord& r = log.records[i];
        QsoVerdict v;
        const Match& m = matches_[l][i];
        if (m.log != kNoLog) {
            v.evidence = {m.log, m.record};
            const IndexedRecord& q = other.records[m.record];
            if (!within(m.delta, 0, rules_.tolerance_minutes)) {
                v.offset_minutes = m.delta;
                const bool ours = clock_off_by({l, i}, m.delta);
                const bool theirs = clock_off_by(v.evidence, -m.delta);
                if (ours == theirs || ours) {
                    v.verdict = Verdict::time_off;
                    v.own_clock = ours && !theirs;
                    return v;
                }
                v.other_clock = true;
            }
            compare_fields(log, r, other, q, v);
            return v;
        }
        if (const auto c = busted_of_us(log, r, other)) {
            v.evidence = {log_index(&other), *c};
            v.logged_as = std::string(other.worked_station(other.records[*c]));
            compare_fields(log, r, other, other.records[*c], v);
            return v;
        }
        if (const auto real = really_worked(log, r)) {
            v.verdict = Verdict::busted_call;
            v.evidence = *real;
            v.station = index_.logs[real->log].station;
            return v;
        }
        v.verdict = Verdict::not_in_log;
        return v;
    }

    [[nodiscard]] QsoVerdict judge_without_log(std::uint32_t l, std::uint32_t i) const {
        const IndexedLog& log = index_.logs[l];
        const IndexedRecord& r = log.records[i];
        const std::string_view worked = log.worked_station(r);
        QsoVerdict v;
        if (const auto real = really_worked(log, r)) {
            v.verdict = Verdict::busted_call;
            v.evidence = *real;
            v.station = index_.logs[real->log].station;
            return v;
        }
        const Rebuilt* station = rebuilt_of(worked, log.band);
        const std::size_t logs = station == nullptr ? 1 : station->logs;
        const std::string_view locator = trim_blanks(log.field(r, qso_field::kLocator));
        // A call so few logged, one edit from a station without a log that many logged and whose
        // serials and locator it fits: that station's call, busted.
        if (logs <= kFewLogs) {
            for (const std::uint32_t id :
                 rebuilt_lookalikes_.near(worked, log.band, [this](std::uint32_t id) {
                     return std::string_view(rebuilt_calls_[id]);
                 })) {
                const Rebuilt& candidate = rebuilt_[id];
                if (candidate.logs > kFewLogs && candidate.logs > logs &&
                    serial_fits(candidate, r.minute, r.received_serial, {l, i}) &&
                    (locator.empty() || locator == candidate.locator)) {
                    v.verdict = Verdict::busted_call;
                    v.station = rebuilt_calls_[id];
                    v.logs = candidate.logs;
                    return v;
                }
            }
        }
        v.logs = logs;
        const ClockGuess& guess = clocks_[l][i];
        const auto off = [&](const std::optional<std::int32_t>& g) {
            return g && !within(*g, 0, rules_.tolerance_minutes);
        };
        const bool before_off = off(guess.before);
        const bool after_off = off(guess.after);
        const bool agree = !guess.before || !guess.after ||
                           within(*guess.before, *guess.after, rules_.tolerance_minutes);
        std::optional<std::int32_t> offset;
        if (agree && (before_off || after_off)) {
            offset = before_off ? *guess.before : *guess.after;
        } else if (!agree && station != nullptr &&
                   !serial_fits(*station, r.minute, r.received_serial, {l, i})) {
            // At the edge of a stretch whose clock was off: the serial tells on which side.
            const std::int32_t guessed = before_off ? *guess.before : *guess.after;
            if (serial_fits(*station, r.minute - guessed, r.received_serial, {l, i})) {
                offset = guessed;
            }
        }
        if (offset) {
            v.verdict = Verdict::time_off;
            v.own_clock = true;
            v.offset_minutes = *offset;
            return v;
        }
        if (station != nullptr && !serial_fits(*station, r.minute, r.received_serial, {l, i})) {
            v.verdict = Verdict::serial_does_not_fit;
            return v;
        }
        if (station != nullptr && !station->locator.empty() && locator != station->locator) {
            v.verdict = Verdict::wrong_locator;
            v.expected = station->locator;
            v.credited = !rules_.locator_costs;
            return v;
        }
        v.verdict = Verdict::no_log;
        v.credited = logs >= rules_.min_logs;
        return v;
    }

    [[nodiscard]] LogCheck judge_log(std::uint32_t l) const {
        const IndexedLog& log = index_.logs[l];
        LogCheck check;
        check.verdicts.resize(log.records.size());
        for (std::uint32_t i = 0; i < log.records.size(); ++i) {
            const IndexedRecord& r = log.records[i];
            QsoVerdict& v = check.verdicts[i];
            if (r.minute == kNoTime) {
                v.verdict = Verdict::unreadable;
            } else if (outside(log, r)) {
                v.verdict = Verdict::outside_contest;
            } else if (const auto& first = duplicates_[l][i]) {
                v.verdict = Verdict::duplicate;
                v.first_record = *first;
            } else if (const IndexedLog* other = index_.log_of(log.worked_station(r), log.band)) {
                v = judge_with_log(l, i, *other);
            } else {
                v = judge_without_log(l, i);
            }
            check.credited += v.credited ? 1 : 0;
        }
        return check;
    }

    const ContestIndex& index_;
    const ContestRules& rules_;
    unsigned threads_;
    LookalikeIndex station_logs_;
    std::vector<std::vector<Match>> matches_;
    std::vector<std::vector<ClockGuess>> clocks_;
    std::vector<std::vector<std::optional<std::uint32_t>>> duplicates_;
    std::vector<Rebuilt> rebuilt_;
    std::vector<std::string> rebuilt_calls_;
    std::unordered_map<std::string, std::uint32_t> rebuilt_ids_;
    LookalikeIndex rebuilt_lookalikes_;
};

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

ContestCheck check_contest(const ContestIndex& index, const ContestRules& rules, unsigned threads) {
    return Checker(index, rules, threads).run();
}
