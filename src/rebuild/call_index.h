#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "rebuild/missing_call.h"

// Hashes std::string keys and std::string_view look-ups alike, so a look-up copies nothing.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
        return std::hash<std::string_view>{}(text);
    }
};

// Many calls looked up at once in record lines that are read whole, for a scan of a whole
// contest's missing stations in one reading: the same rules as for one call (call_fields.h).
class CallIndex {
public:
    explicit CallIndex(std::span<const MissingCall> calls);

    // Appends to `named` the index of each call that the upper-cased line names as a field, once.
    void named_in(std::string_view upper_line, std::vector<std::uint32_t>& named) const;

    // The indexes of the calls of three or more characters that `plain` is one edit from.
    [[nodiscard]] std::vector<std::uint32_t> near_to(std::string_view plain) const;

private:
    using TextMap =
        std::unordered_map<std::string, std::vector<std::uint32_t>, TextHash, std::equal_to<>>;

    std::vector<std::string> bases_;
    TextMap by_base_;
    // Bit n of lengths_[c] is set when some call, or its "/P" form, is n bytes long and starts
    // with byte c: most fields are ruled out by it without hashing.
    std::array<std::uint64_t, 256> lengths_{};
    // Each call filed under itself and under itself less each one character: two calls one edit
    // apart always share one such form.
    TextMap by_variant_;
};

// The near misses of one worker's share of the files, remembered by worked call: each distinct
// call in a contest is looked up once.
class NearCallMemo {
public:
    explicit NearCallMemo(const CallIndex& index) : index_(index) {}

    [[nodiscard]] const std::vector<std::uint32_t>& near_to(std::string_view plain);

private:
    const CallIndex& index_;
    std::unordered_map<std::string, std::vector<std::uint32_t>, TextHash, std::equal_to<>> known_;
};
