#include "score/points.h"

#include <algorithm>
#include <cstdlib>

#include "score/locator.h"

namespace {

// Big squares round the earth east-west: 18 fields of 10 squares.
constexpr int kSquaresRound = 180;

// A big square's place: squares east of 180° W and north of the South Pole, 0 to 179 each.
struct SquarePlace {
    int east = 0;
    int north = 0;
};

// The big square of a locator that locator_centre takes.
SquarePlace square_place(std::string_view locator) {
    return {.east = (locator[0] - 'A') * 10 + (locator[2] - '0'),
            .north = (locator[1] - 'A') * 10 + (locator[3] - '0')};
}

}  // namespace

std::uint32_t points_by_distance(double km) {
    return static_cast<std::uint32_t>(km) + 1;
}

std::optional<std::uint32_t> big_square_ring(std::string_view a, std::string_view b) {
    if (!locator_centre(a) || !locator_centre(b)) {
        return std::nullopt;
    }
    const SquarePlace place_a = square_place(a);
    const SquarePlace place_b = square_place(b);
    const int east_west = std::abs(place_a.east - place_b.east);
    // Round the earth past 180°, not over the poles: north-south is counted as it lies.
    const int short_way = std::min(east_west, kSquaresRound - east_west);
    const int north_south = std::abs(place_a.north - place_b.north);
    return static_cast<std::uint32_t>(std::max(short_way, north_south));
}

std::optional<std::uint32_t> qso_points(PointsRule rule, std::string_view from,
                                        std::string_view to) {
    // A contest that counts its points its own way gets its rule here, beside these two; the
    // compiler warns of a rule left without its case.
    switch (rule) {
        case PointsRule::distance: {
            const auto km = locator_distance_km(from, to);
            if (!km) {
                return std::nullopt;
            }
            return points_by_distance(*km);
        }
        case PointsRule::squares: {
            const auto ring = big_square_ring(from, to);
            if (!ring) {
                return std::nullopt;
            }
            return *ring + 1;
        }
    }
    return std::nullopt;
}
