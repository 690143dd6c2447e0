#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "scan/byte_scan.h"
#include "scan/log_text.h"

// Finds, in raw log text, the record lines that a scan for one call must read: those that name
// the call as a field, and those whose worked-call field is one edit from it. Letters match in
// either case. Every field one edit from a call keeps the call's first half at its start or its
// second half at its end, so two anchors on a few bytes rule out most of the text (byte_scan.h);
// the few positions left are then looked at closely.
class CallFinder {
public:
    // `base`: the upper-cased call. One that is empty or holds a line end finds nothing.
    explicit CallFinder(std::string_view base);

    // The next such record line at or after the line start `from`. A few lines that are neither
    // may come too; the caller decides on the line as a whole.
    [[nodiscard]] LineSpan next_line(std::string_view text, std::size_t from);

private:
    [[nodiscard]] bool names_call_at(std::string_view text, std::size_t pos) const;
    [[nodiscard]] bool worked_call_is_near(std::string_view line);

    std::string base_;  // empty when nothing can match
    bool near_sought_ = false;
    FieldAnchors anchors_;
    std::size_t reach_ = 0;  // the furthest byte after a position that the anchors look at
    std::string field_;      // a worked-call field upper-cased, reused
};
