#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "audit/checks.h"
#include "logformat/qso_time.h"
#include "logformat/text.h"

namespace {

constexpr std::string_view kPortableSuffix = "/P";
constexpr std::size_t kSquareChars = 4;

bool is_missing(std::uint32_t serial, const std::vector<SerialRange>& missing) {
    const auto range =
        std::lower_bound(missing.begin(), missing.end(), serial,
                         [](const SerialRange& r, std::uint32_t value) { return r.last < value; });
    return range != missing.end() && range->first <= serial;
}

std::string_view without_portable(std::string_view call) {
    return call.ends_with(kPortableSuffix) ? call.substr(0, call.size() - kPortableSuffix.size())
                                           : call;
}

// A locator as loggers write it, compared without blanks and case.
std::string locator_key(std::string_view locator) {
    return ascii_upper(trim_blanks(locator));
}

// The calls near the missing one that two or more stations logged with one and the same locator:
// stations that took part, not busted calls.
std::set<std::string, std::less<>> stations_near(std::span<const NearMiss> near_misses) {
    std::map<std::pair<std::string_view, std::string>, std::set<std::string_view>> loggers;
    for (const NearMiss& near : near_misses) {
        std::string locator = locator_key(near.locator);
        if (!locator.empty()) {
            loggers[{without_portable(near.logged_call), std::move(locator)}].insert(near.station);
        }
    }
    std::set<std::string, std::less<>> stations;
    for (const auto& [call_and_locator, stations_that_logged] : loggers) {
        if (stations_that_logged.size() >= 2) {
            stations.emplace(call_and_locator.first);
        }
    }
    return stations;
}

// The found serials around `serial` whose times bound `minutes`, give or take the tolerance;
// nothing when the time falls outside them.
std::optional<SerialRange> time_fits(std::uint32_t serial, std::int64_t minutes,
                                     const std::vector<TimedQso>& agreeing) {
    const auto after = std::upper_bound(
        agreeing.begin(), agreeing.end(), serial,
        [](std::uint32_t value, const TimedQso& qso) { return value < qso.serial; });
    const TimedQso* high = after == agreeing.end() ? nullptr : &*after;
    const TimedQso* low = after == agreeing.begin() ? nullptr : &*(after - 1);
    if ((low == nullptr && high == nullptr) ||
        (low != nullptr && minutes < low->minutes - kToleranceMinutes) ||
        (high != nullptr && minutes > high->minutes + kToleranceMinutes)) {
        return std::nullopt;
    }
    return SerialRange{.first = (low != nullptr ? low : high)->serial,
                       .last = (high != nullptr ? high : low)->serial};
}

}  // namespace

std::vector<Finding> busted_calls(const AuditInput& input, const std::vector<SerialRange>& missing,
                                  const std::vector<TimedQso>& agreeing) {
    const std::string header = locator_key(input.header_locator);
    const std::set<std::string, std::less<>> stations = stations_near(input.near_misses);
    std::vector<Finding> findings;
    for (const NearMiss& near : input.near_misses) {
        // A call that has a log of its own, or that several stations logged at one locator, is a
        // station of its own, not a busted missing call; a record that carries a serial the log
        // already has is some other QSO.
        const std::string_view call = without_portable(near.logged_call);
        const auto serial = serial_number(near.received_serial);
        if (std::binary_search(input.stations_with_logs.begin(), input.stations_with_logs.end(),
                               call) ||
            stations.contains(call) || !serial || !is_missing(*serial, missing)) {
            continue;
        }
        // The other station logged the locator it heard: the missing station's, or else no
        // locator and a time that fits the missing station's serials.
        Finding finding;
        const std::string locator = locator_key(near.locator);
        if (!locator.empty()) {
            if (locator != header) {
                continue;
            }
            finding.locator = locator;
        } else {
            const auto minutes = qso_minutes(near.date, near.time);
            const auto around = minutes ? time_fits(*serial, *minutes, agreeing) : std::nullopt;
            if (!around) {
                continue;
            }
            finding.around = around;
        }
        finding.kind = FindingKind::busted_call;
        finding.serial = serial;
        finding.time = qso_time_text(near.date, near.time);
        finding.worked = near.station;
        finding.file = file_name_of(input, near.origin.file);
        finding.line = near.origin.line;
        finding.logged = near.logged_call;
        findings.push_back(std::move(finding));
    }
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding& a, const Finding& b) { return a.serial < b.serial; });
    return findings;
}

std::vector<Finding> other_locators(const AuditInput& input) {
    const std::string header = locator_key(input.header_locator);
    // Each record's locator when it is not the log's; most are written as the log's is, byte for
    // byte.
    std::vector<std::optional<std::string>> others(input.records.size());
    for (std::size_t i = 0; i < input.records.size(); ++i) {
        if (input.logged_locators[i] == input.header_locator) {
            continue;
        }
        std::string logged = locator_key(input.logged_locators[i]);
        if (!logged.empty() && logged != header) {
            others[i] = std::move(logged);
        }
    }
    // The stations that logged each locator other than the log's.
    std::map<std::string_view, std::set<std::string_view>> loggers;
    for (std::size_t i = 0; i < others.size(); ++i) {
        if (others[i]) {
            loggers[*others[i]].insert(input.records[i].field(qso_field::kCall));
        }
    }
    std::vector<Finding> findings;
    for (std::size_t i = 0; i < others.size(); ++i) {
        if (!others[i]) {
            continue;
        }
        Finding finding = finding_about(input, i, FindingKind::locator);
        finding.logged = *others[i];
        finding.logged_alike = loggers.find(*others[i])->second.size();
        finding.other_square = std::string_view(*others[i]).substr(0, kSquareChars) !=
                               std::string_view(header).substr(0, kSquareChars);
        findings.push_back(std::move(finding));
    }
    return findings;
}

std::vector<Finding> duplicate_logs(const AuditInput& input) {
    std::vector<Finding> findings;
    for (const DuplicateLog& duplicate : input.duplicates) {
        // Only the logs that fed this one: an identical copy gave nothing, its original did.
        const bool fed = std::any_of(
            input.origins.begin(), input.origins.end(), [&duplicate](const RecordOrigin& origin) {
                return origin.file == duplicate.file || origin.file == duplicate.copy_of;
            });
        if (!fed) {
            continue;
        }
        Finding finding;
        finding.kind = FindingKind::duplicate_log;
        finding.worked = duplicate.station;
        finding.file = file_name_of(input, duplicate.file);
        finding.logged = file_name_of(input, duplicate.copy_of);
        if (!duplicate.identical) {
            finding.differing = duplicate.differing;
            finding.taken = file_name_of(input, duplicate.taken);
        }
        findings.push_back(std::move(finding));
    }
    return findings;
}
