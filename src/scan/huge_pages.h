#pragma once

#include <cstddef>
#include <new>

// Memory for the large lists and tables that a reading of a whole contest fills, taken in huge
// pages where the system gives them: filling it then costs one page fault per 2 MiB instead of
// one per 4 KiB, and on a virtual machine a page fault costs as much as reading a few pages. The
// batch and the check each take a tenth or more longer without them
// (bench/results/2026-12-18-fast-paths.md).

inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

// `bytes` rounded up to whole huge pages, aligned to one; never null (throws std::bad_alloc).
[[nodiscard]] void* take_huge_pages(std::size_t bytes);
void give_back_huge_pages(void* block) noexcept;

// An allocator for containers that grow large: a block of 1 MiB or more comes in huge pages,
// a smaller one from the usual heap.
template <typename T>
struct LargeAllocator {
    using value_type = T;

    LargeAllocator() = default;
    template <typename U>
    explicit LargeAllocator(const LargeAllocator<U>& /*other*/) noexcept {}

    [[nodiscard]] T* allocate(std::size_t count) {
        const std::size_t bytes = count * sizeof(T);
        return static_cast<T*>(bytes >= kSmallestHuge ? take_huge_pages(bytes)
                                                      : ::operator new(bytes));
    }
    void deallocate(T* block, std::size_t count) noexcept {
        if (count * sizeof(T) >= kSmallestHuge) {
            give_back_huge_pages(block);
        } else {
            ::operator delete(block);
        }
    }

    friend bool operator==(const LargeAllocator& /*a*/, const LargeAllocator& /*b*/) {
        return true;
    }

private:
    static constexpr std::size_t kSmallestHuge = std::size_t{1} << 20;
};
