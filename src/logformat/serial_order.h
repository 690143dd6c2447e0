#pragma once

#include <cstdint>
#include <vector>

// A record's number and its place in its log.
struct NumberedPlace {
    std::uint64_t number = 0;
    std::uint32_t place = 0;
};

// Puts `items` in the order of their numbers, items of one number in the order given. A log's
// serials lie close together, from 1 to a little over the number of its QSOs: such numbers are
// counted into their places, which costs far less than comparing them; others are sorted.
void order_by_number(std::vector<NumberedPlace>& items);
