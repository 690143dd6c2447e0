#pragma once

#include <cstddef>
#include <memory>
#include <vector>

// An arena: memory handed out in blocks of huge pages that never move and are let go all at once,
// so that what was kept stays where it is while more is kept.
class Arena {
public:
    // `size` bytes aligned to `alignment` (at most 64).
    [[nodiscard]] void* take(std::size_t size, std::size_t alignment);

private:
    struct FreeBlock {
        void operator()(char* block) const;
    };

    std::vector<std::unique_ptr<char[], FreeBlock>> blocks_;
    std::size_t used_ = 0;      // in the last block
    std::size_t capacity_ = 0;  // of the last block
};
