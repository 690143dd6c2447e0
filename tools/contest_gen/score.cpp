/*
 * Scores a log checker's findings against the truth of the planted mistakes. truth_from_csv reads
 * back the record-level truth rows. score_reports turns the checker's summary and report CSVs into
 * rebuilt stations and findings. score_audit matches findings to planted mistakes by file and
 * line, per station call without "/P". The result gives precision and recall for busted calls,
 * precision for each time-and-serial kind, and the shares of wrong and right QSOs that were
 * flagged, which score_text formats.
 */
#include "score.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <set>
#include <string_view>
#include <utility>

#include "score_text.h"

namespace {

// The kinds of finding that are about one QSO's time or serial.
constexpr std::array<std::string_view, 4> kPerQsoKinds = {
    "out_of_order", "repeated_serial", "serial_does_not_fit", "unreadable_serial"};

// Strips "/P" so that a portable call and a home call count as one station throughout.
std::string base_of(std::string_view call) {
    if (call.ends_with("/P")) {
        call.remove_suffix(2);
    }
    return std::string(call);
}

using Place = std::pair<std::string, std::uint32_t>;

// A finding about one record, as the report gives it.
struct ScoredFinding {
    std::string call;  // the rebuilt station
    std::string kind;  // "busted_call", "out_of_order", ...
    std::string file;  // the record's file and line
    std::uint32_t line = 0;
};

// A station rebuilt, and the QSOs its rebuilt logs hold.
struct RebuiltStation {
    std::string call;
    std::size_t qsos = 0;
};

}  // namespace

// Of the records flagged as this kind, the share that truly are.
double KindScore::precision() const {
    return share(right, flagged);
}

// Of the records truly of this kind, the share that were flagged.
double KindScore::recall() const {
    return share(found, truth);
}

double AuditScore::wrong_share() const {
    return share(wrong_flagged, wrong_qsos);
}

// The share of right QSOs flagged, which counts false alarms.
double AuditScore::right_share() const {
    return share(right_flagged, right_qsos);
}

namespace {

AuditScore score_audit(std::span<const Truth> truth, std::span<const ScoredFinding> findings,
                       std::span<const RebuiltStation> rebuilt,
                       std::span<const std::string> left_out) {
    // A station rebuilt on several bands, or under both calls, has its QSOs summed into one count.
    std::map<std::string, std::size_t> qsos_of;
    for (const RebuiltStation& station : rebuilt) {
        qsos_of[base_of(station.call)] += station.qsos;
    }
    const std::set<std::string, std::less<>> hidden(left_out.begin(), left_out.end());

    // Per rebuilt station: its busted records, and the records its log holds that are wrong.
    std::map<std::string, std::set<Place>> busted_of;
    std::map<std::string, std::set<Place>> wrong_of;
    for (const Truth& row : truth) {
        // Rows from left-out files, and neighbour rows with no file, count neither as truth nor as
        // wrong.
        if (row.file_name.empty() || hidden.contains(row.file_name)) {
            continue;
        }
        const Place place{row.file_name, row.line};
        const std::string meant = base_of(row.true_call);
        const std::string logged = base_of(row.logged_call);
        if (row.fault == Fault::busted_call) {
            // A busted record counts for the meant station only if that station was rebuilt; a row
            // whose logged call equals the meant one counts nowhere.
            if (qsos_of.contains(meant) && logged != meant) {
                busted_of[meant].insert(place);
            }
            // A QSO with another station, logged as the rebuilt one: in its log, and wrong.
            if (qsos_of.contains(logged) && logged != meant) {
                wrong_of[logged].insert(place);
            }
        } else if (row.fault == Fault::clock || row.fault == Fault::serial_typo ||
                   row.fault == Fault::empty_serial) {
            // Clock and serial mistakes count as wrong for the worked call as written; locator
            // typos are not scored.
            if (qsos_of.contains(logged)) {
                wrong_of[logged].insert(place);
            }
        }
    }

    AuditScore score;
    score.busted_calls.kind = "busted_call";
    std::map<std::string, std::set<Place>> flagged_of;  // per station, the records flagged
    std::map<std::string_view, KindScore> kinds;
    for (const std::string_view kind : kPerQsoKinds) {
        kinds[kind].kind = kind;
    }
    // Kept as a set, so a record flagged twice as busted counts once in `found` but twice in
    // `flagged` and `right`.
    std::set<std::pair<std::string, Place>> busted_found;
    for (const ScoredFinding& finding : findings) {
        const std::string call = base_of(finding.call);
        const Place place{finding.file, finding.line};
        if (finding.kind == "busted_call") {
            ++score.busted_calls.flagged;
            if (busted_of[call].contains(place)) {
                ++score.busted_calls.right;
                busted_found.insert({call, place});
            }
            continue;
        }
        // Only the four kinds in kPerQsoKinds are scored, and other finding kinds are skipped.
        // Every finding counts toward its kind's precision, while flagged_of keeps each record
        // once for the shares.
        const auto kind = kinds.find(finding.kind);
        if (kind == kinds.end()) {
            continue;
        }
        ++kind->second.flagged;
        kind->second.right += wrong_of[call].contains(place) ? 1 : 0;
        flagged_of[call].insert(place);
    }
    for (const auto& [call, busted] : busted_of) {
        score.busted_calls.truth += busted.size();
    }
    score.busted_calls.found = busted_found.size();

    for (const auto& [call, qsos] : qsos_of) {
        const std::set<Place>& wrong = wrong_of[call];
        const std::set<Place>& flagged = flagged_of[call];
        const auto wrong_flagged = static_cast<std::size_t>(
            std::count_if(flagged.begin(), flagged.end(),
                          [&wrong](const Place& p) { return wrong.contains(p); }));
        score.wrong_qsos += wrong.size();
        score.wrong_flagged += wrong_flagged;
        // Right QSOs are those not wrong, held at zero from below. For 100 QSOs with 3 wrong and 5
        // flagged, 2 of them wrong: wrong 3, wrong flagged 2, right 97, right flagged 3.
        score.right_qsos += qsos - std::min(qsos, wrong.size());
        score.right_flagged += flagged.size() - wrong_flagged;
    }
    for (const auto& [name, kind] : kinds) {
        score.per_qso_kinds.push_back(kind);
    }
    return score;
}

}  // namespace

std::vector<Truth> truth_from_csv(std::string_view csv) {
    // Only the six record-level faults are read back. Rows of whole-QSO faults, the header row and
    // rows without seven fields are dropped.
    constexpr std::array<Fault, 6> kFaults = {Fault::neighbour,    Fault::busted_call,
                                              Fault::clock,        Fault::serial_typo,
                                              Fault::empty_serial, Fault::locator_typo};
    std::vector<Truth> truth;
    for (std::vector<std::string>& row : csv_rows(csv)) {
        const auto fault = std::find_if(kFaults.begin(), kFaults.end(),
                                        [&row](Fault f) { return fault_name(f) == row[0]; });
        if (row.size() != 7 || fault == kFaults.end()) {
            continue;
        }
        truth.push_back({.fault = *fault,
                         .file_name = std::move(row[1]),
                         .line = whole_number(row[2]),
                         .station = std::move(row[3]),
                         .logged_call = std::move(row[4]),
                         .true_call = std::move(row[5]),
                         .detail = std::move(row[6])});
    }
    return truth;
}

AuditScore score_reports(std::span<const Truth> truth, std::string_view report_csv,
                         std::string_view summary_csv, std::span<const std::string> left_out) {
    // summary: call,band,log,qsos,...; report: log,kind,serial,time,worked,file,line,detail.
    std::vector<RebuiltStation> rebuilt;
    std::map<std::string, std::string, std::less<>> call_of_log;
    // Row 0 is the header. Column 0 is the rebuilt call, column 2 the log it came from and column
    // 3 its QSO count; rows of four columns or fewer are skipped.
    const auto summary = csv_rows(summary_csv);
    for (std::size_t i = 1; i < summary.size(); ++i) {
        if (summary[i].size() > 3) {
            rebuilt.push_back({.call = summary[i][0], .qsos = whole_number(summary[i][3])});
            // A log named in two rows keeps the call of the later row.
            call_of_log[summary[i][2]] = summary[i][0];
        }
    }
    std::vector<ScoredFinding> findings;
    const auto report = csv_rows(report_csv);
    for (std::size_t i = 1; i < report.size(); ++i) {
        const auto call = call_of_log.find(report[i][0]);
        // A report row counts only if it has all eight columns and a log the summary named; its
        // finding is charged to that log's rebuilt call.
        if (report[i].size() == 8 && call != call_of_log.end()) {
            findings.push_back({.call = call->second,
                                .kind = report[i][1],
                                .file = report[i][5],
                                .line = whole_number(report[i][6])});
        }
    }
    return score_audit(truth, findings, rebuilt, left_out);
}

std::string score_text(const AuditScore& score) {
    std::string text;
    // Each line is formatted into this buffer, and snprintf cuts off anything past 200 characters.
    char line[200];
    const KindScore& busted = score.busted_calls;
    std::snprintf(line, sizeof line,
                  "busted calls: %zu flagged, %zu of them busted (precision %.1f %%); %zu of %zu "
                  "busted records flagged (recall %.1f %%)\n",
                  busted.flagged, busted.right, 100 * busted.precision(), busted.found,
                  busted.truth, 100 * busted.recall());
    text += line;
    std::snprintf(line, sizeof line,
                  "QSOs with a wrong time, serial or call: %zu of %zu flagged (%.1f %%); right "
                  "QSOs flagged: %zu of %zu (%.2f %%)\n",
                  score.wrong_flagged, score.wrong_qsos, 100 * score.wrong_share(),
                  score.right_flagged, score.right_qsos, 100 * score.right_share());
    text += line;
    // One line for each scored kind, including kinds with nothing flagged.
    for (const KindScore& kind : score.per_qso_kinds) {
        std::snprintf(line, sizeof line, "  %s: %zu flagged, %zu of them wrong (%.1f %%)\n",
                      kind.kind.c_str(), kind.flagged, kind.right, 100 * kind.precision());
        text += line;
    }
    return text;
}
