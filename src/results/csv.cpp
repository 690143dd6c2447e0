/*
 * Writes CSV text and makes it UTF-8. as_utf8 keeps text that is_utf8 accepts and otherwise reads
 * every byte as Latin-1. append_csv_field runs that conversion only on fields with non-ASCII
 * bytes, then quotes the field where needed. append_csv_row joins fields with commas and ends the
 * row with CR LF.
 */
#include "results/csv.h"

namespace {

// The length of the UTF-8 sequence that starts `text`, or 0 when it is no valid sequence.
std::size_t utf8_sequence(std::string_view text) {
    // Lead bytes below 0x80 stand alone; 110xxxxx starts 2 bytes, 1110xxxx 3, 11110xxx 4. A
    // continuation byte or 0xF8 and above gives 0. `text` must not be empty.
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = lead < 0x80           ? 1
                               : (lead >> 5) == 0x6  ? 2
                               : (lead >> 4) == 0xE  ? 3
                               : (lead >> 3) == 0x1E ? 4
                                                     : 0;
    // A sequence cut off by the end of the text fails, and so do the leads 0xC0 and 0xC1, which
    // could only start an overlong 2-byte form.
    if (length == 0 || length > text.size() || (length == 2 && lead < 0xC2)) {
        return 0;
    }
    // Every byte after the lead must have the form 10xxxxxx.
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[i]) >> 6) != 0x2) {
            return 0;
        }
    }
    return length;
}

bool is_utf8(std::string_view text) {
    while (!text.empty()) {
        const std::size_t length = utf8_sequence(text);
        if (length == 0) {
            return false;
        }
        text.remove_prefix(length);
    }
    return true;
}

}  // namespace

std::string as_utf8(std::string_view text) {
    if (is_utf8(text)) {
        return std::string(text);
    }
    std::string utf8;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            utf8 += c;
            continue;
        }
        // A Latin-1 byte becomes two UTF-8 bytes: 0xE9 gives 0xC3 0xA9.
        utf8 += static_cast<char>(0xC0 | (byte >> 6));
        utf8 += static_cast<char>(0x80 | (byte & 0x3F));
    }
    return utf8;
}

void append_csv_field(std::string& csv, std::string_view field) {
    // One look at each byte for both questions: nearly every field is plain ASCII.
    bool ascii = true;
    bool quoted = false;
    for (const char c : field) {
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        quoted = quoted || c == ',' || c == '"' || c == '\r' || c == '\n';
    }
    // Quoting is decided on the original bytes, since converting never produces a comma, quote, CR
    // or LF. `converted` stays alive as long as the view on it.
    const std::string converted = ascii ? std::string() : as_utf8(field);
    const std::string_view text = ascii ? field : std::string_view(converted);
    if (!quoted) {
        csv += text;
        return;
    }
    csv += '"';
    // Each inner quote is doubled: a"b is written "a""b".
    for (const char c : text) {
        csv += c;
        if (c == '"') {
            csv += '"';
        }
    }
    csv += '"';
}

void append_csv_row(std::string& csv, std::span<const std::string> fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            csv += ',';
        }
        append_csv_field(csv, fields[i]);
    }
    csv += "\r\n";
}
