/*
 * Takes blocks in whole huge pages: on Linux aligned and advised for huge pages, elsewhere from
 * plain malloc; both go back through free.
 */
#include "scan/huge_pages.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

void* take_huge_pages(std::size_t bytes) {
    // For example, 3 MiB becomes 4 MiB; aligned_alloc needs a size that is a multiple of the
    // alignment.
    const std::size_t rounded = (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
#if defined(__linux__)
    if (void* block = std::aligned_alloc(kHugePageBytes, rounded)) {
        (void)madvise(block, rounded, MADV_HUGEPAGE);
        return block;
    }
#else
    if (void* block = std::malloc(rounded)) {
        return block;
    }
#endif
    throw std::bad_alloc();
}

void give_back_huge_pages(void* block) noexcept {
    std::free(block);
}
