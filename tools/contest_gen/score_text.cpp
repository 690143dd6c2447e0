/*
 * Helpers the scoring tools share: reading a file whole, splitting CSV text into rows of unquoted
 * fields, reading digit strings and taking ratios.
 */
#include "score_text.h"

#include <fstream>
#include <iterator>

#include "console/utf8.h"

bool read_all(const std::string& path, std::string& text) {
    std::ifstream in(path_from_utf8(path), std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A missing file leaves the stream unopened and so gives false, while an empty file that opens
    // gives true with empty text.
    return !in.bad() && in.is_open();
}

std::vector<std::vector<std::string>> csv_rows(std::string_view csv) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row(1);
    bool quoted = false;
    for (std::size_t i = 0; i < csv.size(); ++i) {
        const char c = csv[i];
        if (quoted) {
            // Inside quotes, a doubled quote stands for one quote and any other quote closes the
            // quoting, so "a""b" gives a"b; commas and newlines inside quotes stay in the field.
            if (c == '"' && i + 1 < csv.size() && csv[i + 1] == '"') {
                row.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                row.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row.emplace_back();
        } else if (c == '\n') {
            rows.push_back(std::move(row));
            row.assign(1, std::string());
        } else if (c != '\r') {
            row.back() += c;
        }
    }
    // Keeps a last row that has no trailing newline, but drops the empty row left after a final
    // newline.
    if (row.size() > 1 || !row.front().empty()) {
        rows.push_back(std::move(row));
    }
    return rows;
}

std::uint32_t whole_number(const std::string& text) {
    std::uint32_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return 0;
        }
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return value;
}

double share(std::size_t part, std::size_t whole) {
    // With an empty whole the share is 1, so a kind with nothing to find scores full.
    return whole == 0 ? 1.0 : static_cast<double>(part) / static_cast<double>(whole);
}
