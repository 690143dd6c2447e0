#include "score/locator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "logformat/text.h"

namespace {

constexpr double kKmPerDegree = 111.2;

bool is_between(char c, char first, char last) {
    return c >= first && c <= last;
}

// How far `c` lies past `first`: 0 for the first letter or digit.
double steps(char c, char first) {
    return static_cast<double>(c - first);
}

double radians(double angle) {
    return angle * std::numbers::pi / 180;
}

double degrees(double angle) {
    return angle * 180 / std::numbers::pi;
}

}  // namespace

bool is_locator(std::string_view text) {
    return text.size() == 6 && is_between(text[0], 'A', 'R') && is_between(text[1], 'A', 'R') &&
           is_ascii_digit(text[2]) && is_ascii_digit(text[3]) && is_between(text[4], 'A', 'X') &&
           is_between(text[5], 'A', 'X');
}

std::optional<GeoPoint> locator_centre(std::string_view locator) {
    if (!is_locator(locator)) {
        return std::nullopt;
    }
    // A field is 20° by 10°, a square 2° by 1°, a sub-square 5' by 2.5'; the centre lies half a
    // sub-square in from its south-west corner.
    return GeoPoint{
        .latitude = -90 + 10 * steps(locator[1], 'A') + steps(locator[3], '0') +
                    steps(locator[5], 'A') / 24 + 1.0 / 48,
        .longitude = -180 + 20 * steps(locator[0], 'A') + 2 * steps(locator[2], '0') +
                     steps(locator[4], 'A') / 12 + 1.0 / 24,
    };
}

double distance_km(GeoPoint a, GeoPoint b) {
    return DistancesFrom(a).km_to(b);
}

DistancesFrom::DistancesFrom(GeoPoint home)
    : home_(home),
      sin_latitude_(std::sin(radians(home.latitude))),
      cos_latitude_(std::cos(radians(home.latitude))) {}

double DistancesFrom::km_to(GeoPoint there) const {
    const double latitude = radians(there.latitude);
    const double cos_arc =
        sin_latitude_ * std::sin(latitude) +
        cos_latitude_ * std::cos(latitude) * std::cos(radians(home_.longitude - there.longitude));
    // Rounding takes many a point with itself a hair above 1, where arccos has no value.
    return kKmPerDegree * degrees(std::acos(std::clamp(cos_arc, -1.0, 1.0)));
}

std::optional<double> locator_distance_km(std::string_view a, std::string_view b) {
    const auto centre_a = locator_centre(a);
    const auto centre_b = locator_centre(b);
    if (!centre_a || !centre_b) {
        return std::nullopt;
    }
    return distance_km(*centre_a, *centre_b);
}
