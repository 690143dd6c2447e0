/*
 * Tells whether two calls are one edit apart (a character added or changed, or two neighbours
 * swapped) and collects a call's lookalikes: stations with logs, and listed calls on the same band
 * logged by more stations.
 */
#include "audit/lookalikes.h"

#include <algorithm>

bool one_edit_apart(std::string_view a, std::string_view b) {
    if (a.size() > b.size()) {
        std::swap(a, b);
    }
    // Calls whose lengths differ by two or more, or that are equal, are never lookalikes.
    if (b.size() - a.size() > 1 || a == b) {
        return false;
    }
    // Example: K1ABC and K1ACB first differ at 3; the tails C and B differ, but the swap test
    // matches, so the result is true.
    const auto [a_rest, b_rest] = std::mismatch(a.begin(), a.end(), b.begin());
    const auto at = static_cast<std::size_t>(a_rest - a.begin());
    if (a.size() < b.size()) {
        return a.substr(at) == b.substr(at + 1);  // one added
    }
    if (a.substr(at + 1) == b.substr(at + 1)) {
        return true;  // one changed
    }
    return at + 1 < a.size() && a[at] == b[at + 1] && a[at + 1] == b[at] &&
           a.substr(at + 2) == b.substr(at + 2);  // two swapped
}

std::vector<Lookalike> lookalikes_of(std::string_view call, std::string_view band, std::size_t logs,
                                     std::span<const std::string> stations_with_logs,
                                     std::span<const ListedCall> listed) {
    std::vector<Lookalike> found;
    for (const std::string& station : stations_with_logs) {
        if (one_edit_apart(call, station)) {
            found.push_back({.call = station, .logs = 0, .has_own_log = true});
        }
    }
    for (const ListedCall& other : listed) {
        if (other.band == band && other.logs > logs && one_edit_apart(call, other.call)) {
            found.push_back({.call = other.call, .logs = other.logs, .has_own_log = false});
        }
    }
    return found;
}
