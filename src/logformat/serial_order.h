#pragma once

#include <cstdint>
#include <vector>

// A record's number and its place in its log.
struct NumberedPlace {
    std::uint64_t number = 0;
    std::uint32_t place = 0;
};

// Puts `items` in the order of their numbers, items of one number in the order given.
void order_by_number(std::vector<NumberedPlace>& items);
