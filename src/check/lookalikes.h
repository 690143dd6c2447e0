#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "logformat/call_sign.h"

// Calls found by a call one edit from them (one character changed, added or dropped, or two
// neighbours swapped): two such calls share a text that is one of them with at most one
// character dropped. Each call added is kept under each of those texts, hashed.
class CallLookalikes {
public:
    // Adds call number `number`, whose text is `call`. Numbers are the caller's.
    void add(std::string_view call, std::uint32_t number);
    // Sorts what was added; call once before near().
    void finish();

    // Calls on_near(number) once for each number added whose call is one edit from `call`;
    // text_of(number) gives a number's call back.
    template <typename TextOf, typename OnNear>
    void near(std::string_view call, TextOf&& text_of, OnNear&& on_near) const {
        std::vector<std::uint32_t> found;
        for (std::size_t dropped = 0; dropped <= call.size(); ++dropped) {
            const std::uint64_t key = hash_without(call, dropped);
            for (auto at = std::lower_bound(keys_.begin(), keys_.end(), Key{key, 0});
                 at != keys_.end() && at->first == key; ++at) {
                const std::uint32_t number = at->second;
                if (std::find(found.begin(), found.end(), number) != found.end() ||
                    !one_edit_apart(call, text_of(number))) {
                    continue;
                }
                found.push_back(number);
                on_near(number);
            }
        }
    }

private:
    using Key = std::pair<std::uint64_t, std::uint32_t>;

    // The hash of `call` less its character at `dropped`; of all of it when `dropped` is its size.
    [[nodiscard]] static std::uint64_t hash_without(std::string_view call, std::size_t dropped);

    std::vector<Key> keys_;  // sorted once finished
};
