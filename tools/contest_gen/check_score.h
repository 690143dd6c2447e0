#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "noise.h"

// The check's verdicts held against the truth of a generated contest: the verdict a committee
// gives each record, knowing what really happened.

// One verdict: of the `given` records the check gave it, `right` have it in the truth too; the
// truth gives it to `truth` records.
struct VerdictScore {
    std::string kind;
    std::size_t truth = 0;
    std::size_t given = 0;
    std::size_t right = 0;

    [[nodiscard]] double precision() const;
    [[nodiscard]] double recall() const;
};

// Records the truth gives one verdict and the check another: how many, and one of them.
struct Miss {
    std::string truth;
    std::string given;
    std::size_t count = 0;
    std::string example;  // "file line N: the check's detail"
};

struct CheckScore {
    std::vector<VerdictScore> kinds;  // in the truth's order of verdicts
    std::vector<Miss> misses;         // most first
    std::size_t right_qsos = 0;       // records the truth credits (confirmed, no_log)
    std::size_t right_rejected = 0;   // of those, the check credits not
    std::size_t unchecked = 0;        // truth records the check gave no row

    [[nodiscard]] double rejected_share() const;
};

// The truth's verdicts of each record as record_truth_csv wrote them.
[[nodiscard]] std::vector<RecordTruth> record_truth_from_csv(std::string_view csv);

// Scores check.csv's rows against the truth, kind by kind.
[[nodiscard]] CheckScore score_check(std::span<const RecordTruth> truth,
                                     std::string_view check_csv);

// The score as a table, then what was missed and why.
[[nodiscard]] std::string check_score_text(const CheckScore& score);
