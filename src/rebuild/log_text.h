#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Walking raw log text by positions, without copying it: LF, CR LF and a lone CR each end a line.

[[nodiscard]] constexpr bool is_line_end(char c) {
    return c == '\r' || c == '\n';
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

// The start of the next QSO record line at or after the line start `from`, or npos.
[[nodiscard]] std::size_t next_record_line(std::string_view text, std::size_t from);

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
