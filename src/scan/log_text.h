#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__) && !defined(TAVRIN_NO_SIMD)
#include <emmintrin.h>
#endif

// Walking raw log text by positions, without copying it: LF, CR LF and a lone CR each end a line.

[[nodiscard]] constexpr bool is_line_end(char c) {
    return c == '\r' || c == '\n';
}

#if defined(__SSE2__) && !defined(TAVRIN_NO_SIMD)
inline constexpr std::size_t kVectorBytes = 16;

// Bit i set where line[i] is one of the bytes `match` marks (all ones in its result), for a line
// of 16 to 64 bytes, as nearly every record line is: four looks at 16 bytes, the last overlapping
// the one before it.
template <typename Match>
[[nodiscard]] std::uint64_t byte_bits(std::string_view line, Match&& match) {
    std::uint64_t bits = 0;
    for (std::size_t offset = 0; offset < line.size(); offset += kVectorBytes) {
        const std::size_t at = std::min(offset, line.size() - kVectorBytes);
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + at));
        bits |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(match(bytes)))} << at;
    }
    return bits;
}

// Bit i set where line[i] is ";", for a line of 16 to 64 bytes.
[[nodiscard]] inline std::uint64_t separator_bits(std::string_view line) {
    const __m128i separator = _mm_set1_epi8(';');
    return byte_bits(line, [separator](__m128i bytes) { return _mm_cmpeq_epi8(bytes, separator); });
}
#endif

// Calls on_separator(pos) for the position of each ";" in `line`, in order, while it returns true.
// A record line's separators come from one bit mask; other lines go eight bytes at a time: a few
// integer operations mark a word's ";" bytes, where a loop over bytes would branch on each.
template <typename OnSeparator>
void for_each_separator(std::string_view line, OnSeparator&& on_separator) {
#if defined(__SSE2__) && !defined(TAVRIN_NO_SIMD)
    if (line.size() >= kVectorBytes && line.size() <= 64) {
        for (std::uint64_t bits = separator_bits(line); bits != 0; bits &= bits - 1) {
            if (!on_separator(static_cast<std::size_t>(std::countr_zero(bits)))) {
                return;
            }
        }
        return;
    }
#endif
    std::size_t pos = 0;
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kEach = 0x0101010101010101ULL;
        constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
        for (; pos + sizeof(std::uint64_t) <= line.size(); pos += sizeof(std::uint64_t)) {
            std::uint64_t word = 0;
            std::memcpy(&word, line.data() + pos, sizeof word);
            const std::uint64_t x = word ^ (kEach * ';');  // a ";" byte becomes 0
            // Bit 7 of each byte set exactly where that byte is 0, without a carry between bytes.
            for (std::uint64_t found = ~(((x & kLow7) + kLow7) | x | kLow7); found != 0;
                 found &= found - 1) {
                if (!on_separator(pos + static_cast<std::size_t>(std::countr_zero(found)) / 8)) {
                    return;
                }
            }
        }
    }
    for (; pos < line.size(); ++pos) {
        if (line[pos] == ';' && !on_separator(pos)) {
            return;
        }
    }
}

// The start of the line that holds `pos`.
[[nodiscard]] std::size_t line_start_before(std::string_view text, std::size_t pos);

// The position of the line end (or the end of the text) at or after `pos`.
[[nodiscard]] std::size_t line_end_from(std::string_view text, std::size_t pos);

// The start of the line after the one that ends at `end` (a position line_end_from gave).
[[nodiscard]] std::size_t next_line_start(std::string_view text, std::size_t end);

// The start of the next line, at or after the line start `from`, whose sixth byte is "=": only
// such a line can hold a header key. "=" is rare in a log, so this skips most of it.
[[nodiscard]] std::size_t next_keyed_line(std::string_view text, std::size_t from);

// A line of a text: where it starts and where its line end (or the text's end) stands.
struct LineSpan {
    std::size_t start = std::string_view::npos;  // npos: no line
    std::size_t end = std::string_view::npos;
    std::uint32_t number = 0;  // its 1-based number, when the finder knows it; 0 when not
};

// Finds every QSO record line of one text in turn, numbered as it goes: each call must start
// where the line after the one it last gave starts. A text whose every CR comes before an LF, as
// nearly every log's does, has its lines found by LF alone.
class EveryRecordLine {
public:
    explicit EveryRecordLine(std::string_view text);

    [[nodiscard]] LineSpan next_line(std::string_view text, std::size_t from);

private:
    bool lf_ends_lines_;
    std::uint32_t number_ = 1;  // of the line at `from`
};

// Gives the 1-based number of the line that starts at a position, counting only the text between
// one asked position and the next: positions must be asked in rising order.
class LineCounter {
public:
    explicit LineCounter(std::string_view text) : text_(text) {}

    [[nodiscard]] std::uint32_t line_at(std::size_t line_start);

private:
    std::string_view text_;
    std::size_t counted_to_ = 0;
    std::uint32_t line_ = 1;
};
