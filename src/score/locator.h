#pragma once

#include <optional>
#include <string_view>

// A place on the earth, in degrees: latitude north positive, longitude east positive.
struct GeoPoint {
    double latitude = 0;
    double longitude = 0;
};

// True for a 6-character Maidenhead locator, AA00AA to RR99XX, upper case.
[[nodiscard]] bool is_locator(std::string_view text);

// The centre of a 6-character Maidenhead locator, AA00AA to RR99XX (upper case, as logs are
// read upper-cased); nothing for any other text (4-character ones included).
[[nodiscard]] std::optional<GeoPoint> locator_centre(std::string_view locator);

// The great-circle distance in km, at 111.2 km per degree of arc:
// d = 111.2 * arccos(sin φ1 sin φ2 + cos φ1 cos φ2 cos(λ1 − λ2)), the angle in degrees. The
// argument of arccos is clamped to [-1, 1], so that one point with itself gives 0.
[[nodiscard]] double distance_km(GeoPoint a, GeoPoint b);

// distance_km from one place to many, the sine and cosine of its latitude worked out once: a
// log's own locator to each station it worked.
class DistancesFrom {
public:
    explicit DistancesFrom(GeoPoint home);
    [[nodiscard]] double km_to(GeoPoint there) const;

private:
    GeoPoint home_;
    double sin_latitude_;
    double cos_latitude_;
};

// The distance between the centres of two locators; nothing when either is no locator.
[[nodiscard]] std::optional<double> locator_distance_km(std::string_view a, std::string_view b);
