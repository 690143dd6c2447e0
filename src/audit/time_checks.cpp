#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "audit/checks.h"
#include "audit/qso_time.h"

namespace {

// A record's time may stray this far outside its serial neighbours' times before it is doubted:
// two stations' clocks rarely agree to the minute.
constexpr std::int64_t kToleranceMinutes = 10;
// An offset this close to a whole number of hours is a clock in another time zone or a wrong date.
constexpr std::int64_t kWholeHourSlack = 15;

struct TimedQso {
    std::uint32_t serial = 0;
    std::int64_t minutes = 0;
    std::size_t record = 0;
};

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

}  // namespace

std::vector<Finding> out_of_order(const AuditInput& input) {
    namespace f = qso_field;
    std::vector<TimedQso> qsos;
    for (std::size_t i = 0; i < input.records.size(); ++i) {
        const QsoRecord& record = input.records[i];
        const auto serial = serial_number(record.field(f::kSentNumber));
        const auto minutes = qso_minutes(record.field(f::kDate), record.field(f::kTime));
        if (serial && minutes) {
            qsos.push_back({.serial = *serial, .minutes = *minutes, .record = i});
        }
    }
    // The missing station numbered its QSOs as its own clock ran.
    std::stable_sort(qsos.begin(), qsos.end(), [](const TimedQso& a, const TimedQso& b) {
        return a.serial != b.serial ? a.serial < b.serial : a.minutes < b.minutes;
    });
    const std::vector<bool> agreeing = agreeing_records(qsos);

    std::vector<const TimedQso*> next_agreeing(qsos.size() + 1, nullptr);
    for (std::size_t i = qsos.size(); i-- > 0;) {
        next_agreeing[i] = agreeing[i] ? &qsos[i] : next_agreeing[i + 1];
    }

    std::vector<Finding> findings;
    const TimedQso* low = nullptr;
    for (std::size_t i = 0; i < qsos.size(); ++i) {
        if (agreeing[i]) {
            low = &qsos[i];
            continue;
        }
        const TimedQso* high = next_agreeing[i];
        const TimedQso& qso = qsos[i];
        const bool too_early = low != nullptr && qso.minutes < low->minutes - kToleranceMinutes;
        const bool too_late = high != nullptr && qso.minutes > high->minutes + kToleranceMinutes;
        if (!too_early && !too_late) {
            continue;
        }
        Finding finding = finding_about(input, qso.record, FindingKind::out_of_order);
        finding.offset_minutes = estimated_offset(qso, low, high);
        const std::int64_t half_hour = finding.offset_minutes < 0 ? -30 : 30;
        const std::int64_t hours = (finding.offset_minutes + half_hour) / 60;
        if (hours != 0 && std::abs(finding.offset_minutes - hours * 60) <= kWholeHourSlack) {
            finding.offset_minutes = hours * 60;
            finding.whole_hours = true;
        }
        findings.push_back(std::move(finding));
    }
    return findings;
}
