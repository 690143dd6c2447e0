#include "scan/call_index.h"

#include <algorithm>

#include "scan/call_fields.h"

namespace {

constexpr std::size_t kPortableLength = 2;   // "/P"
constexpr std::size_t kLongestIndexed = 63;  // lengths_ holds 64 bits

}  // namespace

CallIndex::CallIndex(std::span<const MissingCall> calls) {
    for (const MissingCall& call : calls) {
        const auto index = static_cast<std::uint32_t>(bases_.size());
        bases_.push_back(call.base);
        const std::string& base = bases_.back();
        if (base.empty()) {
            continue;
        }
        by_base_[base].push_back(index);
        const auto first = static_cast<unsigned char>(base.front());
        for (const std::size_t length : {base.size(), base.size() + kPortableLength}) {
            lengths_[first] |= std::uint64_t{1} << std::min(length, kLongestIndexed);
        }
        if (!seeks_near_misses(base)) {
            continue;
        }
        by_variant_[base].push_back(index);
        near_leading_[static_cast<unsigned char>(base[0])] = true;
        near_leading_[static_cast<unsigned char>(base[1])] = true;
        for (const std::size_t length : {base.size() - 1, base.size(), base.size() + 1}) {
            near_lengths_ |= std::uint64_t{1} << std::min(length, kLongestIndexed);
        }
        for (std::size_t i = 0; i < base.size(); ++i) {
            std::string variant = base;
            variant.erase(i, 1);
            auto& filed = by_variant_[variant];
            if (filed.empty() || filed.back() != index) {
                filed.push_back(index);
            }
        }
    }
}

std::string_view CallIndex::named_in(std::string_view upper_line,
                                     std::vector<std::uint32_t>& named) const {
    constexpr std::size_t kWorkedCallIndex = 2;
    const std::size_t before = named.size();
    std::string_view worked;
    std::size_t start = std::string_view::npos;  // of the field before the separator
    std::size_t index = 0;
    for_each_separator(upper_line, [&](std::size_t separator) {
        const std::size_t length = separator - start;
        // Most fields are ruled out by their first byte and length before they are looked up.
        if (start != std::string_view::npos && length > 0 &&
            ((lengths_[static_cast<unsigned char>(upper_line[start])] >>
              std::min(length, kLongestIndexed)) &
             1) != 0) {
            const std::string_view field = upper_line.substr(start, length);
            add_named(field, named);
            if (const std::string_view plain = plain_call(field); plain.size() < field.size()) {
                add_named(plain, named);
            }
        }
        if (index == kWorkedCallIndex) {
            worked = upper_line.substr(start, length);
        }
        start = separator + 1;
        ++index;
        return true;
    });
    if (named.size() > before + 1) {
        std::sort(named.begin() + static_cast<std::ptrdiff_t>(before), named.end());
        named.erase(std::unique(named.begin() + static_cast<std::ptrdiff_t>(before), named.end()),
                    named.end());
    }
    return worked;
}

void CallIndex::add_named(std::string_view call, std::vector<std::uint32_t>& named) const {
    if (const auto* found = by_base_.find(call)) {
        named.insert(named.end(), found->begin(), found->end());
    }
}

bool CallIndex::may_be_near(std::string_view plain) const {
    const std::size_t length = std::min(plain.size(), kLongestIndexed);
    return plain.size() >= 2 && ((near_lengths_ >> length) & 1) != 0 &&
           (near_leading_[static_cast<unsigned char>(plain[0])] ||
            near_leading_[static_cast<unsigned char>(plain[1])]);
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

std::span<const std::uint32_t> NearCallMemo::near_to(std::string_view plain) {
    if (!index_.may_be_near(plain)) {
        return {};
    }
    std::uint32_t& known = known_[plain];
    if (known == 0) {
        near_.push_back(index_.near_to(plain));
        known = static_cast<std::uint32_t>(near_.size());
    }
    return near_[known - 1];
}
