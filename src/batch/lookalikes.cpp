/*
 * Gathers the calls one edit from a rebuilt call: each station with its own log, then each call
 * rebuilt on the same band that more stations logged, kept in input order.
 */
#include "batch/lookalikes.h"

#include "logformat/call_sign.h"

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
        // The strict count leaves out equally logged calls: a call from 3 logs skips another from
        // 3.
        if (other.band == band && other.logs > logs && one_edit_apart(call, other.call)) {
            found.push_back({.call = other.call, .logs = other.logs, .has_own_log = false});
        }
    }
    return found;
}
