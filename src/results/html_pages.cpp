/*
 * Builds the result pages as HTML. results_html draws one table per result group, and report_html
 * puts a text report in a pre block with a link back to the results. Both wrap their body with
 * page(), which adds the doctype, a UTF-8 charset and an inline style sheet. Every piece of text
 * goes through html_text, which makes it UTF-8 and replaces the characters HTML gives a meaning
 * with entities.
 */
#include "results/html_pages.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "results/csv.h"

namespace {

constexpr std::string_view kStyle =
    "body{font-family:sans-serif;margin:2em;color:#222}"
    "h1{font-size:1.5em}h2{font-size:1.2em;margin-top:2em}"
    "table{border-collapse:collapse}"
    "th,td{border:1px solid #bbb;padding:.25em .6em;text-align:right}"
    "th{background:#eee}td.station,td.call{text-align:left}"
    "pre{font-size:.9em}";

// Only the title is escaped here; the body is inserted as it stands, so callers must escape the
// text in it.
std::string page(std::string_view title, std::string_view body) {
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    html += "<title>" + html_text(title) + "</title>\n<style>" + std::string(kStyle) +
            "</style>\n</head>\n<body>\n";
    html += body;
    html += "</body>\n</html>\n";
    return html;
}

// For example, band "432" with no category gives "432 MHz", and an empty band gives "No band".
std::string band_title(const ResultGroup& group) {
    std::string title = group.band.empty() ? std::string("No band") : group.band + " MHz";
    if (!group.category.empty()) {
        title += ", " + group.category;
    }
    return title;
}

// The entity that stands for a character HTML gives a meaning, or nothing.
std::string_view entity_of(char c) {
    // Both quote marks are replaced as well, so escaped text can sit inside an attribute value
    // such as an href.
    switch (c) {
        case '&':
            return "&amp;";
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        case '"':
            return "&quot;";
        case '\'':
            return "&#39;";
        default:
            return {};
    }
}

}  // namespace

// The characters replaced are all ASCII, and a byte of a multi-byte UTF-8 sequence is never below
// 0x80, so scanning byte by byte never splits a character. Text between entities is copied in
// runs: "a<b" gives "a&lt;b".
std::string html_text(std::string_view text) {
    // Nearly every report is plain ASCII: only a text with other bytes is read as UTF-8 first.
    const bool ascii = std::all_of(text.begin(), text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // Text with any non-ASCII byte is converted first, so Latin-1 log text appears correctly under
    // the page's UTF-8 charset.
    const std::string converted = ascii ? std::string() : as_utf8(text);
    const std::string_view utf8 = ascii ? text : std::string_view(converted);
    std::string escaped;
    escaped.reserve(utf8.size());
    std::size_t copied = 0;  // the text before it is in `escaped`
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const std::string_view entity = entity_of(utf8[i]);
        if (!entity.empty()) {
            escaped += utf8.substr(copied, i - copied);
            escaped += entity;
            copied = i + 1;
        }
    }
    // Appends the text after the last entity, or the whole text when there was none.
    escaped += utf8.substr(copied);
    return escaped;
}

std::string results_html(const std::vector<ResultGroup>& groups, std::string_view contest_name) {
    const std::string title =
        contest_name.empty() ? std::string("Results") : "Results of " + std::string(contest_name);
    std::string body = "<h1>" + html_text(title) + "</h1>\n";
    // With no groups the page still has its title, followed by a single line saying no log was
    // checked.
    if (groups.empty()) {
        body += "<p>No log was checked.</p>\n";
    }
    for (const ResultGroup& group : groups) {
        body += "<h2>" + html_text(band_title(group)) + "</h2>\n<table>\n";
        body +=
            "<tr><th>Rank</th><th>Station</th><th>Claimed QSOs</th><th>Claimed points</th>"
            "<th>Credited QSOs</th><th>Points</th><th>Squares</th><th>Best DX</th>"
            "<th>Locator</th><th>km</th></tr>\n";
        for (const ResultRow& row : group.rows) {
            // Each row reaches its log's score, station and report link through the row's `entry`
            // pointer.
            const LogScore& s = row.entry->score;
            body +=
                "<tr><td>" + std::to_string(row.rank) + "</td><td class=\"station\"><a href=\"" +
                html_text(row.entry->report) + "\">" + html_text(row.entry->station) +
                "</a></td><td>" + std::to_string(s.claimed_qsos) + "</td><td>" +
                std::to_string(s.claimed_points) + "</td><td>" + std::to_string(s.credited_qsos) +
                "</td><td>" + std::to_string(s.points) + "</td><td>" + std::to_string(s.squares) +
                "</td><td class=\"call\">" + html_text(s.odx_call) + "</td><td class=\"call\">" +
                html_text(s.odx_locator) + "</td><td>" +
                (s.odx_call.empty() ? std::string() : std::to_string(static_cast<long>(s.odx_km))) +
                "</td></tr>\n";
        }
        body += "</table>\n";
    }
    return page(title, body);
}

// The link back to the results is escaped like the text, since it sits inside an href.
std::string report_html(std::string_view title, std::string_view report_text,
                        std::string_view results_link) {
    const std::string body = "<p><a href=\"" + html_text(results_link) +
                             "\">Results</a></p>\n<h1>" + html_text(title) + "</h1>\n<pre>" +
                             html_text(report_text) + "</pre>\n";
    return page(title, body);
}
