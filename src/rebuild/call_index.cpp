/*
 * Indexes many missing calls so that one pass over a record line finds every call it names, and a
 * worked call finds the calls it is one edit from. The constructor fills bases_, by_base_, a
 * length bitmask per first byte and a map of one-deletion variants; named_in and near_to only read
 * them. NearCallMemo caches near_to results per distinct plain call. Returned indexes are
 * positions in the span given to the constructor.
 */
#include "rebuild/call_index.h"

#include <algorithm>

#include "rebuild/call_fields.h"

namespace {

constexpr std::size_t kPortableLength = 2;   // "/P"
// Lengths of 63 and above all share bit 63, so the mask may let a long field through but never
// wrongly rejects one.
constexpr std::size_t kLongestIndexed = 63;  // lengths_ holds 64 bits

}  // namespace

CallIndex::CallIndex(std::span<const MissingCall> calls) {
    for (const MissingCall& call : calls) {
        // The index is taken before push_back, and empty bases are stored too, so every index
        // stays equal to the call's place in `calls`.
        const auto index = static_cast<std::uint32_t>(bases_.size());
        bases_.push_back(call.base);
        const std::string& base = bases_.back();
        if (base.empty()) {
            continue;
        }
        by_base_[base].push_back(index);
        const auto first = static_cast<unsigned char>(base.front());
        // Both lengths are marked because a field may carry "/P": "G4ABC" sets bits 5 and 7 under
        // 'G'.
        for (const std::size_t length : {base.size(), base.size() + kPortableLength}) {
            lengths_[first] |= std::uint64_t{1} << std::min(length, kLongestIndexed);
        }
        // Calls shorter than kShortestNearCall get no variants, so near_to never returns them.
        if (base.size() < kShortestNearCall) {
            continue;
        }
        by_variant_[base].push_back(index);
        for (std::size_t i = 0; i < base.size(); ++i) {
            std::string variant = base;
            variant.erase(i, 1);
            auto& filed = by_variant_[variant];
            // A doubled letter gives one variant twice ("AA1" less either 'A' is "A1"); indexes
            // only grow, so checking back() files this call once.
            if (filed.empty() || filed.back() != index) {
                filed.push_back(index);
            }
        }
    }
}

void CallIndex::named_in(std::string_view upper_line, std::vector<std::uint32_t>& named) const {
    const std::size_t before = named.size();
    for_each_inner_field(upper_line, [&](std::string_view field) {
        if (field.empty()) {
            return;
        }
        const auto first = static_cast<unsigned char>(field.front());
        const std::size_t length = std::min(field.size(), kLongestIndexed);
        // Clear bit: no call or "/P" form starts with this byte at this length, so the field is
        // skipped without hashing.
        if (((lengths_[first] >> length) & 1) == 0) {
            return;
        }
        // The field names a call as it stands, or with "/P" after it.
        const auto add = [&](std::string_view call) {
            const auto found = by_base_.find(call);
            if (found != by_base_.end()) {
                named.insert(named.end(), found->second.begin(), found->second.end());
            }
        };
        add(field);
        // A field ending in "/P" is also looked up without it, so "G4ABC/P" finds base "G4ABC".
        if (const std::string_view plain = plain_call(field); plain.size() < field.size()) {
            add(plain);
        }
    });
    // Only the appended tail is sorted and deduplicated, so what the caller already held stays as
    // it was and a call named by several fields appears once.
    std::sort(named.begin() + static_cast<std::ptrdiff_t>(before), named.end());
    named.erase(std::unique(named.begin() + static_cast<std::ptrdiff_t>(before), named.end()),
                named.end());
}

std::vector<std::uint32_t> CallIndex::near_to(std::string_view plain) const {
    std::vector<std::uint32_t> near;
    const auto consider = [&](std::string_view form) {
        const auto found = by_variant_.find(form);
        if (found == by_variant_.end()) {
            return;
        }
        for (const std::uint32_t index : found->second) {
            if (one_edit_apart(plain, bases_[index])) {
                near.push_back(index);
            }
        }
    };
    // Plain itself and each one-deletion form are looked up, and one_edit_apart then confirms each
    // candidate: "G4BAC" less 'B' and "G4ABC" less 'B' both give "G4AC".
    consider(plain);
    std::string variant;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        variant.assign(plain).erase(i, 1);
        consider(variant);
    }
    std::sort(near.begin(), near.end());
    near.erase(std::unique(near.begin(), near.end()), near.end());
    return near;
}

const std::vector<std::uint32_t>& NearCallMemo::near_to(std::string_view plain) {
    const auto known = known_.find(plain);
    if (known != known_.end()) {
        return known->second;
    }
    // The returned reference stays valid across later inserts, because unordered_map never moves
    // its elements on rehash.
    return known_.emplace(std::string(plain), index_.near_to(plain)).first->second;
}
