/*
 * Checks order_by_number against std::stable_sort on random lists of NumberedPlace. It compares
 * only the order of places, so both the order of numbers and the order among equal numbers must
 * match.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "logformat/serial_order.h"

namespace {

// Lists each item's place in its current order, the order the two sortings are compared by.
std::vector<std::uint32_t> places_of(const std::vector<NumberedPlace>& items) {
    std::vector<std::uint32_t> places;
    for (const NumberedPlace& item : items) {
        places.push_back(item.place);
    }
    return places;
}

}  // namespace

// Numbers come out in order and equal numbers in the order given, however widely they spread.
TEST(OrderByNumber, OrdersAsAStableSortWouldWhateverTheSpread) {
    // A fixed seed gives the same numbers on every run, so a failure can be repeated.
    std::mt19937_64 random(7);
    struct Case {
        const char* name;
        std::uint64_t lowest;
        std::uint64_t spread;  // numbers drawn from lowest to lowest + spread
        std::size_t count;
    };
    const Case cases[] = {
        {.name = "none", .lowest = 1, .spread = 10, .count = 0},
        {.name = "one", .lowest = 1, .spread = 10, .count = 1},
        {.name = "a log's serials, some repeated", .lowest = 1, .spread = 1000, .count = 1000},
        {.name = "serials far from 1", .lowest = 1'000'000'000'000, .spread = 50, .count = 300},
        {.name = "all one number", .lowest = 5, .spread = 0, .count = 100},
        {.name = "spread too wide to count", .lowest = 0, .spread = UINT64_MAX, .count = 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The distribution includes both ends, so a spread of 0 gives one number only and
        // UINT64_MAX covers the whole 64-bit range.
        std::uniform_int_distribution<std::uint64_t> offset(0, c.spread);
        std::vector<NumberedPlace> items;
        for (std::uint32_t place = 0; place < c.count; ++place) {
            // Places follow input order, so a stable ordering keeps equal numbers' places rising.
            items.push_back({.number = c.lowest + offset(random), .place = place});
        }
        std::vector<NumberedPlace> sorted = items;
        std::stable_sort(
            sorted.begin(), sorted.end(),
            [](const NumberedPlace& a, const NumberedPlace& b) { return a.number < b.number; });
        order_by_number(items);
        EXPECT_EQ(places_of(items), places_of(sorted));
    }
}
