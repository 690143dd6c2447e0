#include "results/html_pages.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

// What a page shows is what the report says: every character HTML gives a meaning escaped,
// wherever it stands and however many stand together, the text between them whole, and a log's
// Latin-1 bytes as UTF-8.
TEST(HtmlText, EscapesWhatHtmlGivesAMeaningAndKeepsTheRest) {
    const struct {
        std::string_view text;
        std::string_view html;
    } cases[] = {
        {.text = "", .html = ""},
        {.text = "line 42    260502 1401  LB4BXK/P", .html = "line 42    260502 1401  LB4BXK/P"},
        {.text = "<b>", .html = "&lt;b&gt;"},
        {.text = "a&b", .html = "a&amp;b"},
        {.text = "\"'&<>", .html = "&quot;&#39;&amp;&lt;&gt;"},
        {.text = "YO6XYZ \"quoted\" end'", .html = "YO6XYZ &quot;quoted&quot; end&#39;"},
        {.text = "Bra\xE7ov <", .html = "Bra\xC3\xA7ov &lt;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(html_text(c.text), c.html);
    }
}
