#include <algorithm>
#include <map>
#include <set>

#include "audit/checks.h"
#include "audit/qso_time.h"

Finding coverage_of(const AuditInput& input) {
    std::set<std::uint32_t> found;
    for (const QsoRecord& record : input.records) {
        if (const auto serial = serial_number(record.field(qso_field::kSentNumber))) {
            found.insert(*serial);
        }
    }
    Finding coverage;
    coverage.kind = FindingKind::coverage;
    coverage.found = found.size();
    if (found.empty()) {
        return coverage;
    }
    coverage.serial = *found.rbegin();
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

std::vector<Finding> repeated_serials(const AuditInput& input) {
    std::map<std::uint32_t, std::vector<std::size_t>> records_of_serial;
    for (std::size_t i = 0; i < input.records.size(); ++i) {
        if (const auto serial = serial_number(input.records[i].field(qso_field::kSentNumber))) {
            records_of_serial[*serial].push_back(i);
        }
    }
    std::vector<Finding> findings;
    for (const auto& [serial, records] : records_of_serial) {
        std::set<std::string_view> stations;
        for (const std::size_t i : records) {
            stations.insert(input.records[i].field(qso_field::kCall));
        }
        // One station that logged the QSO twice repeats nothing; two stations cannot both have
        // received the same serial.
        if (stations.size() < 2) {
            continue;
        }
        for (const std::size_t i : records) {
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
