#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// How a contest counts a QSO's points.
enum class PointsRule {
    distance,  // IARU Region 1: the whole kilometres between the two locators, plus 1
    squares,   // national activity contests: by the ring of big squares between them
};

// The points of a QSO by the distance rule: the kilometres truncated, plus 1, so that a QSO
// inside one locator scores 1.
[[nodiscard]] std::uint32_t points_by_distance(double km);

// The ring of big squares (the 4-character squares, 2° by 1°) between two locators: 0 for the
// same big square, 1 for the eight around it, and so on (the larger of the steps east-west and
// north-south, east-west counted the short way round the earth); nothing when either is no
// 6-character locator.
[[nodiscard]] std::optional<std::uint32_t> big_square_ring(std::string_view a, std::string_view b);

// The points of a QSO between two locators by `rule`; nothing when either is no locator. The
// squares rule gives the ring plus 1: 1 point in one's own big square, 2 in the ring around it.
[[nodiscard]] std::optional<std::uint32_t> qso_points(PointsRule rule, std::string_view from,
                                                      std::string_view to);
