#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "results/log_score.h"

// The committee's results: every log's score, ranked within its band and category.

// One log in the results.
struct ResultEntry {
    std::string station;  // its "PCall="
    std::string band;     // band_key; "" when it names none
    std::string category;
    std::string report;  // its report page, relative to the results page
    LogScore score;
};

// One row of the ranking.
struct ResultRow {
    const ResultEntry* entry = nullptr;
    std::size_t rank = 0;  // 1 for the highest score; equal scores share a rank
};

// The entries of one band and category, ranked.
struct ResultGroup {
    std::string band;
    std::string category;
    std::vector<ResultRow> rows;
};

// The entries grouped by band (lowest first, then bands of no known name, then no band) and
// category (by name), each group ranked by checked points, then credited QSOs, then call.
[[nodiscard]] std::vector<ResultGroup> rank_results(const std::vector<ResultEntry>& entries);

// results.csv: "band,category,rank,station,claimed_qsos,claimed_points,credited_qsos,points,
// squares,odx_call,odx_locator,odx_km" and a row for each log, in the ranking's order.
[[nodiscard]] std::string results_csv(const std::vector<ResultGroup>& groups);
