#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "audit/audit.h"

// The audit's checks, each over the whole log. Serials and times are judged together first: the
// serials that fit feed the coverage, and the coverage's missing serials and the records that
// agree feed busted_calls.

// Two stations' clocks rarely agree to the minute: a time may stray this far outside the times
// its serial's neighbours bound before it is doubted.
inline constexpr std::int64_t kToleranceMinutes = 10;

// What the checks read of every record, read once: its sent serial and its date and time, where
// they read, and the records with a serial in serial order, those of one serial in the order found.
struct RecordNumbers {
    std::vector<std::optional<std::uint32_t>> serials;  // by record
    std::vector<std::optional<std::int64_t>> minutes;   // by record
    std::vector<std::uint32_t> by_serial;
};

[[nodiscard]] RecordNumbers record_numbers(const AuditInput& input);

// A record whose serial and time both read.
struct TimedQso {
    std::uint32_t serial = 0;
    std::int64_t minutes = 0;
    std::size_t record = 0;
};

// The records' serials and times judged together.
struct SerialTimes {
    std::vector<TimedQso> agreeing;  // in serial order, their times rising with their serials
    std::vector<Finding> out_of_order;
    std::vector<Finding> not_fitting;  // serial_does_not_fit
    std::vector<bool> fits;            // for each record: false for a serial that does not fit
};

[[nodiscard]] SerialTimes serial_times(const AuditInput& input, const RecordNumbers& numbers);
[[nodiscard]] Finding coverage_of(const RecordNumbers& numbers, const std::vector<bool>& fits);
[[nodiscard]] std::vector<Finding> unreadable_serials(const AuditInput& input,
                                                      const RecordNumbers& numbers);
[[nodiscard]] std::vector<Finding> repeated_serials(const AuditInput& input,
                                                    const RecordNumbers& numbers);
[[nodiscard]] std::vector<Finding> busted_calls(const AuditInput& input,
                                                const std::vector<SerialRange>& missing,
                                                const std::vector<TimedQso>& agreeing);
[[nodiscard]] std::vector<Finding> other_locators(const AuditInput& input);
[[nodiscard]] std::vector<Finding> duplicate_logs(const AuditInput& input);

// The name of the file at `file` in the input's list, or "" when there is none.
[[nodiscard]] std::string file_name_of(const AuditInput& input, std::uint32_t file);

// A finding of `kind` about record `index`: its serial, the other station's time, call, file and
// line.
[[nodiscard]] Finding finding_about(const AuditInput& input, std::size_t index, FindingKind kind);
