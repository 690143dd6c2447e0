/*
 * Ranks scored logs and writes the ranking as CSV. rank_results sorts pointers to the entries, so
 * the groups it returns point into `entries` and must not outlive it. It then cuts the sorted run
 * into a new group wherever band or category changes, and ranks each group's rows. results_csv
 * writes the groups' rows in that order after a fixed header.
 */
#include "results/results_table.h"

#include <algorithm>
#include <tuple>

#include "logformat/band.h"
#include "results/csv.h"

std::vector<ResultGroup> rank_results(const std::vector<ResultEntry>& entries) {
    std::vector<const ResultEntry*> sorted;
    for (const ResultEntry& entry : entries) {
        sorted.push_back(&entry);
    }
    // Points and credited QSOs take b before a, so they sort highest first while band, category
    // and station sort upward; stable_sort keeps input order where all five agree.
    std::stable_sort(sorted.begin(), sorted.end(), [](const ResultEntry* a, const ResultEntry* b) {
        return std::make_tuple(band_order(a->band), std::string_view(a->category), b->score.points,
                               b->score.credited_qsos, std::string_view(a->station)) <
               std::make_tuple(band_order(b->band), std::string_view(b->category), a->score.points,
                               a->score.credited_qsos, std::string_view(b->station));
    });
    std::vector<ResultGroup> groups;
    for (const ResultEntry* entry : sorted) {
        if (groups.empty() || groups.back().band != entry->band ||
            groups.back().category != entry->category) {
            groups.push_back({.band = entry->band, .category = entry->category, .rows = {}});
        }
        std::vector<ResultRow>& rows = groups.back().rows;
        // Only points decide a tie, and a new rank is the row's position: points 500, 500, 400
        // rank 1, 1, 3.
        const bool tied = !rows.empty() && rows.back().entry->score.points == entry->score.points;
        rows.push_back({.entry = entry, .rank = tied ? rows.back().rank : rows.size() + 1});
    }
    return groups;
}

std::string results_csv(const std::vector<ResultGroup>& groups) {
    std::string csv =
        "band,category,rank,station,claimed_qsos,claimed_points,credited_qsos,points,squares,"
        "odx_call,odx_locator,odx_km\r\n";
    for (const ResultGroup& group : groups) {
        for (const ResultRow& row : group.rows) {
            const LogScore& s = row.entry->score;
            append_csv_row(
                csv, std::vector<std::string>{
                         group.band, group.category, std::to_string(row.rank), row.entry->station,
                         std::to_string(s.claimed_qsos), std::to_string(s.claimed_points),
                         std::to_string(s.credited_qsos), std::to_string(s.points),
                         std::to_string(s.squares), s.odx_call, s.odx_locator,
                         s.odx_call.empty() ? std::string()
                                            : std::to_string(static_cast<long>(s.odx_km))});
        }
    }
    return csv;
}
