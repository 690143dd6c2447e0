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
    // `stations_with_logs`, sorted, are calls known to have handed in a log: a field that names
    // one is a station of its own, never a near miss of a call sought.
    explicit CallIndex(std::span<const MissingCall> calls,
                       std::span<const std::string> stations_with_logs = {});

    // Appends to `named` the index of each call that a field of the line, as written, other than
    // its worked-call field names, letters in either case, and returns the worked-call field
    // (worked_call_field) as written, found on the way. Indexes may repeat. `upper` is scratch
    // for a field upper-cased.
    std::string_view named_in(std::string_view line, std::vector<std::uint32_t>& named,
                              std::string& upper) const;

    // Appends to `named` the index of each call that `field` names.
    void add_named(std::string_view field, std::vector<std::uint32_t>& named) const;

    // False when `plain` cannot be one edit from any call of three or more characters, or names a
    // station with a log: its length or its first two characters rule most out without a look-up.
    [[nodiscard]] bool may_be_near(std::string_view plain) const;

    // The indexes of the calls of three or more characters that `plain` is one edit from.
    [[nodiscard]] std::vector<std::uint32_t> near_to(std::string_view plain) const;

private:
    void add_base(std::string_view call, std::vector<std::uint32_t>& named) const;

    std::vector<std::string> bases_;
    std::span<const std::string> stations_with_logs_;
    CallTable<std::vector<std::uint32_t>> by_base_;
    // Bit n of lengths_[c] is set when some call, or its "/P" form, is n bytes long and starts
    // with byte c in either case: most fields are ruled out by it without hashing.
    std::array<std::uint64_t, 256> lengths_{};
    // Each call filed under itself and under itself less each one character: two calls one edit
    // apart always share one such form.
    CallTable<std::vector<std::uint32_t>> by_variant_;
    // A field one edit from a call has that call's first or second character in its first two
    // places, and a length one off at most.
    std::array<bool, 256> near_leading_{};
    std::uint64_t near_lengths_ = 0;
};

// What one worker has learnt of each worked-call field it met: the calls it names and the calls it
// is one edit from, so that each distinct field in a contest is looked up once.
class WorkedCallMemo {
public:
    explicit WorkedCallMemo(const CallIndex& index) : index_(index), calls_(1) {}

    struct Calls {
        std::vector<std::uint32_t> named;
        std::vector<std::uint32_t> near;
    };

    // The calls of a worked-call field as written.
    [[nodiscard]] const Calls& of(std::string_view worked_field);

private:
    const CallIndex& index_;
    std::string upper_;               // the field upper-cased, reused
    CallTable<std::uint32_t> known_;  // 1 + the place of the field's calls in calls_
    std::vector<Calls> calls_;        // the first: no call
};
