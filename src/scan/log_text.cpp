/*
 * Finds line bounds, header key lines and record lines in raw log text by position. memchr does
 * the scanning. Line numbers come either from numbering every line as it is passed or from
 * counting line ends between asked positions.
 */
#include "scan/log_text.h"

#include <cstring>

#include "logformat/text.h"
#include "scan/byte_scan.h"

std::size_t line_start_before(std::string_view text, std::size_t pos) {
    // Steps back over the line's bytes until a CR, an LF or the text's start.
    while (pos > 0 && !is_line_end(text[pos - 1])) {
        --pos;
    }
    return pos;
}

std::size_t line_end_from(std::string_view text, std::size_t pos) {
    // memchr finds the LF at its full speed; a CR, rare but for CR LF, is looked for before it.
    const void* lf =
        pos < text.size() ? std::memchr(text.data() + pos, '\n', text.size() - pos) : nullptr;
    const std::size_t stop =
        lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - text.data())
                      : text.size();
    // Only the span before the LF is searched for a CR, so "AB\r\n" read from 0 ends at 2, the CR.
    // A text with no LF is searched to its end, which still finds a lone CR.
    const void* cr = stop > pos ? std::memchr(text.data() + pos, '\r', stop - pos) : nullptr;
    return cr != nullptr ? static_cast<std::size_t>(static_cast<const char*>(cr) - text.data())
                         : stop;
}

std::size_t next_line_start(std::string_view text, std::size_t end) {
    if (end >= text.size()) {
        return text.size();
    }
    // A CR with an LF after it is stepped over as one line end; a lone CR or an LF is one byte.
    const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
    return end + (crlf ? 2 : 1);
}

std::size_t next_keyed_line(std::string_view text, std::size_t from) {
    constexpr std::size_t kKeyLetters = 5;
    // The "=" must be the sixth byte, so the search starts five past `from` and the candidate
    // start is five before the "=". It counts only if a line starts there and no line end lies
    // between it and the "=", as for "PCALL=" at a line start.
    for (auto equals = text.find('=', from + kKeyLetters); equals != std::string_view::npos;
         equals = text.find('=', equals + 1)) {
        const std::size_t start = equals - kKeyLetters;
        if ((start == 0 || is_line_end(text[start - 1])) && line_end_from(text, start) > equals) {
            return start;
        }
    }
    return std::string_view::npos;
}

EveryRecordLine::EveryRecordLine(std::string_view text) : lf_ends_lines_(!has_lone_cr(text)) {}

LineSpan EveryRecordLine::next_line(std::string_view text, std::size_t from) {
    while (from < text.size()) {
        std::size_t end = 0;
        if (lf_ends_lines_) {
            const void* lf = std::memchr(text.data() + from, '\n', text.size() - from);
            end = lf != nullptr
                      ? static_cast<std::size_t>(static_cast<const char*>(lf) - text.data())
                      : text.size();
            // A CR right before the LF belongs to the line end, not to the line.
            if (end > from && text[end - 1] == '\r') {
                --end;
            }
        } else {
            end = line_end_from(text, from);
        }
        // Every line passed gets a number, record or not, so a record's number is its line number
        // in the text.
        const std::uint32_t number = number_++;
        if (is_record_line(text.substr(from, end - from))) {
            return {.start = from, .end = end, .number = number};
        }
        from = next_line_start(text, end);
    }
    return {};
}

std::uint32_t LineCounter::line_at(std::size_t line_start) {
    // Counts only the line ends between the last asked position and this one.
    line_ += static_cast<std::uint32_t>(count_line_ends(text_, counted_to_, line_start));
    counted_to_ = line_start;
    return line_;
}
