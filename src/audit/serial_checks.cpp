#include <algorithm>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "audit/checks.h"
#include "audit/qso_time.h"

Finding coverage_of(const AuditInput& input, const std::vector<bool>& fits) {
    Finding coverage;
    coverage.kind = FindingKind::coverage;
    std::vector<std::uint32_t> found;
    for (std::size_t i = 0; i < input.records.size(); ++i) {
        if (!fits[i]) {
            ++coverage.left_out;
        } else if (const auto serial =
                       serial_number(input.records[i].field(qso_field::kSentNumber))) {
            found.push_back(*serial);
        }
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    coverage.found = found.size();
    if (found.empty()) {
        return coverage;
    }
    coverage.serial = found.back();
    // Serials count from 1; a gap is a QSO with a station that sent no log, or one logged with a
    // busted call or number.
    std::uint32_t next = 1;
    for (const std::uint32_t serial : found) {
        if (serial > next) {
            coverage.missing.push_back({.first = next, .last = serial - 1});
            coverage.missing_count += serial - next;
        }
        next = std::max(next, serial + 1);
    }
    return coverage;
}

std::vector<Finding> unreadable_serials(const AuditInput& input) {
    std::vector<Finding> findings;
    for (std::size_t i = 0; i < input.records.size(); ++i) {
        const std::string_view serial = input.records[i].field(qso_field::kSentNumber);
        if (!serial_number(serial)) {
            Finding finding = finding_about(input, i, FindingKind::unreadable_serial);
            finding.logged = serial;
            findings.push_back(std::move(finding));
        }
    }
    return findings;
}

std::vector<Finding> repeated_serials(const AuditInput& input) {
    // (serial, record) in serial order, each serial's records in the order found.
    std::vector<std::pair<std::uint32_t, std::size_t>> by_serial;
    by_serial.reserve(input.records.size());
    for (std::size_t i = 0; i < input.records.size(); ++i) {
        if (const auto serial = serial_number(input.records[i].field(qso_field::kSentNumber))) {
            by_serial.emplace_back(*serial, i);
        }
    }
    std::sort(by_serial.begin(), by_serial.end());
    std::vector<Finding> findings;
    for (auto run = by_serial.begin(); run != by_serial.end();) {
        const auto run_end = std::find_if(
            run, by_serial.end(), [run](const auto& entry) { return entry.first != run->first; });
        const auto records = std::span(run, run_end);
        run = run_end;
        if (records.size() < 2) {
            continue;
        }
        std::set<std::string_view> stations;
        for (const auto& [serial, i] : records) {
            stations.insert(input.records[i].field(qso_field::kCall));
        }
        // One station that logged the QSO twice repeats nothing; two stations cannot both have
        // received the same serial.
        if (stations.size() < 2) {
            continue;
        }
        for (const auto& [serial, i] : records) {
            Finding finding = finding_about(input, i, FindingKind::repeated_serial);
            for (const std::string_view station : stations) {
                if (station != finding.worked) {
                    finding.others.emplace_back(station);
                }
            }
            findings.push_back(std::move(finding));
        }
    }
    return findings;
}
