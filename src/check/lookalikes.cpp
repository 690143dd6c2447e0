/*
 * Keys each added call under a hash of every text left after dropping at most one of its
 * characters. It then sorts and dedupes the keys, so near() can binary-search them for candidates
 * that one_edit_apart confirms.
 */
#include "check/lookalikes.h"

std::uint64_t CallLookalikes::hash_without(std::string_view call, std::size_t dropped) {
    // FNV-1a, with the length mixed in so that no text collides with its own prefix.
    constexpr std::uint64_t kBasis = 14695981039346656037ULL;
    constexpr std::uint64_t kPrime = 1099511628211ULL;
    std::uint64_t hash = kBasis;
    for (std::size_t i = 0; i < call.size(); ++i) {
        if (i != dropped) {
            hash = (hash ^ static_cast<unsigned char>(call[i])) * kPrime;
        }
    }
    return (hash ^ (dropped < call.size() ? call.size() - 1 : call.size())) * kPrime;
}

void CallLookalikes::add(std::string_view call, std::uint32_t number) {
    for (std::size_t dropped = 0; dropped <= call.size(); ++dropped) {
        keys_.emplace_back(hash_without(call, dropped), number);
    }
}

void CallLookalikes::finish() {
    std::sort(keys_.begin(), keys_.end());
    // Duplicates arise when dropping different characters leaves the same text, as with "AAB" less
    // its first or its second character.
    keys_.erase(std::unique(keys_.begin(), keys_.end()), keys_.end());
}
