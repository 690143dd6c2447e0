#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "results/results_table.h"

// The results as web pages a committee can put on its website as they are: plain HTML with its
// style in the page, no script, font or style fetched from anywhere.

// `text` with &, <, >, " and ' written as HTML entities, and made UTF-8 where it is not.
[[nodiscard]] std::string html_text(std::string_view text);

// results.html: a table of each band and category, ranked, each station linking its check report.
[[nodiscard]] std::string results_html(const std::vector<ResultGroup>& groups,
                                       std::string_view contest_name);

// A log's check report as a page of its own, `results_link` leading back to the results.
[[nodiscard]] std::string report_html(std::string_view title, std::string_view report_text,
                                      std::string_view results_link);
