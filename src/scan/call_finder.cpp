#include "scan/call_finder.h"

#include <algorithm>

#include "logformat/text.h"
#include "scan/call_fields.h"
#include "scan/log_text.h"

namespace {

ByteProbe probe_for(char c) {
    const bool letter = c >= 'A' && c <= 'Z';
    return {.value = static_cast<unsigned char>(c),
            .mask = static_cast<unsigned char>(letter ? 0xDF : 0xFF)};
}

// A probe that no byte passes: (byte & 0) ^ 1 is never zero.
constexpr ByteProbe kNever{.value = 1, .mask = 0};

bool ends_field(std::string_view rest) {
    return rest.starts_with(';') ||
           (rest.size() >= 3 && rest[0] == '/' && ascii_upper(rest[1]) == 'P' && rest[2] == ';');
}

}  // namespace

CallFinder::CallFinder(std::string_view base) : base_(base) {
    if (base_.empty() || base_.find_first_of("\r\n") != std::string::npos) {
        base_.clear();
        return;
    }
    const std::size_t length = base_.size();
    near_sought_ = seeks_near_misses(base_);
    // The call's start (prefix) and end (suffix) leave one character between them, so that any
    // single edit, a swap of two neighbours included, leaves one of the two whole. A search for
    // the call alone anchors on its first and last characters.
    const std::size_t prefix = near_sought_ ? length / 2 : length;
    const std::size_t suffix = near_sought_ ? length - 1 - prefix : 0;
    anchors_.first = probe_for(base_.front());
    anchors_.prefix_end = probe_for(base_[prefix - 1]);
    anchors_.prefix_span = prefix - 1;
    if (suffix > 0) {
        anchors_.suffix_start = probe_for(base_[length - suffix]);
        anchors_.suffix_end = probe_for(base_.back());
        anchors_.suffix_span = suffix - 1;
    } else {
        anchors_.suffix_start = kNever;
        anchors_.suffix_end = kNever;
    }
    reach_ = std::max(anchors_.prefix_span, anchors_.suffix_span + 1);
}

LineSpan CallFinder::next_line(std::string_view text, std::size_t from) {
    if (base_.empty() || text.size() <= reach_) {
        return {};
    }
    const std::size_t end = text.size() - reach_;
    std::size_t checked_line = std::string_view::npos;
    for (std::size_t pos = std::max<std::size_t>(from, 1); pos < end;) {
        const std::size_t hit = next_anchor(text, pos, end, anchors_);
        if (hit == std::string_view::npos) {
            break;
        }
        const std::size_t start = line_start_before(text, hit);
        const std::size_t line_end = line_end_from(text, hit);
        if (!is_record_line(text.substr(start, line_end - start))) {
            pos = line_end + 1;
            continue;
        }
        if (names_call_at(text, hit)) {
            return {.start = start, .end = line_end};
        }
        if (start != checked_line) {
            checked_line = start;
            if (worked_call_is_near(text.substr(start, line_end - start))) {
                return {.start = start, .end = line_end};
            }
        }
        pos = hit + 1;
    }
    return {};
}

bool CallFinder::names_call_at(std::string_view text, std::size_t pos) const {
    if (text[pos - 1] != ';' || text.size() - pos < base_.size()) {
        return false;
    }
    for (std::size_t i = 0; i < base_.size(); ++i) {
        if (ascii_upper(text[pos + i]) != base_[i]) {
            return false;
        }
    }
    return ends_field(text.substr(pos + base_.size()));
}

bool CallFinder::worked_call_is_near(std::string_view line) {
    if (!near_sought_) {
        return false;
    }
    const std::string_view worked = worked_call_field(line);
    // One edit apart, the two differ in length by one at most: a long field is never upper-cased.
    if (worked.size() > base_.size() + 3) {
        return false;
    }
    field_.assign(worked);
    ascii_upper_in_place(field_);
    return one_edit_apart(plain_call(field_), base_);
}
