#pragma once

#include <span>
#include <string>
#include <string_view>

#include "batch/lookalikes.h"
#include "rebuild/run.h"

// One call's rebuild, as the committee's tables read it.
struct RebuiltCall {
    std::string call;  // the call rebuilt, without "/P"
    const RunOutcome* outcome = nullptr;
};

// Every finding of every rebuilt log, one CSV row each, under the header
// log,kind,serial,time,worked,file,line,detail.
[[nodiscard]] std::string report_csv(std::span<const RebuiltCall> calls);

// One CSV row per rebuilt log: its call, band, file, QSOs and confirming logs, first and last QSO,
// serials, the audit's counts, and a note when the call looks like a busted call of a station with
// a log of its own or of a listed call that more stations logged.
[[nodiscard]] std::string summary_csv(std::span<const RebuiltCall> calls,
                                      std::span<const std::string> stations_with_logs,
                                      std::span<const ListedCall> listed);
