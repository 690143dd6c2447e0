#include "scan/log_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

TEST(LineCounter, CountsLfCrLfAndLoneCrAsOneLineEndEach) {
    struct Case {
        std::string text;
        std::size_t at;  // a line start
        std::uint32_t want;
    };
    const Case cases[] = {
        {.text = "a\nb", .at = 2, .want = 2},
        {.text = "a\r\nb", .at = 3, .want = 2},
        {.text = "a\rb", .at = 2, .want = 2},
        {.text = "\r\n\r\n\n\r\rx", .at = 7, .want = 6},
        {.text = std::string(300, '\n') + "x", .at = 300, .want = 301},  // past one byte's count
        {.text = std::string(1000, '\r') + "x", .at = 1000, .want = 1001},
        {.text = std::string(500, 'x') + "\r\n" + std::string(500, 'y'), .at = 502, .want = 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        LineCounter lines(c.text);
        EXPECT_EQ(lines.line_at(0), 1U);
        EXPECT_EQ(lines.line_at(c.at), c.want);
        EXPECT_EQ(lines.line_at(c.at), c.want);  // asking again counts nothing twice
    }
}

// Record lines of 16 to 64 bytes take another way than shorter and longer ones: each length, with
// separators at both ends, at each 16-byte border and side by side, against a plain byte loop.
TEST(ForEachSeparator, FindsEverySeparatorInOrderAtEveryLineLength) {
    for (std::size_t length = 0; length <= 80; ++length) {
        std::string line(length, 'x');
        for (const std::size_t at : {0, 1, 15, 16, 17, 31, 32, 47, 48, 62, 63, 64, 65, 79}) {
            if (at < length) {
                line[at] = ';';
            }
        }
        if (length > 0) {
            line[length - 1] = ';';
        }
        std::vector<std::size_t> want;
        for (std::size_t pos = 0; pos < length; ++pos) {
            if (line[pos] == ';') {
                want.push_back(pos);
            }
        }
        SCOPED_TRACE(length);
        std::vector<std::size_t> found;
        for_each_separator(line, [&found](std::size_t pos) {
            found.push_back(pos);
            return true;
        });
        EXPECT_EQ(found, want);
        std::vector<std::size_t> first_two;
        for_each_separator(line, [&first_two](std::size_t pos) {
            first_two.push_back(pos);
            return first_two.size() < 2;
        });
        want.resize(std::min<std::size_t>(want.size(), 2));
        EXPECT_EQ(first_two, want);
    }
}
