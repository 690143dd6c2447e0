#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// What the audit says of one rebuilt log. Findings are data; the tools turn them into text.

enum class FindingKind {
    coverage,
    repeated_serial,
    out_of_order,
    busted_call,
    locator,
    duplicate_log
};

// Serials first to last, both included.
struct SerialRange {
    std::uint32_t first = 0;
    std::uint32_t last = 0;

    friend bool operator==(const SerialRange&, const SerialRange&) = default;
};

struct Finding {
    FindingKind kind = FindingKind::coverage;
    std::optional<std::uint32_t>
        serial;              // the missing station's sent serial; coverage: the highest
    std::string time;        // the other station's date and time, "YYMMDD HHMM"
    std::string worked;      // the other station's call
    std::string file;        // the other station's file in Logs
    std::uint32_t line = 0;  // the record's 1-based line in it; 0 for none

    // Coverage: how many distinct serials were found, and which of 1..highest were not, as ranges
    // and counted.
    std::size_t found = 0;
    std::vector<SerialRange> missing;
    std::size_t missing_count = 0;
    // Repeated serial: the other stations whose records carry the same serial.
    std::vector<std::string> others;
    // Out of order: how far the record's time seems off, in minutes; a whole number of hours
    // when it is within a quarter hour of one (a clock in another time zone, or a wrong date).
    std::int64_t offset_minutes = 0;
    bool whole_hours = false;
    // Busted call: the call as logged. Locator: the locator logged. Duplicate log: the other file.
    std::string logged;

    friend bool operator==(const Finding&, const Finding&) = default;
};

// The findings of one log counted up, for a one-line summary and the committee's table.
struct AuditSummary {
    std::size_t qsos = 0;      // records in the log
    std::size_t at_least = 0;  // the QSOs the log must have held: its highest serial or more
    std::optional<std::uint32_t> highest_serial;
    std::size_t missing_serials = 0;
    std::size_t confirming_logs = 0;  // distinct stations whose logs hold the QSOs
    std::string first_qso;            // "YYMMDD HHMM", "" when no QSO has a readable time
    std::string last_qso;
    std::size_t repeated_serials = 0;  // serials carried by two or more stations
    std::size_t out_of_order = 0;
    std::map<std::int64_t, std::size_t> clocks_off;  // records off by whole hours, by hours (> 0)
    std::size_t busted_calls = 0;
    std::size_t other_locators = 0;
    std::size_t duplicate_logs = 0;

    friend bool operator==(const AuditSummary&, const AuditSummary&) = default;
};

// Everything the audit found for one log.
struct LogAudit {
    std::vector<Finding> findings;
    AuditSummary summary;

    friend bool operator==(const LogAudit&, const LogAudit&) = default;
};
