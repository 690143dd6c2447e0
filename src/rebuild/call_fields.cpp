/*
 * Field tests on record lines: stripping "/P", checking whether some field equals a base call or
 * its "/P" form, taking the third field, and the one-edit test for near misses. names_call
 * compares bytes exactly, so it expects a line that is already upper-cased.
 */
#include "rebuild/call_fields.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr std::string_view kPortableSuffix = "/P";
constexpr std::size_t kWorkedCallIndex = 2;

}  // namespace

std::string_view plain_call(std::string_view field) {
    return field.ends_with(kPortableSuffix) ? field.substr(0, field.size() - kPortableSuffix.size())
                                            : field;
}

bool names_call(std::string_view upper_line, std::string_view base) {
    // An empty base could equal an empty field, so it names nothing.
    if (base.empty()) {
        return false;
    }
    bool named = false;
    for_each_inner_field(upper_line, [&](std::string_view field) {
        // The size test makes the match exact: for base "G4ABC" the field "G4ABC/P" matches,
        // "G4ABCX/P" does not.
        named = named || field == base ||
                (field.size() == base.size() + kPortableSuffix.size() && field.starts_with(base) &&
                 field.ends_with(kPortableSuffix));
    });
    return named;
}

std::string_view worked_call_field(std::string_view line) {
    std::size_t start = 0;
    // Skips two separators to reach field 2: "D;T;G4ABC;SSB" gives "G4ABC"; fewer than three
    // separators give an empty view.
    for (std::size_t separators = 0; separators < kWorkedCallIndex; ++separators) {
        start = line.find(';', start);
        if (start == std::string_view::npos) {
            return {};
        }
        ++start;
    }
    const auto end = line.find(';', start);
    return end == std::string_view::npos ? std::string_view() : line.substr(start, end - start);
}

bool one_edit_apart(std::string_view a, std::string_view b) {
    if (a.size() > b.size()) {
        std::swap(a, b);
    }
    if (b.size() - a.size() > 1 || a == b) {
        return false;
    }
    // The shorter string comes first, and the first mismatch decides whether an added, changed or
    // swapped character is checked.
    const auto [a_rest, b_rest] = std::mismatch(a.begin(), a.end(), b.begin());
    const auto at = static_cast<std::size_t>(a_rest - a.begin());
    if (a.size() < b.size()) {
        return a.substr(at) == b.substr(at + 1);  // one added
    }
    if (a.substr(at + 1) == b.substr(at + 1)) {
        return true;  // one changed
    }
    return at + 1 < a.size() && a[at] == b[at + 1] && a[at + 1] == b[at] &&
           a.substr(at + 2) == b.substr(at + 2);  // two swapped
}
