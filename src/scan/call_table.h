#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A table from short texts (calls, band values) to values, for the lines of a whole contest: one
// look-up per record line, so it hashes a few bytes cheaply and probes one array, where a
// node-based map would divide and follow pointers. Never shrinks; grows at half full.
template <typename Value>
class CallTable {
public:
    // The value filed under `key`, or null.
    [[nodiscard]] Value* find(std::string_view key) {
        if (slots_.empty()) {
            return nullptr;
        }
        for (std::size_t i = hash(key) & mask(); slots_[i].used; i = (i + 1) & mask()) {
            if (same(slots_[i].key, key)) {
                return &slots_[i].value;
            }
        }
        return nullptr;
    }
    [[nodiscard]] const Value* find(std::string_view key) const {
        return const_cast<CallTable*>(this)->find(key);
    }

    // The value filed under `key`, made with Value{} when there is none.
    Value& operator[](std::string_view key) {
        if (Value* found = find(key)) {
            return *found;
        }
        if (2 * (size_ + 1) > slots_.size()) {
            grow();
        }
        std::size_t i = hash(key) & mask();
        while (slots_[i].used) {
            i = (i + 1) & mask();
        }
        slots_[i] = {.used = true, .key = std::string(key), .value = Value{}};
        ++size_;
        return slots_[i].value;
    }

    // Calls on_entry(key, value) for each entry, in no particular order.
    template <typename OnEntry>
    void for_each(OnEntry&& on_entry) {
        for (Slot& slot : slots_) {
            if (slot.used) {
                on_entry(std::string_view(slot.key), slot.value);
            }
        }
    }

private:
    struct Slot {
        bool used = false;
        std::string key;
        Value value{};
    };

    // Eight bytes at a time, each word mixed in by a multiply, so that the low bits the table
    // uses depend on every byte: a call is hashed in one or two steps.
    static std::size_t hash(std::string_view key) {
        constexpr std::uint64_t kMix = 0xbf58476d1ce4e5b9ULL;
        std::uint64_t h = 0xcbf29ce484222325ULL ^ key.size();
        std::size_t pos = 0;
        for (; pos + sizeof(std::uint64_t) <= key.size(); pos += sizeof(std::uint64_t)) {
            std::uint64_t word = 0;
            std::memcpy(&word, key.data() + pos, sizeof word);
            h = (h ^ word) * kMix;
            h ^= h >> 31;
        }
        if (pos < key.size()) {
            std::uint64_t word = 0;
            std::memcpy(&word, key.data() + pos, key.size() - pos);
            h = (h ^ word) * kMix;
        }
        return static_cast<std::size_t>((h ^ (h >> 29)) * kMix >> 16);
    }

    [[nodiscard]] std::size_t mask() const { return slots_.size() - 1; }

    // Calls are a few bytes long: a loop compares them sooner than a library call would.
    static bool same(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) {
            return false;
        }
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i] != b[i]) {
                return false;
            }
        }
        return true;
    }

    void grow() {
        std::vector<Slot> old =
            std::exchange(slots_, std::vector<Slot>(std::max<std::size_t>(64, 2 * slots_.size())));
        for (Slot& slot : old) {
            if (!slot.used) {
                continue;
            }
            std::size_t i = hash(slot.key) & mask();
            while (slots_[i].used) {
                i = (i + 1) & mask();
            }
            slots_[i] = std::move(slot);
        }
    }

    std::vector<Slot> slots_;
    std::size_t size_ = 0;
};
