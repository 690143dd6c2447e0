/*
 * Builds the two CSV tables of a rebuild: report_csv writes one row per audit finding of every
 * rebuilt log, summary_csv one row per log with its audit's counts. summary_csv's last-but-three
 * column is a note from note_for, which joins the lookalike calls found by lookalikes_of with the
 * logs the station handed in itself. Both write a header first and then add rows through
 * append_csv_row, and every RebuiltCall's `outcome` must point at a live RunOutcome.
 */
#include "cli/tables.h"

#include <vector>

#include "cli/audit_text.h"
#include "console/utf8.h"
#include "results/csv.h"

namespace {

// 0 gives an empty cell and 12 gives "12".
std::string number_or_empty(std::size_t value) {
    return value == 0 ? std::string() : std::to_string(value);
}

// Why the call may be no station of its own: lookalikes and the logs it handed in itself.
std::string note_for(const RebuiltCall& call, const RebuiltLog& log,
                     std::span<const std::string> stations_with_logs,
                     std::span<const ListedCall> listed) {
    // For example "one edit from DL1ABD, logged by 3 stations; handed in its own log DL1ABC.txt".
    std::vector<std::string> notes;
    for (const Lookalike& lookalike : lookalikes_of(
             call.call, log.band, log.audit.summary.confirming_logs, stations_with_logs, listed)) {
        notes.push_back("one edit from " + lookalike.call +
                        (lookalike.has_own_log
                             ? ", which handed in a log"
                             : ", logged by " + std::to_string(lookalike.logs) + " stations"));
    }
    // Only the file's name goes into the note, not its folder.
    for (const std::filesystem::path& own : call.outcome->own_logs) {
        notes.push_back("handed in its own log " + display_path(own.filename()));
    }
    std::string note;
    for (const std::string& part : notes) {
        // Parts are joined with "; " and none is put before the first, so a log with nothing to
        // note gets an empty cell.
        note += (note.empty() ? "" : "; ") + part;
    }
    return note;
}

}  // namespace

std::string report_csv(std::span<const RebuiltCall> calls) {
    std::string csv;
    append_csv_row(csv, std::vector<std::string>{"log", "kind", "serial", "time", "worked", "file",
                                                 "line", "detail"});
    for (const RebuiltCall& call : calls) {
        for (const RebuiltLog& log : call.outcome->logs) {
            for (const Finding& finding : log.audit.findings) {
                // Cells follow the header's order; a finding with no serial gets an empty serial
                // cell.
                append_csv_row(
                    csv,
                    std::vector<std::string>{
                        display_path(log.path.filename()), std::string(kind_name(finding.kind)),
                        finding.serial ? std::to_string(*finding.serial) : std::string(),
                        finding.time, finding.worked, finding.file, number_or_empty(finding.line),
                        finding_detail(finding)});
            }
        }
    }
    return csv;
}

std::string summary_csv(std::span<const RebuiltCall> calls,
                        std::span<const std::string> stations_with_logs,
                        std::span<const ListedCall> listed) {
    std::string csv;
    append_csv_row(csv,
                   std::vector<std::string>{
                       "call", "band", "log", "qsos", "confirming_logs", "first_qso", "last_qso",
                       "highest_serial", "missing_serials", "repeated_serials", "out_of_order",
                       "clocks_off", "busted_calls", "other_locators", "duplicate_logs", "note",
                       "serials_not_fitting", "unreadable_serials", "locator_typos"});
    for (const RebuiltCall& call : calls) {
        for (const RebuiltLog& log : call.outcome->logs) {
            const AuditSummary& s = log.audit.summary;
            // Clocks found off by different amounts are summed into one column: 3 QSOs an hour off
            // and 2 two hours off give 5.
            std::size_t clocks_off = 0;
            for (const auto& [hours, count] : s.clocks_off) {
                clocks_off += count;
            }
            // The cells must stay in the header's order, where the note comes before the last
            // three counts.
            append_csv_row(
                csv,
                std::vector<std::string>{
                    call.call, log.band, display_path(log.path.filename()), std::to_string(s.qsos),
                    std::to_string(s.confirming_logs), s.first_qso, s.last_qso,
                    s.highest_serial ? std::to_string(*s.highest_serial) : std::string(),
                    std::to_string(s.missing_serials), std::to_string(s.repeated_serials),
                    std::to_string(s.out_of_order), std::to_string(clocks_off),
                    std::to_string(s.busted_calls), std::to_string(s.other_locators),
                    std::to_string(s.duplicate_logs),
                    note_for(call, log, stations_with_logs, listed),
                    std::to_string(s.serials_not_fitting), std::to_string(s.unreadable_serials),
                    std::to_string(s.locator_typos)});
        }
    }
    return csv;
}
