#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "logformat/call_sign.h"
#include "scan/call_table.h"

// Many calls looked up at once in record lines that are read whole, for a scan of a whole
// contest's missing stations in one reading: the same rules as for one call (call_fields.h).
class CallIndex {
public:
    explicit CallIndex(std::span<const MissingCall> calls);

    // Appends to `named` the index of each call that the upper-cased line names as a field, once,
    // and returns the line's worked-call field (worked_call_field), found on the way.
    std::string_view named_in(std::string_view upper_line, std::vector<std::uint32_t>& named) const;

    // False when `plain` cannot be one edit from any call of three or more characters: its length
    // or its first two characters rule it out, without a look-up.
    [[nodiscard]] bool may_be_near(std::string_view plain) const;

    // The indexes of the calls of three or more characters that `plain` is one edit from.
    [[nodiscard]] std::vector<std::uint32_t> near_to(std::string_view plain) const;

private:
    void add_named(std::string_view call, std::vector<std::uint32_t>& named) const;

    std::vector<std::string> bases_;
    CallTable<std::vector<std::uint32_t>> by_base_;
    // Bit n of lengths_[c] is set when some call, or its "/P" form, is n bytes long and starts
    // with byte c: most fields are ruled out by it without hashing.
    std::array<std::uint64_t, 256> lengths_{};
    // Each call filed under itself and under itself less each one character: two calls one edit
    // apart always share one such form.
    CallTable<std::vector<std::uint32_t>> by_variant_;
    // A field one edit from a call has that call's first or second character in its first two
    // places, and a length one off at most.
    std::array<bool, 256> near_leading_{};
    std::uint64_t near_lengths_ = 0;
};

// The near misses of one worker's share of the files, remembered by worked call: each distinct
// call in a contest is looked up once. Aligned apart from other workers' memos.
class alignas(64) NearCallMemo {
public:
    explicit NearCallMemo(const CallIndex& index) : index_(index) {}

    [[nodiscard]] std::span<const std::uint32_t> near_to(std::string_view plain);

private:
    const CallIndex& index_;
    CallTable<std::uint32_t> known_;  // 1 + the place of the call's list in near_
    std::vector<std::vector<std::uint32_t>> near_;
};
