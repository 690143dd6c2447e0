#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "scan/huge_pages.h"

namespace call_table_detail {

template <typename Word>
Word load(const char* bytes) {
    Word word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

}  // namespace call_table_detail

// The hash CallTable files a key by. Eight bytes at a time, each word mixed in by a multiply, so
// that the low bits the table uses depend on every byte: a key of four to eight bytes, as nearly
// every call is, is hashed in one step, from two four-byte loads that overlap. The last bytes are
// read with loads of a fixed size, overlapping the bytes before them: copying a few bytes into a
// word and reading it back makes the processor wait for the copy.
struct CallHash {
    std::uint64_t operator()(std::string_view key) const {
        using call_table_detail::load;
        constexpr std::uint64_t kMix = 0xbf58476d1ce4e5b9ULL;
        const char* const bytes = key.data();
        const std::size_t size = key.size();
        std::uint64_t h = 0xcbf29ce484222325ULL ^ size;
        const auto mix = [&h](std::uint64_t word) { h = (h ^ word) * kMix; };
        if (size > sizeof(std::uint64_t)) {
            std::size_t pos = 0;
            for (; pos + sizeof(std::uint64_t) < size; pos += sizeof(std::uint64_t)) {
                mix(load<std::uint64_t>(bytes + pos));
                h ^= h >> 31;
            }
            mix(load<std::uint64_t>(bytes + size - sizeof(std::uint64_t)));
        } else if (size >= sizeof(std::uint32_t)) {
            mix(load<std::uint32_t>(bytes) |
                std::uint64_t{load<std::uint32_t>(bytes + size - sizeof(std::uint32_t))} << 32);
        } else if (size > 0) {
            mix(std::uint64_t{static_cast<unsigned char>(bytes[0])} << 16 |
                std::uint64_t{static_cast<unsigned char>(bytes[size / 2])} << 8 |
                static_cast<unsigned char>(bytes[size - 1]));
        }
        return (h ^ (h >> 29)) * kMix >> 16;
    }
};

// A table from short texts (calls, band values) to values, for the lines of a whole contest: one
// look-up per record line, so it hashes a few bytes cheaply and probes one array of small slots,
// where a node-based map would divide and follow pointers. A slot holds the key's full hash and the
// key itself when it has at most eight bytes, as nearly every call has, so that a look-up reads
// one slot; a longer key stands in one text of all keys. A key is compared only when its hash
// matches. Never shrinks; grows at half full. Against std::unordered_map the batch is a fifth
// faster (bench/results/2026-12-18-fast-paths.md).
template <typename Value, typename Hash = CallHash>
class CallTable {
public:
    // The value filed under `key`, or null.
    [[nodiscard]] Value* find(std::string_view key) {
        return slots_.empty() ? nullptr : find_hashed(key, hash(key));
    }
    [[nodiscard]] const Value* find(std::string_view key) const {
        return const_cast<CallTable*>(this)->find(key);
    }

    // The value filed under `key`, made with Value{} when there is none.
    Value& operator[](std::string_view key) {
        const std::uint64_t hashed = hash(key);
        if (!slots_.empty()) {
            if (Value* found = find_hashed(key, hashed)) {
                return *found;
            }
        }
        if (2 * (size_ + 1) > slots_.size()) {
            grow();
        }
        std::size_t i = hashed & mask();
        while (slots_[i].hash != 0) {
            i = (i + 1) & mask();
        }
        Slot& slot = slots_[i];
        slot.hash = hashed;
        slot.key_size = key.size();
        if (key.size() <= kShortKey) {
            std::copy(key.begin(), key.end(), slot.key.bytes);
        } else {
            slot.key.start = keys_.size();
            keys_.append(key);
        }
        ++size_;
        return slots_[i].value;
    }

    // Calls on_entry(key, value) for each entry, in no particular order.
    template <typename OnEntry>
    void for_each(OnEntry&& on_entry) {
        for (Slot& slot : slots_) {
            if (slot.hash != 0) {
                on_entry(key_of(slot), slot.value);
            }
        }
    }

private:
    static constexpr std::size_t kShortKey = 8;
    // Set in the hash of every filled slot, so that an empty slot's 0 is no key's hash.
    static constexpr std::uint64_t kFilled = std::uint64_t{1} << 63;

    static std::uint64_t hash(std::string_view key) { return Hash{}(key) | kFilled; }

    struct Slot {
        std::uint64_t hash = 0;  // 0 for an empty slot
        union {
            char bytes[kShortKey];  // a short key
            std::size_t start;      // where a longer key stands in keys_
        } key{};
        std::size_t key_size = 0;
        Value value{};
    };

    [[nodiscard]] std::size_t mask() const { return slots_.size() - 1; }

    [[nodiscard]] std::string_view key_of(const Slot& slot) const {
        if (slot.key_size <= kShortKey) {
            return {slot.key.bytes, slot.key_size};
        }
        return std::string_view(keys_).substr(slot.key.start, slot.key_size);
    }

    // Whether a slot holds `key`. Calls are a few bytes long: a short key is compared four bytes at
    // a time (two loads overlapping cover four to eight bytes), a longer one by a loop, either
    // sooner than a library call would.
    bool holds(const Slot& slot, std::string_view key) const {
        using call_table_detail::load;
        const std::size_t size = key.size();
        if (slot.key_size != size) {
            return false;
        }
        if (size >= sizeof(std::uint32_t) && size <= kShortKey) {
            const char* const held = slot.key.bytes;
            const std::size_t last = size - sizeof(std::uint32_t);
            return load<std::uint32_t>(held) == load<std::uint32_t>(key.data()) &&
                   load<std::uint32_t>(held + last) == load<std::uint32_t>(key.data() + last);
        }
        return same(key_of(slot), key);
    }

    static bool same(std::string_view a, std::string_view b) {
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i] != b[i]) {
                return false;
            }
        }
        return true;
    }

    Value* find_hashed(std::string_view key, std::uint64_t hashed) {
        for (std::size_t i = hashed & mask(); slots_[i].hash != 0; i = (i + 1) & mask()) {
            if (slots_[i].hash == hashed && holds(slots_[i], key)) {
                return &slots_[i].value;
            }
        }
        return nullptr;
    }

    void grow() {
        decltype(slots_) old =
            std::exchange(slots_, decltype(slots_)(std::max<std::size_t>(64, 2 * slots_.size())));
        for (Slot& slot : old) {
            if (slot.hash == 0) {
                continue;
            }
            std::size_t i = slot.hash & mask();
            while (slots_[i].hash != 0) {
                i = (i + 1) & mask();
            }
            slots_[i] = std::move(slot);
        }
    }

    std::vector<Slot, LargeAllocator<Slot>> slots_;
    std::string keys_;  // every key, one after another
    std::size_t size_ = 0;
};
