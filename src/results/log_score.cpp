/*
 * Scores one log by walking its records beside their verdicts. Every record adds its stated points
 * to the claimed sum, but only credited records are located, scored by distance or by the
 * contest's points rule, filed by big square and tried as best DX. The points are then multiplied
 * by the band's multiplier and the distinct big squares counted. A stated claim that reads as a
 * number replaces the summed one.
 */
#include "results/log_score.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "logformat/qso_time.h"
#include "logformat/text.h"
#include "score/locator.h"
#include "score/points.h"

namespace {

// The big square of a 6-character locator (its first four characters) as one number.
std::uint32_t big_square_number(std::string_view locator) {
    // Each field pair gets its own hundred numbers, so different big squares give different
    // numbers: JN65 gives (9 * 18 + 13) * 100 + 65 = 17565.
    return static_cast<std::uint32_t>(((locator[0] - 'A') * 18 + (locator[1] - 'A')) * 100 +
                                      (locator[2] - '0') * 10 + (locator[3] - '0'));
}

}  // namespace

LogScore score_log(const ContestCheck& check, std::size_t log, const LogVerdicts& verdicts,
                   std::string_view claimed, const ContestRules& rules) {
    const CheckedLog& checked = check.logs().logs[log];
    const std::optional<GeoPoint> home = locator_centre(checked.locator);
    const DistancesFrom from_home(home.value_or(GeoPoint{}));
    LogScore score;
    score.claimed_qsos = verdicts.verdicts.size();
    score.multiplier = rules.multiplier_of(checked.band);
    std::uint64_t claimed_sum = 0;
    std::vector<std::uint32_t> squares;
    for (std::size_t i = 0; i < verdicts.verdicts.size(); ++i) {
        const QsoValues& q = check.values(log, i);
        if (q.points != kNoPoints) {
            claimed_sum += q.points;
        }
        // The claimed sum is taken before this test, so it covers every record, credited or not.
        if (!verdicts.verdicts[i].credited) {
            continue;
        }
        ++score.credited_qsos;
        const std::string locator = locator_text(q.locator);
        const std::optional<GeoPoint> there = locator_centre(locator);
        // Without both locators the QSO stays credited but scores nothing; with no home locator
        // every credited QSO ends here.
        if (!home || !there) {
            ++score.unscored;
            continue;
        }
        const double km = from_home.km_to(*there);
        score.points += rules.points == PointsRule::distance
                            ? points_by_distance(km)
                            : *qso_points(rules.points, checked.locator, locator);
        squares.push_back(big_square_number(locator));
        // An empty call marks no DX yet; a later QSO replaces it only when strictly farther, so a
        // tie keeps the earlier one.
        if (score.odx_call.empty() || km > score.odx_km) {
            score.odx_km = km;
            score.odx_locator = locator;
            score.odx_call = std::string(check.call_text(q.worked));
        }
    }
    score.points *= score.multiplier;
    std::sort(squares.begin(), squares.end());
    score.squares =
        static_cast<std::size_t>(std::unique(squares.begin(), squares.end()) - squares.begin());
    const auto stated = serial_number(trim_blanks(claimed));
    score.claimed_points = stated ? *stated : claimed_sum;
    return score;
}
