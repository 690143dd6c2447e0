/*
 * Sorts numbered places by number; stable_sort keeps equal numbers in given order.
 */
#include "logformat/serial_order.h"

#include <algorithm>

void order_by_number(std::vector<NumberedPlace>& items) {
    std::stable_sort(
        items.begin(), items.end(),
        [](const NumberedPlace& a, const NumberedPlace& b) { return a.number < b.number; });
}
