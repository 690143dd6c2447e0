#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "batch/lookalikes.h"
#include "rebuild/run.h"

// What the committee's batch is asked: where the logs are and the rebuilt logs go, and how many
// stations' logs must hold a station before it is credited without a log of its own.
struct BatchOptions {
    RunOptions run;
    std::size_t min_logs = 2;
};

// What the batch did: the stations without a log that it rebuilt, each as run_rebuild would.
struct BatchOutcome {
    std::vector<std::string> calls;  // the stations rebuilt, by call, each with its outcome in
    CallsOutcome rebuilt;            // rebuilt.calls at the same place
    std::vector<ListedCall> listed;  // every band each station was logged on, with the count
    double census_seconds = 0;       // the time the census took; rebuilt.times has the rest
    bool read_again = false;         // some calls' records were read for in a second reading
};

// Finds every call that at least `min_logs` distinct stations logged on a band and that handed in
// no log of its own on that band (one holding records of it, or one that names no band), and
// rebuilds each exactly as run_rebuild would rebuild it alone (all its bands): a call is counted
// in a record exactly when its rebuild takes that record. Reads each file once, with every core,
// to count and to keep the lines a rebuild may need; reads it again only for calls those lines
// cannot tell exactly (scan_filed_lines).
[[nodiscard]] BatchOutcome run_batch(const BatchOptions& options, const ProgressSink& progress);
