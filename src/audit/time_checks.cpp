#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "audit/checks.h"
#include "logformat/qso_time.h"

namespace {

// An offset this close to a whole number of hours is a clock in another time zone or a wrong date.
constexpr std::int64_t kWholeHourSlack = 15;
// The clocks that loggers get wrong: local time or summer time instead of UTC, up to 3 hours
// either way in Europe, or the wrong day. Any other whole number of hours is no clock.
constexpr std::int64_t kMostClockHours = 3;
constexpr std::int64_t kDayHours = 24;
// No VHF station keeps up more than 3 QSOs a minute, 180 an hour: well above the best
// multi-operator stations' peak hour in the largest contests.
constexpr std::int64_t kMostQsosPerMinute = 3;

// The positions in `qsos` of one longest run whose times never fall: the records that agree with
// each other. Any record outside it is compared with its nearest neighbours inside it, so that one
// wrong time never makes its right neighbours look wrong.
std::vector<bool> agreeing_records(const std::vector<TimedQso>& qsos) {
    std::vector<std::size_t> tail;  // tail[k]: the last record of the best run of length k + 1
    std::vector<std::size_t> before(qsos.size(), qsos.size());
    for (std::size_t i = 0; i < qsos.size(); ++i) {
        const auto place = std::upper_bound(
            tail.begin(), tail.end(), qsos[i].minutes,
            [&qsos](std::int64_t minutes, std::size_t j) { return minutes < qsos[j].minutes; });
        if (place != tail.begin()) {
            before[i] = *(place - 1);
        }
        if (place == tail.end()) {
            tail.push_back(i);
        } else {
            *place = i;
        }
    }
    std::vector<bool> agreeing(qsos.size(), false);
    for (std::size_t i = tail.empty() ? qsos.size() : tail.back(); i < qsos.size(); i = before[i]) {
        agreeing[i] = true;
    }
    return agreeing;
}

// True when the station could not have worked from `low`'s serial to `high`'s in the time between
// them, its clock a little off either way.
bool rises_too_fast(const TimedQso& low, const TimedQso& high) {
    const std::int64_t minutes =
        std::max<std::int64_t>(0, high.minutes - low.minutes) + kToleranceMinutes;
    return high.serial > low.serial &&
           static_cast<std::int64_t>(high.serial - low.serial) > kMostQsosPerMinute * minutes;
}

// How far `qso` seems off: its time against the time its serial suggests between the agreeing
// neighbours `low` and `high` (either may be missing, not both).
std::int64_t estimated_offset(const TimedQso& qso, const TimedQso* low, const TimedQso* high) {
    double expected = 0;
    if (low != nullptr && high != nullptr && high->serial > low->serial) {
        const double share =
            static_cast<double>(qso.serial - low->serial) / (high->serial - low->serial);
        expected = static_cast<double>(low->minutes) +
                   share * static_cast<double>(high->minutes - low->minutes);
    } else if (low != nullptr && high != nullptr) {
        expected = static_cast<double>(low->minutes + high->minutes) / 2;
    } else {
        expected = static_cast<double>((low != nullptr ? low : high)->minutes);
    }
    return std::llround(static_cast<double>(qso.minutes) - expected);
}

// The agreeing records just before and just after `minutes`: the serials the station was at
// then. `agreeing` is in serial order, and so in time order too.
std::pair<const TimedQso*, const TimedQso*> around_time(const std::vector<TimedQso>& agreeing,
                                                        std::int64_t minutes) {
    const auto after =
        std::lower_bound(agreeing.begin(), agreeing.end(), minutes,
                         [](const TimedQso& a, std::int64_t value) { return a.minutes < value; });
    return {after == agreeing.begin() ? nullptr : &*(after - 1),
            after == agreeing.end() ? nullptr : &*after};
}

// True when `qso`'s serial at `minutes` is one the station could not have reached from the
// agreeing records around that time, or could not have gone on from to reach them.
bool unreachable_at(const TimedQso& qso, std::int64_t minutes,
                    const std::vector<TimedQso>& agreeing) {
    const TimedQso moved{.serial = qso.serial, .minutes = minutes, .record = qso.record};
    const auto [before, after] = around_time(agreeing, minutes);
    return (before != nullptr && rises_too_fast(*before, moved)) ||
           (after != nullptr && rises_too_fast(moved, *after));
}

SerialRange range_of(const TimedQso* low, const TimedQso* high) {
    const TimedQso* one = low != nullptr ? low : high;
    return {.first = one->serial, .last = (high != nullptr ? high : low)->serial};
}

}  // namespace

SerialTimes serial_times(const AuditInput& input, const RecordNumbers& numbers) {
    std::vector<TimedQso> qsos;
    qsos.reserve(numbers.by_serial.size());
    for (const std::uint32_t i : numbers.by_serial) {
        if (numbers.minutes[i]) {
            qsos.push_back(
                {.serial = *numbers.serials[i], .minutes = *numbers.minutes[i], .record = i});
        }
    }
    // The missing station numbered its QSOs as its own clock ran: the records of one serial, which
    // are few, by their times.
    for (auto run = qsos.begin(); run != qsos.end();) {
        const auto run_end = std::find_if(
            run, qsos.end(), [run](const TimedQso& qso) { return qso.serial != run->serial; });
        if (run_end - run > 1) {
            std::stable_sort(run, run_end, [](const TimedQso& a, const TimedQso& b) {
                return a.minutes < b.minutes;
            });
        }
        run = run_end;
    }
    std::vector<bool> agreeing = agreeing_records(qsos);
    SerialTimes judged;
    judged.fits.assign(input.records.size(), true);
    const auto does_not_fit = [&](const TimedQso& qso, SerialRange around) {
        Finding finding = finding_about(input, qso.record, FindingKind::serial_does_not_fit);
        finding.around = around;
        judged.not_fitting.push_back(std::move(finding));
        judged.fits[qso.record] = false;
    };
    // A serial at the top that rises from the one below it faster than any station works is a
    // typo (a digit added), however well its time fits.
    std::vector<std::size_t> run;
    for (std::size_t i = 0; i < qsos.size(); ++i) {
        if (agreeing[i]) {
            run.push_back(i);
        }
    }
    while (run.size() >= 2 && rises_too_fast(qsos[run[run.size() - 2]], qsos[run.back()])) {
        agreeing[run.back()] = false;
        does_not_fit(qsos[run.back()], range_of(&qsos[run[run.size() - 2]], nullptr));
        run.pop_back();
    }
    for (const std::size_t i : run) {
        judged.agreeing.push_back(qsos[i]);
    }

    std::vector<const TimedQso*> next_agreeing(qsos.size() + 1, nullptr);
    for (std::size_t i = qsos.size(); i-- > 0;) {
        next_agreeing[i] = agreeing[i] ? &qsos[i] : next_agreeing[i + 1];
    }
    const TimedQso* low = nullptr;
    for (std::size_t i = 0; i < qsos.size(); ++i) {
        if (agreeing[i]) {
            low = &qsos[i];
            continue;
        }
        const TimedQso& qso = qsos[i];
        if (!judged.fits[qso.record]) {
            continue;
        }
        const TimedQso* high = next_agreeing[i];
        const bool too_early = low != nullptr && qso.minutes < low->minutes - kToleranceMinutes;
        const bool too_late = high != nullptr && qso.minutes > high->minutes + kToleranceMinutes;
        if (!too_early && !too_late) {
            continue;
        }
        const std::int64_t offset = estimated_offset(qso, low, high);
        const std::int64_t half_hour = offset < 0 ? -30 : 30;
        const std::int64_t hours = (offset + half_hour) / 60;
        // A clock that loggers get wrong, and with it set right the serial fits its time.
        const bool clock = hours != 0 && std::abs(offset - hours * 60) <= kWholeHourSlack &&
                           (std::abs(hours) <= kMostClockHours || std::abs(hours) == kDayHours) &&
                           !unreachable_at(qso, qso.minutes - hours * 60, judged.agreeing);
        // Otherwise a serial the station could not have been at then, or one above every serial
        // that fits, is the wrong field, not the time.
        if (!clock && (high == nullptr || unreachable_at(qso, qso.minutes, judged.agreeing))) {
            const auto [before, after] = around_time(judged.agreeing, qso.minutes);
            does_not_fit(qso, range_of(before, after));
            continue;
        }
        Finding finding = finding_about(input, qso.record, FindingKind::out_of_order);
        finding.offset_minutes = clock ? hours * 60 : offset;
        finding.whole_hours = clock;
        judged.out_of_order.push_back(std::move(finding));
    }
    return judged;
}
