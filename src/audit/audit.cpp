#include "audit/audit.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <unordered_set>

#include "audit/checks.h"
#include "audit/qso_time.h"

namespace {

AuditSummary summarize(const AuditInput& input, const std::vector<Finding>& findings) {
    namespace f = qso_field;
    AuditSummary summary;
    summary.qsos = input.records.size();
    summary.at_least = summary.qsos;
    std::unordered_set<std::string_view> stations;
    std::optional<std::int64_t> first;
    std::optional<std::int64_t> last;
    for (const QsoRecord& record : input.records) {
        stations.insert(record.field(f::kCall));
        const auto minutes = qso_minutes(record.field(f::kDate), record.field(f::kTime));
        if (!minutes) {
            continue;
        }
        const std::string text = qso_time_text(record.field(f::kDate), record.field(f::kTime));
        if (!first || *minutes < *first) {
            first = minutes;
            summary.first_qso = text;
        }
        if (!last || *minutes > *last) {
            last = minutes;
            summary.last_qso = text;
        }
    }
    summary.confirming_logs = stations.size();

    std::unordered_set<std::uint32_t> repeated;
    for (const Finding& finding : findings) {
        switch (finding.kind) {
            case FindingKind::coverage:
                summary.highest_serial = finding.serial;
                summary.missing_serials = finding.missing_count;
                summary.at_least = std::max<std::size_t>(summary.qsos, finding.serial.value_or(0));
                break;
            case FindingKind::repeated_serial:
                repeated.insert(finding.serial.value_or(0));
                break;
            case FindingKind::out_of_order:
                ++summary.out_of_order;
                if (finding.whole_hours) {
                    ++summary.clocks_off[std::abs(finding.offset_minutes) / 60];
                }
                break;
            case FindingKind::busted_call:
                ++summary.busted_calls;
                break;
            case FindingKind::locator:
                ++summary.other_locators;
                break;
            case FindingKind::duplicate_log:
                ++summary.duplicate_logs;
                break;
        }
    }
    summary.repeated_serials = repeated.size();
    return summary;
}

}  // namespace

LogAudit audit_log(const AuditInput& input) {
    LogAudit audit;
    std::vector<Finding>& findings = audit.findings;
    const auto append = [&findings](std::vector<Finding> more) {
        std::move(more.begin(), more.end(), std::back_inserter(findings));
    };
    findings.push_back(coverage_of(input));
    const std::vector<SerialRange> missing = findings.front().missing;
    append(repeated_serials(input));
    append(out_of_order(input));
    append(busted_calls(input, missing));
    append(other_locators(input));
    append(duplicate_logs(input));
    audit.summary = summarize(input, findings);
    return audit;
}
