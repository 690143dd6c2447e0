/*
 * Turns an entered call sign into a plain base and its "/P" form, strips one final "/P" from a
 * field, and tests whether two calls differ by a single edit. normalize_missing_call trims and
 * upper-cases before it strips, so the base and the portable form always differ by exactly "/P".
 */
#include "logformat/call_sign.h"

#include <algorithm>

#include "logformat/text.h"

namespace {

constexpr std::string_view kPortableSuffix = "/P";

}  // namespace

MissingCall normalize_missing_call(std::string_view entered) {
    std::string base = ascii_upper(trim_blanks(entered));
    // The check runs after upper-casing, so "g4abc/p" also loses its suffix; only one is dropped,
    // so "G4ABC/P/P" keeps base "G4ABC/P".
    if (std::string_view(base).ends_with(kPortableSuffix)) {
        base.resize(base.size() - kPortableSuffix.size());
    }
    std::string portable = base + std::string(kPortableSuffix);
    return {.base = std::move(base), .portable = std::move(portable)};
}

std::string_view plain_call(std::string_view field) {
    return field.ends_with(kPortableSuffix) ? field.substr(0, field.size() - kPortableSuffix.size())
                                            : field;
}

bool one_edit_apart(std::string_view a, std::string_view b) {
    if (a.size() > b.size()) {
        std::swap(a, b);
    }
    if (b.size() - a.size() > 1 || a == b) {
        return false;
    }
    // After the swap `a` is never longer than `b`, so mismatch reads `b` within bounds; `at` is
    // the first differing position, or a.size() when `a` is a prefix of `b`.
    const auto [a_rest, b_rest] = std::mismatch(a.begin(), a.end(), b.begin());
    const auto at = static_cast<std::size_t>(a_rest - a.begin());
    if (a.size() < b.size()) {
        return a.substr(at) == b.substr(at + 1);  // one added
    }
    if (a.substr(at + 1) == b.substr(at + 1)) {
        return true;  // one changed
    }
    // Equal sizes with a change at `at` plus a neighbour swap: "G4ABC" and "G4BAC" differ first at
    // 2, a[2]==b[3], a[3]==b[2], and "C" follows in both.
    return at + 1 < a.size() && a[at] == b[at + 1] && a[at + 1] == b[at] &&
           a.substr(at + 2) == b.substr(at + 2);  // two swapped
}
