#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "check/check.h"
#include "check/rules.h"

// A log's score as its station claimed it, and as the check credits it.

struct LogScore {
    std::size_t claimed_qsos = 0;
    // Its "CToSc=", or the sum of its records' points when that is empty or no number.
    std::uint64_t claimed_points = 0;
    std::size_t credited_qsos = 0;
    // The credited QSOs' points by the contest's rule, times the band's multiplier. A QSO whose
    // locator, or the log's own, is no locator scores nothing.
    std::uint64_t points = 0;
    std::uint32_t multiplier = 1;
    std::size_t unscored = 0;  // credited QSOs that score nothing for want of a locator
    std::size_t squares = 0;   // the big squares (4-character locators) of the credited QSOs
    // The best DX of the credited QSOs: its call, locator and kilometres; "" when none.
    std::string odx_call;
    std::string odx_locator;
    double odx_km = 0;
};

// The score of log `log` of `check` from its verdicts; `claimed` is its "CToSc=" value.
[[nodiscard]] LogScore score_log(const ContestCheck& check, std::size_t log,
                                 const LogVerdicts& verdicts, std::string_view claimed,
                                 const ContestRules& rules);
