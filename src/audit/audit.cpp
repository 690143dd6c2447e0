/*
 * Audits one rebuilt log: audit_log works out the records' numbers once and judges serials against
 * times once, then runs each check in a fixed order and appends its findings to one list.
 * summarize then walks the records for the QSO count, the distinct calls and the first and last
 * times, and walks the findings to count each kind.
 */
#include "audit/audit.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <unordered_set>
#include <utility>

#include "audit/checks.h"
#include "logformat/qso_time.h"

namespace {

AuditSummary summarize(const AuditInput& input, const RecordNumbers& numbers,
                       const std::vector<Finding>& findings) {
    namespace f = qso_field;
    AuditSummary summary;
    summary.qsos = input.records.size();
    // at_least starts at the record count and is raised below when coverage found a higher serial.
    summary.at_least = summary.qsos;
    std::unordered_set<std::string_view> stations;
    stations.reserve(input.records.size());
    std::optional<std::int64_t> first;
    std::optional<std::int64_t> last;
    const QsoRecord* first_record = nullptr;
    const QsoRecord* last_record = nullptr;
    // Records without minutes are skipped; on equal minutes the earlier record stays first and
    // last, as both comparisons are strict.
    for (std::size_t i = 0; i < input.records.size(); ++i) {
        const QsoRecord& record = input.records[i];
        stations.insert(record.field(f::kCall));
        const auto& minutes = numbers.minutes[i];
        if (!minutes) {
            continue;
        }
        if (!first || *minutes < *first) {
            first = minutes;
            first_record = &record;
        }
        if (!last || *minutes > *last) {
            last = minutes;
            last_record = &record;
        }
    }
    // Each text is written only when some record had minutes; otherwise first_qso and last_qso
    // keep what AuditSummary starts with.
    for (const auto& [record, text] :
         {std::pair{first_record, &summary.first_qso}, std::pair{last_record, &summary.last_qso}}) {
        if (record != nullptr) {
            *text = qso_time_text(record->field(f::kDate), record->field(f::kTime));
        }
    }
    summary.confirming_logs = stations.size();

    std::unordered_set<std::uint32_t> repeated;
    for (const Finding& finding : findings) {
        switch (finding.kind) {
            case FindingKind::coverage:
                summary.highest_serial = finding.serial;
                summary.missing_serials = finding.missing_count;
                // Example: 50 records with serials up to 57 give at_least 57; no serial counts as
                // 0 and leaves it at 50.
                summary.at_least = std::max<std::size_t>(summary.qsos, finding.serial.value_or(0));
                break;
            case FindingKind::repeated_serial:
                // A set of serials, so a serial repeated three times counts once; findings without
                // a serial all go under 0.
                repeated.insert(finding.serial.value_or(0));
                break;
            case FindingKind::out_of_order:
                ++summary.out_of_order;
                if (finding.whole_hours) {
                    // Indexed by whole hours either way: an offset of -120 or +120 minutes counts
                    // under 2.
                    ++summary.clocks_off[std::abs(finding.offset_minutes) / 60];
                }
                break;
            case FindingKind::serial_does_not_fit:
                ++summary.serials_not_fitting;
                break;
            case FindingKind::unreadable_serial:
                ++summary.unreadable_serials;
                break;
            case FindingKind::busted_call:
                ++summary.busted_calls;
                break;
            case FindingKind::locator:
                ++(is_locator_typo(finding) ? summary.locator_typos : summary.other_locators);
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
    const RecordNumbers numbers = record_numbers(input);
    SerialTimes judged = serial_times(input, numbers);
    // Pushed first, so findings.front() is the coverage finding.
    findings.push_back(coverage_of(numbers, judged.fits));
    // Copied, not referenced: the appends below may move the vector's elements, and busted_calls
    // still needs the missing ranges.
    const std::vector<SerialRange> missing = findings.front().missing;
    append(unreadable_serials(input, numbers));
    append(std::move(judged.not_fitting));
    append(repeated_serials(input, numbers));
    append(std::move(judged.out_of_order));
    append(busted_calls(input, missing, judged.agreeing));
    append(other_locators(input));
    append(duplicate_logs(input));
    // Summarized last, over every finding appended.
    audit.summary = summarize(input, numbers, findings);
    return audit;
}
