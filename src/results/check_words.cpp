/*
 * Turns a contest check's verdicts into the committee's words: the rows of check.csv, each log's
 * text report, the report's file stem and the sentence for each log problem. CheckWords is built
 * once from the index, the check and the rules, and keeps references to all three, so they must
 * outlive it; it caches each file's UTF-8 name and that name already quoted as a CSV field. Its
 * methods read record text through the caller's CheckLines: `own` for the log being worded,
 * `others` for the lines cited as evidence. append_rows and report both walk a log's records in
 * file order beside verdicts.verdicts, taking record i and verdict i as the same QSO. Both hand
 * the wording of a verdict to append_detail, which cites evidence through append_evidence and
 * evidence_field.
 */
#include "results/check_words.h"

#include <algorithm>
#include <charconv>

#include "index/qso_values.h"
#include "logformat/band.h"
#include "logformat/call_sign.h"
#include "logformat/text.h"
#include "rebuild/log_name.h"
#include "results/csv.h"
#include "scan/record_fields.h"

namespace {

// CR LF ends every CSV row and every report line, the same row end append_csv_row writes.
constexpr std::string_view kLineEnd = "\r\n";

// An int64 takes at most 20 characters with its sign, so the 24-byte buffer always has room and
// the ignored error never reports a lack of space.
void append_number(std::string& text, std::int64_t value) {
    char digits[24];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, end);
}

// The fields the outputs show: up to the QSO points.
constexpr std::size_t kShownFields = qso_field::kPoints + 1;

std::string_view field_of(const RecordFields& fields, std::size_t index) {
    return trim_blanks(fields[index]);
}

// A positive offset gets an explicit '+', a negative one its '-' from the number, and zero no
// sign: 5 gives "+5 min", -3 gives "-3 min", 0 gives "0 min".
void append_minutes(std::string& text, std::int32_t minutes) {
    if (minutes > 0) {
        text += '+';
    }
    append_number(text, minutes);
    text += " min";
}

// Left-justifies `value` in `width` columns; a longer value is kept whole and pushes what follows
// to the right. For example, "Squares:" (8 characters) at width 24 gets 16 spaces.
void append_padded(std::string& text, std::string_view value, std::size_t width) {
    text += value;
    if (value.size() < width) {
        text.append(width - value.size(), ' ');
    }
}

// A path's text as UTF-8 on every platform, where a narrow path would take the Windows code page.
std::string utf8_of(const std::filesystem::path& path) {
    // u8string yields char8_t text; it is copied byte by byte into a plain std::string.
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

// For example, band "432" gives "432 MHz" and an empty band gives "no band".
std::string band_text(const CheckedLog& log) {
    return log.band.empty() ? std::string("no band") : log.band + " MHz";
}

}  // namespace

// Each verdict is counted at the index of its enumerator's value, so every Verdict value must be
// below kVerdictKinds.
VerdictCounts count_verdicts(const LogVerdicts& verdicts) {
    VerdictCounts counts{};
    for (const QsoVerdict& v : verdicts.verdicts) {
        ++counts[static_cast<std::size_t>(v.verdict)];
    }
    return counts;
}

// file_names_ and csv_file_names_ run parallel to index.files, so a file's position in the index
// picks its name in both.
CheckWords::CheckWords(const ContestIndex& index, const ContestCheck& check,
                       const ContestRules& rules)
    : index_(index), check_(check), rules_(rules) {
    for (const IndexedFile& file : index.files) {
        // Only the file's own name is kept, without the folder it lies in.
        file_names_.push_back(utf8_of(file.facts.path.filename()));
        // An empty entry is added first and the quoted name is appended into it, since
        // append_csv_field only appends.
        csv_file_names_.emplace_back();
        append_csv_field(csv_file_names_.back(), file_names_.back());
    }
}

void CheckWords::append_evidence(std::string& text, const QsoVerdict& v, bool with_line,
                                 CheckLines& lines) const {
    text += file_names_[v.evidence.file];
    if (v.evidence.record == kNoRecord) {
        return;
    }
    text += " line ";
    append_number(text, v.evidence_line);
    if (with_line) {
        text += ": ";
        text += lines.others.line(v.evidence.file, v.evidence.record);
    }
}

// Parses only the first index + 1 fields of the other log's line. The trimmed field is copied into
// the caller's `kept`, so the view returned points at storage the caller owns rather than at the
// line or the parsed fields. A second call overwrites it, so each result must be used before the
// next call.
std::string_view CheckWords::evidence_field(const QsoVerdict& v, std::size_t index,
                                            std::string& kept, CheckLines& lines) const {
    const RecordFields fields(lines.others.line(v.evidence.file, v.evidence.record), index + 1);
    kept.assign(trim_blanks(fields[index]));
    return kept;
}

void CheckWords::append_detail(std::string& text, const CheckedLog& log, const RecordFields& fields,
                               const QsoVerdict& v, bool whole_evidence, CheckLines& lines) const {
    // A verdict has evidence when it names a file; kNoRecord serves as the "none" mark for the
    // file as well as for the record.
    const bool evidence = v.evidence.file != kNoRecord;
    // Appends "; " and the full citation, with the other log's line quoted, only when there is
    // evidence.
    const auto then_evidence = [&] {
        if (evidence) {
            text += "; ";
            append_evidence(text, v, true, lines);
        }
    };
    std::string kept;
    // The sent value is read from the other log's line and the copied value from this log's
    // record. For example, "sent 012, copied 021" is followed by the citation.
    const auto sent_and_copied = [&](std::size_t sent, std::size_t copied) {
        text += "sent ";
        text += evidence_field(v, sent, kept, lines);
        text += ", copied ";
        text += field_of(fields, copied);
        then_evidence();
    };
    switch (v.verdict) {
        case Verdict::confirmed:
            // A confirmation without evidence gets an empty detail.
            if (!evidence) {
                return;
            }
            // When the other log wrote this station's call differently, that spelling is named,
            // and the other log's line is then quoted even when `whole_evidence` is false.
            if (!v.logged_as.empty()) {
                text += "logged there as ";
                text += v.logged_as;
                text += ": ";
            }
            append_evidence(text, v, whole_evidence || !v.logged_as.empty(), lines);
            // When the other log's clock is blamed, the stored offset is printed with its sign
            // turned: an offset_minutes of 3 reads "-3 min".
            if (v.clock == ClockBlame::other) {
                text += "; that log's clock off by ";
                append_minutes(text, -v.offset_minutes);
            }
            return;
        case Verdict::wrong_serial:
            sent_and_copied(qso_field::kSentNumber, qso_field::kReceivedNumber);
            return;
        case Verdict::wrong_report:
            sent_and_copied(qso_field::kSentRst, qso_field::kReceivedRst);
            return;
        case Verdict::wrong_locator:
            // With evidence, the expected locator comes from the other station's log; without it,
            // from what the other stations logged.
            text += evidence ? "is " : "the others logged ";
            text += v.expected;
            text += ", copied ";
            text += field_of(fields, qso_field::kLocator);
            then_evidence();
            return;
        case Verdict::time_off:
            text += "off by ";
            append_minutes(text, v.offset_minutes);
            text += v.clock == ClockBlame::own ? ", this log's clock off around it"
                                               : ", whose clock is unclear";
            then_evidence();
            return;
        case Verdict::busted_call:
            text += "worked ";
            text += v.station;
            // A busted call with evidence cites the log that shows it. Without evidence, the
            // station sent no log and v.logs counts the stations that logged it.
            if (evidence) {
                then_evidence();
                return;
            }
            text += ", who sent no log: ";
            append_number(text, v.logs);
            text += " stations logged it, with serials and locator that fit";
            return;
        case Verdict::not_in_log:
            text += "not in ";
            // The other log is named with its line but without quoting it. Without evidence the
            // text ends at "not in ".
            if (evidence) {
                append_evidence(text, v, false, lines);
            }
            return;
        case Verdict::duplicate:
            text += "worked before at line ";
            // The duplicate's first QSO is shown by the line number the index stored for that
            // record in this log's own file, not by its record position.
            append_number(text, index_.files[log.file].records[v.first_record].values.line);
            return;
        case Verdict::no_log:
            text += "no log; logged by ";
            append_number(text, v.logs);
            // One station reads "1 station"; any other count reads "N stations".
            text += v.logs == 1 ? " station" : " stations";
            return;
        case Verdict::serial_does_not_fit:
            text += "no log; serial ";
            text += field_of(fields, qso_field::kReceivedNumber);
            text += " does not fit the serials the others received around its time";
            return;
        case Verdict::outside_contest:
            // The band wording is chosen only when there is no evidence, the rules list bands and
            // the log's band is not among them; an empty band list never yields it. For example,
            // bands {"144", "432"} and a log on "1296" give "on a band the contest does not hold".
            if (v.evidence.file == kNoRecord && !rules_.bands.empty() &&
                std::find(rules_.bands.begin(), rules_.bands.end(), log.band) ==
                    rules_.bands.end()) {
                text += "on a band the contest does not hold";
            } else {
                text += "outside the contest's period";
            }
            return;
        case Verdict::unreadable:
            // The causes are tested in order: too few fields first, then an empty call, and only
            // then the date or time.
            if (fields.size() < kFieldsJudged) {
                text += "too few fields to judge";
            } else if (plain_call(field_of(fields, qso_field::kCall)).empty()) {
                text += "no call worked";
            } else {
                text += "its date or time is no date or time";
            }
            return;
    }
}

// Each row follows kCheckCsvHeader's columns: station, band, file, line, date, time, worked call,
// verdict, credited, points, detail.
void CheckWords::append_rows(std::string& csv, std::size_t l, const LogVerdicts& verdicts,
                             CheckLines& lines) const {
    const CheckedLog& log = check_.logs().logs[l];
    const IndexedFile& file = index_.files[log.file];
    // What every row of the log begins with, quoted once.
    std::string start;
    append_csv_field(start, log.call);
    start += ',';
    append_csv_field(start, log.band);
    start += ',';
    // The file name is already quoted as a CSV field, so it is appended as it stands.
    start += csv_file_names_[log.file];
    start += ',';
    std::string detail;
    for (std::size_t i = 0; i < file.records.size(); ++i) {
        // Parsing stops at the points field, the last one a row shows.
        const RecordFields fields(lines.own.line(log.file, static_cast<std::uint32_t>(i)),
                                  kShownFields);
        const QsoVerdict& v = verdicts.verdicts[i];
        csv += start;
        append_number(csv, file.records[i].values.line);
        // Date, time and the call worked fill the columns after the line number, in the header's
        // order.
        for (const std::size_t field : {qso_field::kDate, qso_field::kTime, qso_field::kCall}) {
            csv += ',';
            append_csv_field(csv, field_of(fields, field));
        }
        csv += ',';
        csv += verdict_name(v.verdict);
        csv += v.credited ? ",yes," : ",no,";
        append_csv_field(csv, field_of(fields, qso_field::kPoints));
        csv += ',';
        // This shortcut gives the same citation append_detail would write for a plain confirmation
        // (file and line, no quoted line), without building a detail string and quoting it again.
        if (v.verdict == Verdict::confirmed && v.logged_as.empty() &&
            v.clock != ClockBlame::other && v.evidence.file != kNoRecord) {
            // Nearly every row: the other log's file and line, which need no quoting but the
            // file name's, done once.
            csv += csv_file_names_[v.evidence.file];
            csv += " line ";
            append_number(csv, v.evidence_line);
        } else {
            detail.clear();
            // Confirmations cite only the file and line; every other verdict quotes the other
            // log's whole line.
            append_detail(detail, log, fields, v, v.verdict != Verdict::confirmed, lines);
            append_csv_field(csv, detail);
        }
        csv += kLineEnd;
    }
}

// The stem is built from the log's station text, not from its call, followed by "_" and the band's
// file label.
std::string CheckWords::report_stem(std::size_t l) const {
    const CheckedLog& log = check_.logs().logs[l];
    // A PCall= line can hold anything; cut short, it can never make the name too long to create.
    constexpr std::size_t kMaxStation = 32;
    return file_name_stem(std::string_view(log.station).substr(0, kMaxStation)) + "_" +
           band_file_label(log.band);
}

// The `::` reaches the free function, which the member's own name would otherwise hide; the cached
// names are passed to it.
std::string CheckWords::problem_text(const LogProblem& problem) const {
    return ::problem_text(problem, file_names_);
}

std::string problem_text(const LogProblem& problem, std::span<const std::string> file_names) {
    std::string place = file_names[problem.file];
    if (problem.line > 0) {
        place += " line " + std::to_string(problem.line);
    }
    switch (problem.kind) {
        case LogProblemKind::no_contest_log:
            return place + ": not a contest log (neither a PCall= line nor a QSO line)";
        case LogProblemKind::no_call:
            return place + ": no PCall= line, so whose log it is is unknown: not checked";
        case LogProblemKind::no_band:
            return place + ": no PBand= line that names a band: checked as a band of its own";
        case LogProblemKind::copy_of_log:
            return place + ": the same station and band as " + file_names[problem.other_file] +
                   ", which was checked instead";
        case LogProblemKind::other_contest:
            return place +
                   ": none of its QSOs lies in the contest's period: a log of another "
                   "contest?";
        case LogProblemKind::short_record:
            return place +
                   ": a record with fewer fields than a QSO needs, or no call worked: not judged";
        case LogProblemKind::bad_time:
            return place + ": its date or time is no date or time: not judged";
        // A problem with a line is a QSO's locator; one without a line is the header's PWWLo=
        // value.
        case LogProblemKind::bad_locator:
            return place + (problem.line > 0 ? ": its locator is no locator"
                                             : ": its PWWLo= is no locator");
    }
    // Reached only by a kind the switch does not name, which yields just the file and line.
    return place;
}

std::string CheckWords::report(std::size_t l, const LogVerdicts& verdicts, const LogScore& score,
                               CheckLines& lines) const {
    const CheckedLog& log = check_.logs().logs[l];
    const IndexedFile& file = index_.files[log.file];
    // The first line names the call and the band, "no band" when the log has none.
    std::string text = "Check report of " + log.call + ", " + band_text(log) + "\r\n";
    if (!rules_.name.empty()) {
        // The contest's name may come from a logger that does not write UTF-8, so it is passed
        // through as_utf8.
        text += as_utf8(rules_.name) + "\r\n";
    }
    text += "Log: " + file_names_[log.file] + "\r\n\r\n";
    // Labels are padded to 24 columns; verdict lines are indented by two and padded to 22, so all
    // numbers start in the same column.
    constexpr std::size_t kLabel = 24;
    append_padded(text, "Claimed QSOs:", kLabel);
    append_number(text, static_cast<std::int64_t>(verdicts.verdicts.size()));
    text += kLineEnd;
    append_padded(text, "Credited QSOs:", kLabel);
    append_number(text, static_cast<std::int64_t>(verdicts.credited));
    text += kLineEnd;
    const VerdictCounts counts = count_verdicts(verdicts);
    // Verdicts appear in kReportOrder, and any verdict with a count of zero is left out.
    for (const Verdict verdict : kReportOrder) {
        if (const std::size_t count = counts[static_cast<std::size_t>(verdict)]; count > 0) {
            text += "  ";
            append_padded(text, verdict_name(verdict), kLabel - 2);
            append_number(text, static_cast<std::int64_t>(count));
            text += kLineEnd;
        }
    }
    text += kLineEnd;
    append_padded(text, "Claimed points:", kLabel);
    append_number(text, static_cast<std::int64_t>(score.claimed_points));
    text += kLineEnd;
    append_padded(text, "Checked points:", kLabel);
    append_number(text, static_cast<std::int64_t>(score.points));
    // The multiplier is mentioned only when it changes the points, that is, when it is not 1.
    if (score.multiplier != 1) {
        text += " (this band's points times " + std::to_string(score.multiplier) + ")";
    }
    text += kLineEnd;
    // One unscored QSO reads "credited QSO scores"; more read "credited QSOs score".
    if (score.unscored > 0) {
        text += "  " + std::to_string(score.unscored) +
                (score.unscored == 1 ? " credited QSO scores" : " credited QSOs score") +
                " nothing: its locator, or the log's own, is no locator\r\n";
    }
    append_padded(text, "Squares:", kLabel);
    append_number(text, static_cast<std::int64_t>(score.squares));
    text += kLineEnd;
    // The best DX line appears only when there is one; its distance is cut to whole kilometres.
    if (!score.odx_call.empty()) {
        append_padded(text, "Best DX:", kLabel);
        text += score.odx_call + " " + score.odx_locator + " " +
                std::to_string(static_cast<long>(score.odx_km)) + " km";
        text += kLineEnd;
    }
    std::string problems;
    const std::vector<LogProblem>& all = check_.logs().problems;
    // This binary search needs the check's problems sorted by file; it finds the first problem of
    // this log's file and reads the run that follows.
    for (auto it = std::lower_bound(all.begin(), all.end(), log.file,
                                    [](const LogProblem&p, std::uint32_t f) { return p.file < f; });
         it != all.end() && it->file == log.file; ++it) {
        problems += "  " + problem_text(*it) + "\r\n";
    }
    if (!problems.empty()) {
        text += "\r\nWhat in the log could not count:\r\n" + problems;
    }
    std::string listed;
    std::string detail;
    // Only QSOs that are not confirmed are listed, in file order, as columns: a line number 6
    // wide, then date and time, a call 12 wide, a verdict 20 wide and the credited text 14 wide.
    for (std::size_t i = 0; i < file.records.size(); ++i) {
        const QsoVerdict& v = verdicts.verdicts[i];
        if (v.verdict == Verdict::confirmed) {
            continue;
        }
        const RecordFields fields(lines.own.line(log.file, static_cast<std::uint32_t>(i)),
                                  kShownFields);
        listed += "  line ";
        append_padded(listed, std::to_string(file.records[i].values.line), 6);
        listed += field_of(fields, qso_field::kDate);
        listed += ' ';
        listed += field_of(fields, qso_field::kTime);
        listed += "  ";
        append_padded(listed, field_of(fields, qso_field::kCall), 12);
        listed += ' ';
        append_padded(listed, verdict_name(v.verdict), 20);
        listed += v.credited ? "credited      " : "not credited  ";
        detail.clear();
        append_detail(detail, log, fields, v, true, lines);
        // The detail may quote another log's text, so it goes through as_utf8, which reads any
        // text that is not valid UTF-8 as Latin-1.
        listed += as_utf8(detail);
        listed += kLineEnd;
    }
    if (!listed.empty()) {
        text += "\r\nQSOs not confirmed:\r\n" + listed;
    }
    return text;
}
