#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A call rebuilt on a band, and how many stations' logs hold it there.
struct ListedCall {
    std::string call;
    std::string band;
    std::size_t logs = 0;
};

// A call one edit from a rebuilt one that makes the rebuilt one look like a busted call rather
// than a station: the call of a station that handed in a log, or a call rebuilt on the same band
// that more stations logged.
struct Lookalike {
    std::string call;
    std::size_t logs = 0;  // for a rebuilt call: the stations that logged it
    bool has_own_log = false;
};

// The lookalikes of `call`, rebuilt on `band` from `logs` stations' logs. `stations_with_logs` is
// sorted; `listed` holds every call rebuilt.
[[nodiscard]] std::vector<Lookalike> lookalikes_of(std::string_view call, std::string_view band,
                                                   std::size_t logs,
                                                   std::span<const std::string> stations_with_logs,
                                                   std::span<const ListedCall> listed);
