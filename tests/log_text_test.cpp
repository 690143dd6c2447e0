#include "scan/log_text.h"

#include <gtest/gtest.h>

#include <string>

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
