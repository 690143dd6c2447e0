#include "logformat/serial_order.h"

#include <algorithm>
#include <numeric>

namespace {

// Numbers spread over at most this many times as many values as there are items, plus a few, are
// counted into place.
constexpr std::uint64_t kSpreadPerItem = 4;
constexpr std::uint64_t kSpreadAtLeast = 4096;

}  // namespace

void order_by_number(std::vector<NumberedPlace>& items) {
    if (items.size() < 2) {
        return;
    }
    const auto [low, high] = std::minmax_element(
        items.begin(), items.end(),
        [](const NumberedPlace& a, const NumberedPlace& b) { return a.number < b.number; });
    const std::uint64_t lowest = low->number;
    const std::uint64_t spread = high->number - lowest;
    if (spread > kSpreadPerItem * items.size() + kSpreadAtLeast) {
        std::stable_sort(
            items.begin(), items.end(),
            [](const NumberedPlace& a, const NumberedPlace& b) { return a.number < b.number; });
        return;
    }
    // Where the first item of each number goes: the count of the items of every lower number.
    std::vector<std::uint32_t> next(spread + 2, 0);
    for (const NumberedPlace& item : items) {
        ++next[item.number - lowest + 1];
    }
    std::partial_sum(next.begin(), next.end(), next.begin());
    std::vector<NumberedPlace> ordered(items.size());
    for (const NumberedPlace& item : items) {
        ordered[next[item.number - lowest]++] = item;
    }
    items = std::move(ordered);
}
