/*
 * Reads each record's sent serial and time once and orders the records that have a serial by it;
 * the checks here walk that order. coverage_of counts the distinct fitting serials and the gaps
 * below the highest, and repeated_serials reports every record of a serial logged by two or more
 * stations. Every vector in RecordNumbers, and fits, is indexed by the record's place in the
 * input.
 */
#include <algorithm>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "audit/checks.h"
#include "logformat/qso_time.h"
#include "logformat/serial_order.h"

RecordNumbers record_numbers(const AuditInput& input) {
    namespace f = qso_field;
    RecordNumbers numbers;
    numbers.serials.reserve(input.records.size());
    numbers.minutes.reserve(input.records.size());
    std::vector<NumberedPlace> by_serial;
    by_serial.reserve(input.records.size());
    // Every record gets an entry in serials and minutes, read or not, so both stay indexed by
    // record; only records with a readable serial enter by_serial.
    for (std::size_t i = 0; i < input.records.size(); ++i) {
        const QsoRecord& record = input.records[i];
        const auto serial = serial_number(record.field(f::kSentNumber));
        numbers.serials.push_back(serial);
        numbers.minutes.push_back(qso_minutes(record.field(f::kDate), record.field(f::kTime)));
        if (serial) {
            by_serial.push_back({.number = *serial, .place = static_cast<std::uint32_t>(i)});
        }
    }
    order_by_number(by_serial);
    numbers.by_serial.reserve(by_serial.size());
    for (const NumberedPlace& serial : by_serial) {
        numbers.by_serial.push_back(serial.place);
    }
    return numbers;
}

Finding coverage_of(const RecordNumbers& numbers, const std::vector<bool>& fits) {
    Finding coverage;
    coverage.kind = FindingKind::coverage;
    coverage.left_out = static_cast<std::size_t>(std::count(fits.begin(), fits.end(), false));
    std::vector<std::uint32_t> found;
    // Walking by_serial keeps found in rising serial order, which unique needs to drop repeats;
    // records judged not to fit are left out.
    for (const std::uint32_t i : numbers.by_serial) {
        if (fits[i]) {
            found.push_back(*numbers.serials[i]);
        }
    }
    found.erase(std::unique(found.begin(), found.end()), found.end());
    coverage.found = found.size();
    if (found.empty()) {
        return coverage;
    }
    coverage.serial = found.back();
    // Serials count from 1; a gap is a QSO with a station that sent no log, or one logged with a
    // busted call or number.
    std::uint32_t next = 1;
    // Example: found {2, 3, 7} gives missing {1 to 1} and {4 to 6}, missing_count 4, serial 7 and
    // found 3.
    for (const std::uint32_t serial : found) {
        if (serial > next) {
            coverage.missing.push_back({.first = next, .last = serial - 1});
            coverage.missing_count += serial - next;
        }
        next = std::max(next, serial + 1);
    }
    return coverage;
}

std::vector<Finding> unreadable_serials(const AuditInput& input, const RecordNumbers& numbers) {
    std::vector<Finding> findings;
    for (std::size_t i = 0; i < input.records.size(); ++i) {
        if (!numbers.serials[i]) {
            Finding finding = finding_about(input, i, FindingKind::unreadable_serial);
            finding.logged = input.records[i].field(qso_field::kSentNumber);
            findings.push_back(std::move(finding));
        }
    }
    return findings;
}

std::vector<Finding> repeated_serials(const AuditInput& input, const RecordNumbers& numbers) {
    const std::vector<std::uint32_t>& by_serial = numbers.by_serial;
    // Every place in by_serial has a serial that read, so the dereference always has a value.
    const auto serial_of = [&numbers](std::uint32_t i) { return *numbers.serials[i]; };
    std::vector<Finding> findings;
    // Records of one serial sit next to each other in by_serial, so each pass takes one whole run
    // and moves past it.
    for (auto run = by_serial.begin(); run != by_serial.end();) {
        const auto run_end = std::find_if(
            run, by_serial.end(), [&](std::uint32_t i) { return serial_of(i) != serial_of(*run); });
        const auto records = std::span(run, run_end);
        run = run_end;
        if (records.size() < 2) {
            continue;
        }
        std::set<std::string_view> stations;
        for (const std::uint32_t i : records) {
            stations.insert(input.records[i].field(qso_field::kCall));
        }
        // One station that logged the QSO twice repeats nothing; two stations cannot both have
        // received the same serial.
        if (stations.size() < 2) {
            continue;
        }
        for (const std::uint32_t i : records) {
            Finding finding = finding_about(input, i, FindingKind::repeated_serial);
            // Others lists each distinct call in the run but the record's own, in the set's sorted
            // order.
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
