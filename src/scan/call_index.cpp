/*
 * Indexes the bases of the calls sought so that a record line's fields can be tested cheaply for
 * naming one, and a worked-call field for being one edit from one. The constructor files each base
 * under its own text and, for bases that seek near misses, under each one-character deletion, and
 * sets filters on first byte and length. named_in runs the filters over a line's fields before an
 * upper-cased lookup. WorkedCallMemo caches, for each distinct worked-call field, the bases it
 * names and those it is near.
 */
#include "scan/call_index.h"

#include <algorithm>

#include "logformat/qso_record.h"
#include "logformat/text.h"
#include "scan/call_fields.h"

namespace {

constexpr std::size_t kPortableLength = 2;   // "/P"
// Longer lengths share bit 63, so the filter passes them rather than ruling them out.
constexpr std::size_t kLongestIndexed = 63;  // lengths_ holds 64 bits

}  // namespace

CallIndex::CallIndex(std::span<const MissingCall> calls,
                     std::span<const std::string> stations_with_logs)
    : stations_with_logs_(stations_with_logs) {
    for (const MissingCall& call : calls) {
        // Indices are positions in bases_, taken even for an empty base, so they match the
        // positions in `calls`.
        const auto index = static_cast<std::uint32_t>(bases_.size());
        bases_.push_back(call.base);
        const std::string& base = bases_.back();
        if (base.empty()) {
            continue;
        }
        by_base_[base].push_back(index);
        // Both cases of the first byte are marked because fields are filtered before they are
        // upper-cased.
        for (const char first : {base.front(), ascii_lower(base.front())}) {
            for (const std::size_t length : {base.size(), base.size() + kPortableLength}) {
                lengths_[static_cast<unsigned char>(first)] |= std::uint64_t{1}
                                                               << std::min(length, kLongestIndexed);
            }
        }
        if (!seeks_near_misses(base)) {
            continue;
        }
        by_variant_[base].push_back(index);
        // A field one edit from the base has base[0] or base[1] as its own first or second
        // character: deleting base[0] puts base[1] first, and inserting before it puts base[0]
        // second.
        near_leading_[static_cast<unsigned char>(base[0])] = true;
        near_leading_[static_cast<unsigned char>(base[1])] = true;
        for (const std::size_t length : {base.size() - 1, base.size(), base.size() + 1}) {
            near_lengths_ |= std::uint64_t{1} << std::min(length, kLongestIndexed);
        }
        for (std::size_t i = 0; i < base.size(); ++i) {
            std::string variant = base;
            variant.erase(i, 1);
            auto& filed = by_variant_[variant];
            // A repeated letter gives the same variant twice, as OK1AA does for either A; the
            // check files the index once.
            if (filed.empty() || filed.back() != index) {
                filed.push_back(index);
            }
        }
    }
}

std::string_view CallIndex::named_in(std::string_view line, std::vector<std::uint32_t>& named,
                                     std::string& upper) const {
    std::string_view worked;
    std::size_t start = std::string_view::npos;  // of the field before the separator
    std::size_t index = 0;
    for_each_separator(line, [&](std::size_t separator) {
        const std::size_t length = separator - start;
        // The worked-call field is returned for the memo rather than looked up here.
        if (index == qso_field::kCall) {
            worked = line.substr(start, length);
        }
        // Most fields are ruled out by their first byte and length before they are looked up.
        else if (start != std::string_view::npos && length > 0 &&
                 ((lengths_[static_cast<unsigned char>(line[start])] >>
                   std::min(length, kLongestIndexed)) &
                  1) != 0) {
            upper.assign(line.substr(start, length));
            ascii_upper_in_place(upper);
            add_named(upper, named);
        }
        start = separator + 1;
        ++index;
        return true;
    });
    return worked;
}

void CallIndex::add_named(std::string_view field, std::vector<std::uint32_t>& named) const {
    add_base(field, named);
    if (const std::string_view plain = plain_call(field); plain.size() < field.size()) {
        add_base(plain, named);
    }
}

void CallIndex::add_base(std::string_view call, std::vector<std::uint32_t>& named) const {
    if (const auto* found = by_base_.find(call)) {
        named.insert(named.end(), found->begin(), found->end());
    }
}

bool CallIndex::may_be_near(std::string_view plain) const {
    const std::size_t length = std::min(plain.size(), kLongestIndexed);
    return plain.size() >= 2 && ((near_lengths_ >> length) & 1) != 0 &&
           (near_leading_[static_cast<unsigned char>(plain[0])] ||
            near_leading_[static_cast<unsigned char>(plain[1])]) &&
           !std::binary_search(stations_with_logs_.begin(), stations_with_logs_.end(), plain);
}

std::vector<std::uint32_t> CallIndex::near_to(std::string_view plain) const {
    std::vector<std::uint32_t> near;
    const auto consider = [&](std::string_view form) {
        const auto* found = by_variant_.find(form);
        if (found == nullptr) {
            return;
        }
        for (const std::uint32_t index : *found) {
            if (one_edit_apart(plain, bases_[index])) {
                near.push_back(index);
            }
        }
    };
    // Two strings one edit apart share a form among themselves and their one-character deletions,
    // but so do some two edits apart: ABC and BCD both give BC, so one_edit_apart confirms each.
    consider(plain);
    std::string variant;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        variant.assign(plain).erase(i, 1);
        consider(variant);
    }
    // A base reached through several forms is listed once.
    std::sort(near.begin(), near.end());
    near.erase(std::unique(near.begin(), near.end()), near.end());
    return near;
}

const WorkedCallMemo::Calls& WorkedCallMemo::of(std::string_view worked_field) {
    std::uint32_t& known = known_[worked_field];
    // Zero marks a field not seen before; a stored value is one more than its slot in calls_.
    if (known == 0) {
        upper_.assign(worked_field);
        ascii_upper_in_place(upper_);
        Calls calls;
        index_.add_named(upper_, calls.named);
        if (const std::string_view plain = plain_call(upper_); index_.may_be_near(plain)) {
            calls.near = index_.near_to(plain);
        }
        // Most fields name no call sought and are near none: they share the first entry, which
        // stays in the cache.
        known = 1;
        if (!calls.named.empty() || !calls.near.empty()) {
            calls_.push_back(std::move(calls));
            known = static_cast<std::uint32_t>(calls_.size());
        }
    }
    return calls_[known - 1];
}
