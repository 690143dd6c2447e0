/*
 * Turns an audit into the command line's words: a fixed name per finding kind, a detail text per
 * finding, and one summary line per rebuilt log. Small helpers pluralise a count, join parts with
 * a separator and write serial ranges, and each public function appends a piece only for the parts
 * that have something to say, so a clean log gets a short line.
 */
#include "cli/audit_text.h"

#include <cstdlib>
#include <vector>

#include "console/utf8.h"

namespace {

// "1 clock", "2 clocks": `count` and the noun, made plural by "s" when it is not 1.
std::string counted(std::size_t count, std::string_view noun) {
    return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

// The separator goes in front of a part only once something is already joined, so it never leads;
// no parts give "".
std::string join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string joined;
    for (const std::string& part : parts) {
        joined += (joined.empty() ? "" : std::string(separator)) + part;
    }
    return joined;
}

// A range of one serial is written as that number, a longer one as "first-last": {3,5} and {9,9}
// give "3-5, 9".
std::string ranges_text(const std::vector<SerialRange>& ranges) {
    std::vector<std::string> parts;
    for (const SerialRange& range : ranges) {
        parts.push_back(range.first == range.last
                            ? std::to_string(range.first)
                            : std::to_string(range.first) + "-" + std::to_string(range.last));
    }
    return join(parts, ", ");
}

}  // namespace

std::string_view kind_name(FindingKind kind) {
    switch (kind) {
        case FindingKind::coverage:
            return "coverage";
        case FindingKind::repeated_serial:
            return "repeated_serial";
        case FindingKind::out_of_order:
            return "out_of_order";
        case FindingKind::busted_call:
            return "busted_call";
        case FindingKind::locator:
            return "locator";
        case FindingKind::duplicate_log:
            return "duplicate_log";
    }
    // Reached only for a value outside the enumerators; the name is then empty.
    return {};
}

std::string finding_detail(const Finding& finding) {
    switch (finding.kind) {
        case FindingKind::coverage: {
            const std::string counts = std::to_string(finding.found) + " found, " +
                                       std::to_string(finding.missing_count) + " missing";
            // The missing ranges follow only when something is missing: 57 found and 0 missing
            // give "57 found, 0 missing" with no colon.
            return finding.missing_count == 0 ? counts
                                              : counts + ": " + ranges_text(finding.missing);
        }
        case FindingKind::repeated_serial:
            return "also " + join(finding.others, ", ");
        case FindingKind::out_of_order:
            // The sign is chosen apart from the magnitude, so 0 reads "+0 min" and -60 reads "-60
            // min".
            return (finding.offset_minutes < 0 ? "-" : "+") +
                   std::to_string(std::abs(finding.offset_minutes)) + " min";
        case FindingKind::busted_call:
            return "logged as " + finding.logged;
        case FindingKind::locator:
            return "logged " + finding.logged;
        case FindingKind::duplicate_log:
            return finding.logged;
    }
    return {};
}

std::string audit_line(const RebuiltLog& log) {
    const AuditSummary& s = log.audit.summary;
    std::string line = display_path(log.path.filename()) + ": " + std::to_string(s.qsos) +
                       " of at least " + std::to_string(s.at_least) + " QSOs found";
    std::vector<std::string> doubts;
    if (s.repeated_serials > 0) {
        doubts.push_back(counted(s.repeated_serials, "repeated serial"));
    }
    if (s.out_of_order > 0) {
        std::vector<std::string> clocks;
        // Each clocks_off entry pairs an hour offset with how many clocks have it: {1, 2} gives "2
        // clocks off by 1 h".
        for (const auto& [hours, count] : s.clocks_off) {
            clocks.push_back(counted(count, "clock") + " off by " + std::to_string(hours) + " h");
        }
        // The clock list is added in parentheses only when clocks_off holds entries.
        doubts.push_back(std::to_string(s.out_of_order) + " out of order" +
                         (clocks.empty() ? "" : " (" + join(clocks, ", ") + ")"));
    }
    if (s.busted_calls > 0) {
        doubts.push_back(counted(s.busted_calls, "busted call") + " to check");
    }
    if (s.other_locators > 0) {
        doubts.push_back(counted(s.other_locators, "other locator"));
    }
    if (s.duplicate_logs > 0) {
        doubts.push_back(counted(s.duplicate_logs, "log") + " handed in twice");
    }
    // The "; " and the doubts are added only when some count is above 0.
    return doubts.empty() ? line : line + "; " + join(doubts, ", ");
}
