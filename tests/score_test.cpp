/*
 * Tests locator geometry and QSO scoring. locator_centre turns a six-character locator into the
 * centre of its sub-square, and locator_distance_km and big_square_ring compare two locators.
 * qso_points scores a QSO with whichever of these the PointsRule names. Every function returns
 * nothing when either text is not a valid upper-case six-character locator.
 */
#include "score/locator.h"
#include "score/points.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace {

// Builds the "from - to" label shown by SCOPED_TRACE when a pair fails.
std::string pair_name(std::string_view from, std::string_view to) {
    return std::string(from) + " - " + std::string(to);
}

}  // namespace

// A sub-square is 1/24 degree of latitude by 1/12 of longitude, so its centre is half of each past
// the corner. AA00AA gives -90 + 1/48 and -180 + 1/24; IO91WM gives 51.5 + 1/48 and -0.125.
TEST(LocatorCentre, IsTheMiddleOfTheSubSquare) {
    struct Case {
        std::string_view locator;
        double latitude, longitude;
    };
    const Case cases[] = {
        {.locator = "AA00AA", .latitude = -90 + 1.0 / 48, .longitude = -180 + 1.0 / 24},
        {.locator = "RR99XX", .latitude = 90 - 1.0 / 48, .longitude = 180 - 1.0 / 24},
        {.locator = "IO91WM", .latitude = 51.5 + 1.0 / 48, .longitude = -0.125},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locator);
        const std::optional<GeoPoint> centre = locator_centre(c.locator);
        ASSERT_TRUE(centre.has_value());
        EXPECT_NEAR(centre->latitude, c.latitude, 1e-9);
        EXPECT_NEAR(centre->longitude, c.longitude, 1e-9);
    }
}

TEST(LocatorCentre, IsNothingForTextThatIsNoSixCharacterLocator) {
    // Short, long, a field past R, a digit that is none, the byte before A, a sub-square past X,
    // lower case (logs are read upper-cased).
    const std::string_view texts[] = {
        "",       "JO22",   "JO22K",  "JO22KDA", "JO22KD ", "SS00AA", "JS22KD",
        "JOA2KD", "JO2XKD", "JO22@D", "JO22KY",  "jo22kd",  "JO22kd",
    };
    for (const std::string_view text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(locator_centre(text), std::nullopt);
    }
}

// Distance points are the whole kilometres plus one, so 43.17 km gives 44 points. The expected
// distances are checked to within 0.01 km.
TEST(LocatorDistance, MatchesPublishedFiguresAndScoresTheWholeKilometresPlusOne) {
    struct Case {
        std::string_view from, to;
        double km;
        std::uint32_t points;
    };
    const Case cases[] = {
        {.from = "JO55WW", .to = "JO65FR", .km = 43.17, .points = 44},
        {.from = "KN24QX", .to = "JN95CI", .km = 563.23, .points = 564},
        // Rounding takes this locator with itself a hair past the end of arccos's range.
        {.from = "JO22KD", .to = "JO22KD", .km = 0, .points = 1},
        {.from = "JO22KD", .to = "JO22KE", .km = 4.63, .points = 5},  // 1/24° north
        {.from = "RH92XM", .to = "AH02AM", .km = 8.84, .points = 9},  // across 180°
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(pair_name(c.from, c.to));
        const std::optional<double> km = locator_distance_km(c.from, c.to);
        ASSERT_TRUE(km.has_value());
        EXPECT_NEAR(*km, c.km, 0.01);
        EXPECT_EQ(qso_points(PointsRule::distance, c.from, c.to), c.points);
    }
}

// Only whole kilometres count, so 0.99 km still gives 1 point and 1.0 km gives 2.
TEST(PointsByDistance, AreTheWholeKilometresPlusOne) {
    struct Case {
        double km;
        std::uint32_t points;
    };
    const Case cases[] = {
        {.km = 0, .points = 1},
        {.km = 0.99, .points = 1},
        {.km = 1.0, .points = 2},
        {.km = 563.23, .points = 564},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.km);
        EXPECT_EQ(points_by_distance(c.km), c.points);
    }
}

// The ring is the larger of the east-west and north-south counts of big-square steps; JO22 to JO54
// is 3 east and 2 north, so ring 3. East-west wraps across 180 degrees and takes the shorter way:
// AA00 to JA10 is 91 east or 89 west, so 89. North-south never wraps. Points are the ring plus
// one.
TEST(PointsBySquares, AreTheRingOfBigSquaresPlusOne) {
    struct Case {
        std::string_view from, to;
        std::uint32_t ring, points;
    };
    const Case cases[] = {
        {.from = "JO22AA", .to = "JO22XX", .ring = 0, .points = 1},  // far corners of one square
        {.from = "JO22AA", .to = "JO21XX", .ring = 1, .points = 2},
        {.from = "JO22AA", .to = "JO23AA", .ring = 1, .points = 2},
        {.from = "JO22XX", .to = "JO12AA", .ring = 1, .points = 2},
        {.from = "JO22AA", .to = "JO32XX", .ring = 1, .points = 2},
        {.from = "JO22AA", .to = "JO11XX", .ring = 1, .points = 2},
        {.from = "JO22KD", .to = "JO13KD", .ring = 1, .points = 2},
        {.from = "JO22KD", .to = "JO31KD", .ring = 1, .points = 2},
        {.from = "JO22XX", .to = "JO33AA", .ring = 1, .points = 2},
        {.from = "JO22KD", .to = "JO54KD", .ring = 3, .points = 4},  // 3 east, 2 north
        {.from = "JO22KD", .to = "JO27KD", .ring = 5, .points = 6},
        {.from = "JN99KD", .to = "JO90KD", .ring = 1, .points = 2},    // north into the next field
        {.from = "JN98KD", .to = "KN08KD", .ring = 1, .points = 2},    // east into the next field
        {.from = "RH92XM", .to = "AH02AM", .ring = 1, .points = 2},    // across 180°
        {.from = "RH82KD", .to = "AH12KD", .ring = 3, .points = 4},    // 177 east, 3 west
        {.from = "AA00KD", .to = "JA10KD", .ring = 89, .points = 90},  // 91 east, 89 west
        {.from = "JA00KD", .to = "JR09KD", .ring = 179, .points = 180},  // never over a pole
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(pair_name(c.from, c.to));
        EXPECT_EQ(big_square_ring(c.from, c.to), c.ring);
        EXPECT_EQ(qso_points(PointsRule::squares, c.from, c.to), c.points);
    }
}

// One malformed side, whether short, empty or lower case, makes all four functions return nothing
// rather than a score.
TEST(ScoreOfAQso, IsNothingWhenEitherSideIsNoLocator) {
    struct Case {
        std::string_view from, to;
    };
    const Case cases[] = {
        {.from = "JO22KD", .to = "JO22"},
        {.from = "JO22", .to = "JO22KD"},
        {.from = "", .to = "JO22KD"},
        {.from = "JO22KD", .to = "jo22kd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(pair_name(c.from, c.to));
        EXPECT_EQ(locator_distance_km(c.from, c.to), std::nullopt);
        EXPECT_EQ(big_square_ring(c.from, c.to), std::nullopt);
        EXPECT_EQ(qso_points(PointsRule::distance, c.from, c.to), std::nullopt);
        EXPECT_EQ(qso_points(PointsRule::squares, c.from, c.to), std::nullopt);
    }
}
