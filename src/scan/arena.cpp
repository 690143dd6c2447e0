/*
 * Hands out aligned bytes from the last huge-page block, opening a new block at least a huge page
 * long when a request does not fit.
 */
#include "scan/arena.h"

#include <algorithm>

#include "scan/huge_pages.h"

void Arena::FreeBlock::operator()(char* block) const {
    give_back_huge_pages(block);
}

void* Arena::take(std::size_t size, std::size_t alignment) {
    // Rounds up: used 10 with alignment 8 gives 16.
    std::size_t start = (used_ + alignment - 1) / alignment * alignment;
    if (blocks_.empty() || start > capacity_ || capacity_ - start < size) {
        capacity_ = std::max(kHugePageBytes, size);
        blocks_.emplace_back(static_cast<char*>(take_huge_pages(capacity_)));
        start = 0;
    }
    used_ = start + size;
    return blocks_.back().get() + start;
}
