#pragma once

#include <cstddef>
#include <string_view>

// The two loops that touch every byte of a log, written so that the compiler turns them into
// vector instructions, and built twice: for any x86-64 and for AVX2, chosen when the program runs.

// How many lines end in text[from, to): each LF, and each CR not followed by LF.
[[nodiscard]] std::size_t count_line_ends(std::string_view text, std::size_t from, std::size_t to);

// True when `text` holds a CR that no LF follows: a line end of its own.
[[nodiscard]] bool has_lone_cr(std::string_view text);

// A byte compared with `mask` applied: 0xDF lets a letter match in either case.
struct ByteProbe {
    unsigned char value = 0;
    unsigned char mask = 0xFF;
};

// Two ways a field may show itself at a position p. Its start: ";" at p - 1, `first` at p and
// `prefix_end` at p + prefix_span. Its end: `suffix_start` at p, `suffix_end` at p + suffix_span,
// then ";" or "/" (or "+" or "?") right after.
struct FieldAnchors {
    ByteProbe first;
    ByteProbe prefix_end;
    std::size_t prefix_span = 0;
    ByteProbe suffix_start;
    ByteProbe suffix_end;
    std::size_t suffix_span = 0;
};

// The first position p in [from, end) where either anchor holds, or npos. The caller keeps
// 1 <= from and every probed byte inside the text: end + max(prefix_span, suffix_span + 1) must
// not pass its size.
[[nodiscard]] std::size_t next_anchor(std::string_view text, std::size_t from, std::size_t end,
                                      const FieldAnchors& anchors);
