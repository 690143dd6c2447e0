#include <algorithm>

#include "audit/checks.h"
#include "audit/qso_time.h"
#include "logformat/text.h"

namespace {

constexpr std::string_view kPortableSuffix = "/P";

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

}  // namespace

std::vector<Finding> busted_calls(const AuditInput& input,
                                  const std::vector<SerialRange>& missing) {
    std::vector<Finding> findings;
    for (const NearMiss& near : input.near_misses) {
        // A call that has a log of its own is a station of its own, not a busted missing call; a
        // record that carries a serial the log already has is some other QSO.
        const std::string_view call = without_portable(near.logged_call);
        const auto serial = serial_number(near.received_serial);
        if (std::binary_search(input.stations_with_logs.begin(), input.stations_with_logs.end(),
                               call) ||
            !serial || !is_missing(*serial, missing)) {
            continue;
        }
        Finding finding;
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
    std::vector<Finding> findings;
    const std::string_view header = trim_blanks(input.header_locator);
    for (std::size_t i = 0; i < input.records.size(); ++i) {
        const std::string_view logged = trim_blanks(input.logged_locators[i]);
        if (logged.empty() || logged == header) {
            continue;
        }
        Finding finding = finding_about(input, i, FindingKind::locator);
        finding.logged = logged;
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
