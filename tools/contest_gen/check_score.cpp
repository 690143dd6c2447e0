/*
 * Scores a contest check's verdicts against the generated contest's truth. record_truth_from_csv
 * reads the truth rows, and score_check matches each truth record to the check.csv row with the
 * same file and line. It tallies per verdict how often the truth gave it, the check gave it and
 * both agreed. It also groups disagreements by truth and check verdict with one example each, and
 * counts truth-credited records the check left uncredited. check_score_text lays these out as a
 * fixed-width table followed by the misses.
 */
#include "check_score.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

#include "score_text.h"

namespace {

// The truth credits a QSO for these two verdicts only. They decide which records count toward
// right_qsos.
bool credited_by_truth(std::string_view verdict) {
    return verdict == "confirmed" || verdict == "no_log";
}

}  // namespace

double VerdictScore::precision() const {
    return share(right, given);
}

double VerdictScore::recall() const {
    return share(right, truth);
}

double CheckScore::rejected_share() const {
    return share(right_rejected, right_qsos);
}

// Rows need exactly six fields and a known verdict name in the last one. The CSV header fails this
// test and is skipped with any malformed row.
std::vector<RecordTruth> record_truth_from_csv(std::string_view csv) {
    std::map<std::string, TrueVerdict> by_name;
    for (std::size_t v = 0; v < kTrueVerdicts; ++v) {
        const auto verdict = static_cast<TrueVerdict>(v);
        by_name.emplace(std::string(true_verdict_name(verdict)), verdict);
    }
    std::vector<RecordTruth> records;
    for (const std::vector<std::string>& row : csv_rows(csv)) {
        if (row.size() != 6 || !by_name.contains(row[5])) {
            continue;  // the header, or a row that cannot be read
        }
        records.push_back({.file_name = row[0],
                           .line = whole_number(row[1]),
                           .station = row[2],
                           .band = row[3],
                           .worked = row[4],
                           .verdict = by_name.at(row[5])});
    }
    return records;
}

CheckScore score_check(std::span<const RecordTruth> truth, std::string_view check_csv) {
    // check.csv: station,band,file,line,date,time,worked,verdict,credited,points,detail
    struct Given {
        std::string verdict;
        bool credited = false;
        std::string detail;
    };
    // Keyed by file name and line. A later row with the same key replaces an earlier one.
    std::map<std::pair<std::string, std::uint32_t>, Given> given;
    for (std::vector<std::string>& row : csv_rows(check_csv)) {
        if (row.size() == 11 && row[0] != "station") {
            given[{row[2], whole_number(row[3])}] = {
                .verdict = row[7], .credited = row[8] == "yes", .detail = std::move(row[10])};
        }
    }
    CheckScore score;
    std::map<std::string, VerdictScore> kinds;
    // Every truth verdict gets an entry up front, so score.kinds keeps the truth's order even when
    // a verdict is never seen. The placeholders are filled in after the loop.
    for (std::size_t v = 0; v < kTrueVerdicts; ++v) {
        const std::string name(true_verdict_name(static_cast<TrueVerdict>(v)));
        kinds[name].kind = name;
        score.kinds.push_back({.kind = name});
    }
    std::map<std::pair<std::string, std::string>, Miss> misses;
    for (const RecordTruth& record : truth) {
        const std::string wanted(true_verdict_name(record.verdict));
        ++kinds[wanted].truth;
        const auto found = given.find({record.file_name, record.line});
        if (found == given.end()) {
            ++score.unchecked;
            continue;
        }
        const Given& g = found->second;
        // The check may give a verdict name the truth never uses. The map then creates an entry
        // with an empty kind, which is set here.
        ++kinds[g.verdict].given;
        kinds[g.verdict].kind = g.verdict;
        if (g.verdict == wanted) {
            ++kinds[wanted].right;
        } else {
            Miss& miss = misses[{wanted, g.verdict}];
            // Only the first record of each truth/check pair supplies the example; the rest only
            // raise the count.
            if (miss.count++ == 0) {
                miss.truth = wanted;
                miss.given = g.verdict;
                miss.example =
                    record.file_name + " line " + std::to_string(record.line) + ": " + g.detail;
            }
        }
        // Rejection is judged by the credited flag alone, whatever the verdict. A confirmed record
        // the check marked credited "no" adds one to right_rejected.
        if (credited_by_truth(wanted)) {
            ++score.right_qsos;
            score.right_rejected += g.credited ? 0 : 1;
        }
    }
    for (VerdictScore& kind : score.kinds) {
        kind = kinds[kind.kind];
    }
    // Verdicts outside the truth are appended after the truth's own, in the map's alphabetical
    // order.
    for (const auto& [name, kind] : kinds) {
        const bool listed =
            std::any_of(score.kinds.begin(), score.kinds.end(),
                        [&kind = kind](const VerdictScore& k) { return k.kind == kind.kind; });
        if (!listed) {
            score.kinds.push_back(kind);  // a verdict the truth never gives
        }
    }
    for (auto& [kinds_pair, miss] : misses) {
        score.misses.push_back(std::move(miss));
    }
    // The misses arrive ordered by their (truth, check) pair. A stable sort by count, highest
    // first, keeps that order among equal counts.
    std::stable_sort(score.misses.begin(), score.misses.end(),
                     [](const Miss& a, const Miss& b) { return a.count > b.count; });
    return score;
}

std::string check_score_text(const CheckScore& score) {
    std::string text = "verdict               truth    given    right  precision  recall\n";
    char line[160];
    for (const VerdictScore& kind : score.kinds) {
        std::snprintf(line, sizeof line, "%-20s %6zu   %6zu   %6zu     %6.3f  %6.3f\n",
                      kind.kind.c_str(), kind.truth, kind.given, kind.right, kind.precision(),
                      kind.recall());
        text += line;
    }
    std::snprintf(line, sizeof line,
                  "right QSOs rejected: %zu of %zu (%.3f %%); records without a verdict: %zu\n",
                  score.right_rejected, score.right_qsos, 100.0 * score.rejected_share(),
                  score.unchecked);
    text += line;
    if (!score.misses.empty()) {
        text += "missed (the truth's verdict -> the check's), with one of each:\n";
    }
    for (const Miss& miss : score.misses) {
        // The example is appended outside the fixed buffer, so its length is not bounded by the
        // buffer.
        std::snprintf(line, sizeof line, "  %5zu  %s -> %s: ", miss.count, miss.truth.c_str(),
                      miss.given.c_str());
        text += line + miss.example + "\n";
    }
    return text;
}
