/*
 * Writes a contest check as text: check.csv with a row per record of every log, a report file
 * name, a one-line summary and a full check report per log. detail_text is the core both check_csv
 * and check_report use: from a record's verdict it says why, citing the other log's file, line and
 * record when the verdict holds evidence. Every function expects check.logs to line up index by
 * index with index.logs, and each log's verdicts with its records. Rows and report lines end in
 * CRLF, and report columns are lined up by padding with blanks.
 */
#include "cli/check_text.h"

#include <array>
#include <map>

#include "cli/csv.h"
#include "console/utf8.h"
#include "logformat/text.h"
#include "rebuild/log_name.h"

namespace {

// The order the report lists its counts in; a verdict left out here is never counted in a report.
constexpr std::array kVerdicts = {
    Verdict::confirmed,     Verdict::no_log,        Verdict::wrong_serial,
    Verdict::wrong_report,  Verdict::wrong_locator, Verdict::time_off,
    Verdict::busted_call,   Verdict::not_in_log,    Verdict::duplicate,
    Verdict::serial_does_not_fit, Verdict::outside_contest, Verdict::unreadable,
};

std::string file_name(const ContestIndex& index, std::uint32_t file) {
    return display_path(index.files[file].filename());
}

// A record as its log holds it, the fields a check reads joined by ";".
std::string record_text(const IndexedLog& log, const IndexedRecord& record) {
    std::string text;
    // Stops at kCheckedFields or at the record's own field count, whichever is smaller, so a short
    // record yields fewer fields; fields are joined untrimmed.
    for (std::size_t i = 0; i < kCheckedFields && i < record.fields; ++i) {
        if (i > 0) {
            text += ';';
        }
        text += log.field(record, i);
    }
    return text;
}

std::string field_of(const IndexedLog& log, const IndexedRecord& record, std::size_t index) {
    return std::string(trim_blanks(log.field(record, index)));
}

std::string signed_minutes(std::int32_t minutes) {
    // Only a positive value gets "+": 5 gives "+5 min", -5 "-5 min", 0 "0 min".
    return (minutes > 0 ? "+" : "") + std::to_string(minutes) + " min";
}

// The other log's record: "sp3xyz.edi line 88: 260502;1432;...", or its place alone.
std::string evidence_text(const ContestIndex& index, RecordRef ref, bool with_line) {
    const IndexedLog& other = index.logs[ref.log];
    const IndexedRecord& record = other.records[ref.record];
    std::string text = file_name(index, other.file) + " line " + std::to_string(record.line);
    if (with_line) {
        text += ": " + record_text(other, record);
    }
    return text;
}

std::string detail_text(const ContestIndex& index, const IndexedLog& log,
                        const IndexedRecord& record, const QsoVerdict& v) {
    // A verdict holds evidence unless its evidence log is kNoLog.
    const bool evidence = v.evidence.log != kNoLog;
    const auto with_evidence = [&](std::string text) {
        return evidence ? text + "; " + evidence_text(index, v.evidence, true) : text;
    };
    switch (v.verdict) {
        case Verdict::confirmed: {
            if (!evidence) {
                return {};
            }
            // The other record itself is shown only when the call there differs from this log's; a
            // plain match cites its place alone.
            std::string text = evidence_text(index, v.evidence, !v.logged_as.empty());
            if (!v.logged_as.empty()) {
                text = "logged there as " + v.logged_as + ": " + text;
            }
            if (v.other_clock) {
                // The offset is printed with its sign turned round: an offset of 5 reads "-5 min".
                text += "; that log's clock off by " + signed_minutes(-v.offset_minutes);
            }
            return text;
        }
        case Verdict::wrong_serial:
            return with_evidence("sent " + v.expected + ", copied " +
                                 field_of(log, record, qso_field::kReceivedNumber));
        case Verdict::wrong_report:
            return with_evidence("sent " + v.expected + ", copied " +
                                 field_of(log, record, qso_field::kReceivedRst));
        case Verdict::wrong_locator:
            // With evidence the expected locator is the worked station's own ("is"); without, it
            // is what the other stations logged.
            return with_evidence(
                (evidence ? "is " : "the others logged ") + v.expected + ", copied " +
                field_of(log, record, qso_field::kLocator));
        case Verdict::time_off:
            return with_evidence(
                "off by " + signed_minutes(v.offset_minutes) +
                (v.own_clock ? ", this log's clock off around it" : ", whose clock is unclear"));
        case Verdict::busted_call:
            if (evidence) {
                return with_evidence("worked " + v.station);
            }
            // Without evidence the worked station sent no log, and v.logs counts the stations that
            // logged it.
            return "worked " + v.station + ", who sent no log: " + std::to_string(v.logs) +
                   " stations logged it, with serials and locator that fit";
        case Verdict::not_in_log: {
            // Looks up the worked station's log on this log's band; when there is none the detail
            // stays empty.
            const IndexedLog* other =
                index.log_of(log.worked_station(record), log.band);
            return other == nullptr ? std::string()
                                    : "not in " + file_name(index, other->file);
        }
        case Verdict::duplicate:
            // first_record indexes this log's own records, giving the line of the earlier QSO.
            return "worked before at line " +
                   std::to_string(log.records[v.first_record].line);
        case Verdict::no_log:
            return "no log; logged by " + std::to_string(v.logs) +
                   (v.logs == 1 ? " station" : " stations");
        case Verdict::serial_does_not_fit:
            return "no log; serial " + field_of(log, record, qso_field::kReceivedNumber) +
                   " does not fit the serials the others received around its time";
        case Verdict::outside_contest:
            return "outside the contest's period or bands";
        case Verdict::unreadable:
            return "date or time is no date or time";
    }
    // Reached only for a value outside the enumerators: no detail.
    return {};
}

// A std::map, so iteration runs in Verdict's enum order and holds only verdicts that occur at
// least once.
std::map<Verdict, std::size_t> counted(const LogCheck& check) {
    std::map<Verdict, std::size_t> counts;
    for (const QsoVerdict& v : check.verdicts) {
        ++counts[v.verdict];
    }
    return counts;
}

// Text longer than the width is kept whole and pushes the column out.
std::string padded(std::string text, std::size_t width) {
    if (text.size() < width) {
        text.append(width - text.size(), ' ');
    }
    return text;
}

std::string band_text(const IndexedLog& log) {
    return log.band.empty() ? std::string("no band") : log.band + " MHz";
}

}  // namespace

std::string check_csv(const ContestIndex& index, const ContestCheck& check) {
    std::string csv = "station,band,file,line,date,time,worked,verdict,credited,points,detail\r\n";
    for (std::size_t l = 0; l < index.logs.size(); ++l) {
        const IndexedLog& log = index.logs[l];
        const std::string file = file_name(index, log.file);
        for (std::size_t i = 0; i < log.records.size(); ++i) {
            const IndexedRecord& record = log.records[i];
            const QsoVerdict& v = check.logs[l].verdicts[i];
            // Eleven fields in the header's order; the points column is what the log itself
            // claims.
            const std::array<std::string, 11> row = {
                log.call,
                log.band,
                file,
                std::to_string(record.line),
                field_of(log, record, qso_field::kDate),
                field_of(log, record, qso_field::kTime),
                field_of(log, record, qso_field::kCall),
                std::string(verdict_name(v.verdict)),
                v.credited ? "yes" : "no",
                field_of(log, record, qso_field::kPoints),
                detail_text(index, log, record, v),
            };
            append_csv_row(csv, row);
        }
    }
    return csv;
}

std::string check_report_name(const IndexedLog& log) {
    // The station's file-name stem and the band's label joined by "_", as the report's file name.
    return file_name_stem(log.station) + "_" + band_file_label(log.band) + ".txt";
}

std::string check_summary_line(const IndexedLog& log, const LogCheck& check) {
    std::string line = log.call + " " + (log.band.empty() ? std::string("no band") : log.band) +
                       ": " + std::to_string(check.credited) + " of " +
                       std::to_string(check.verdicts.size()) + " QSOs credited";
    std::string kinds;
    // Unlike the report, kinds come in Verdict's enum order from the map; confirmed and no_log are
    // left out.
    for (const auto& [verdict, count] : counted(check)) {
        if (verdict == Verdict::confirmed || verdict == Verdict::no_log) {
            continue;
        }
        kinds += (kinds.empty() ? "" : ", ") + std::to_string(count) + " " +
                 std::string(verdict_name(verdict));
    }
    return kinds.empty() ? line : line + " (" + kinds + ")";
}

std::string log_problem_text(const ContestIndex& index, const LogProblem& problem) {
    std::string place = display_path(index.files[problem.file]);
    if (problem.line > 0) {
        place += " line " + std::to_string(problem.line);
    }
    switch (problem.kind) {
        case LogProblemKind::no_call:
            return place + ": no PCall= line, so whose log it is is unknown: not checked";
        case LogProblemKind::no_band:
            return place + ": no PBand= line that names a band: checked as a band of its own";
        case LogProblemKind::copy_of_log:
            return place + ": the same station and band as " +
                   display_path(index.files[problem.other_file]) + ", which was checked instead";
        case LogProblemKind::short_record:
            return place + ": a record with fewer fields than a QSO needs: not checked";
        case LogProblemKind::bad_time:
            return place + ": its date or time is no date or time";
        case LogProblemKind::bad_locator:
            return place + ": its locator is no locator";
        case LogProblemKind::no_contest_log:
            return place + ": not a contest log (neither a PCall= line nor a QSO line)";
    }
    // Reached only for a value outside the enumerators: the place alone.
    return place;
}

std::string check_report(const ContestIndex& index, const ContestCheck& check,
                         const ContestRules& rules, std::uint32_t l) {
    const IndexedLog& log = index.logs[l];
    const LogCheck& judged = check.logs[l];
    std::string text = "Check report of " + log.call + ", " + band_text(log) + "\r\n";
    if (!rules.name.empty()) {
        // The contest's name, like each detail below, is turned into UTF-8 before it goes in.
        text += as_utf8(rules.name) + "\r\n";
    }
    text += "Log: " + file_name(index, log.file) + "\r\n\r\n";
    text += padded("Claimed QSOs:", 24) + std::to_string(judged.verdicts.size()) + "\r\n";
    text += padded("Credited QSOs:", 24) + std::to_string(judged.credited) + "\r\n";
    const auto counts = counted(judged);
    // Counts are listed in kVerdicts order, only for verdicts that occur; confirmed and no_log are
    // listed here too.
    for (const Verdict verdict : kVerdicts) {
        const auto at = counts.find(verdict);
        if (at != counts.end()) {
            text += "  " + padded(std::string(verdict_name(verdict)), 22) +
                    std::to_string(at->second) + "\r\n";
        }
    }
    std::string problems;
    for (const LogProblem& problem : index.problems) {
        // Only the problems of this log's own file belong to its report.
        if (problem.file == log.file) {
            problems += "  " + log_problem_text(index, problem) + "\r\n";
        }
    }
    if (!problems.empty()) {
        text += "\r\nWhat in the log could not count:\r\n" + problems;
    }
    std::string listed;
    for (std::size_t i = 0; i < log.records.size(); ++i) {
        const QsoVerdict& v = judged.verdicts[i];
        // Every QSO that is not confirmed is listed, credited or not, so the credited column tells
        // the two apart.
        if (v.verdict == Verdict::confirmed) {
            continue;
        }
        const IndexedRecord& record = log.records[i];
        // Columns are 6 wide for the line, 12 for the call and 20 for the verdict; "credited    "
        // is padded to the 12 letters of "not credited".
        listed += "  line " + padded(std::to_string(record.line), 6) +
                  field_of(log, record, qso_field::kDate) + " " +
                  field_of(log, record, qso_field::kTime) + "  " +
                  padded(field_of(log, record, qso_field::kCall), 12) + " " +
                  padded(std::string(verdict_name(v.verdict)), 20) +
                  (v.credited ? "credited    " : "not credited") + "  " +
                  as_utf8(detail_text(index, log, record, v)) + "\r\n";
    }
    if (!listed.empty()) {
        text += "\r\nQSOs not confirmed:\r\n" + listed;
    }
    return text;
}
