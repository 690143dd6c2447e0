#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "noise.h"

// The audit's findings held against the truth of a generated contest: what really happened.

// How one kind of finding fared: of `flagged` records, `right` were wrong in the truth; of the
// `truth` records the truth marks wrong, `found` were flagged (for busted calls only).
struct KindScore {
    std::string kind;
    std::size_t flagged = 0;
    std::size_t right = 0;
    std::size_t truth = 0;
    std::size_t found = 0;

    [[nodiscard]] double precision() const;
    [[nodiscard]] double recall() const;
};

struct AuditScore {
    KindScore busted_calls;  // against the records that busted a rebuilt station's call
    // The rebuilt QSOs whose time, serial or call the truth marks wrong, and the rest: how many of
    // each carry a finding of a kind about one QSO.
    std::size_t wrong_qsos = 0;
    std::size_t wrong_flagged = 0;
    std::size_t right_qsos = 0;
    std::size_t right_flagged = 0;
    std::vector<KindScore> per_qso_kinds;  // each kind about one QSO: its precision

    [[nodiscard]] double wrong_share() const;  // of the wrong QSOs, flagged
    [[nodiscard]] double right_share() const;  // of the right QSOs, flagged
};

// The truth as truth_csv wrote it; rows that cannot be read are skipped.
[[nodiscard]] std::vector<Truth> truth_from_csv(std::string_view csv);

// Scores the findings of tavrin-log-cli's --report against `truth`, the stations rebuilt and their
// QSOs read from its --summary. Records in `left_out` files (the logs of stations hidden to be
// rebuilt) are in no rebuilt log and are not counted.
[[nodiscard]] AuditScore score_reports(std::span<const Truth> truth, std::string_view report_csv,
                                       std::string_view summary_csv,
                                       std::span<const std::string> left_out);

// The score in a few lines, for a person.
[[nodiscard]] std::string score_text(const AuditScore& score);
