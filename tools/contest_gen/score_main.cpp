// audit-score: holds tavrin-log-cli's findings against the truth contest-gen wrote, for the
// benchmark.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "console/utf8.h"
#include "score.h"
#include "score_text.h"

// Reads the truth, report and summary files, plus an optional list of left-out logs, from the
// paths given on the command line, scores the report against the truth and prints the result. It
// exits with 2 on a wrong argument count, 1 when any file cannot be read, and 0 otherwise.
int main(int argc, char** argv) {
    const Utf8Console console;
    const std::vector<std::string> arguments = utf8_arguments(argc, argv);
    if (arguments.size() < 3 || arguments.size() > 4) {
        std::fputs(
            "usage: audit-score TRUTH.csv REPORT.csv SUMMARY.csv [LEFT_OUT.txt]\n"
            "Scores the audit's findings of a --report and --summary against the truth\n"
            "contest-gen wrote. LEFT_OUT.txt names, one a line, the generated logs that\n"
            "were left out of the folder.\n",
            stderr);
        return 2;
    }
    std::string truth;
    std::string report;
    std::string summary;
    std::string left_out_text;
    if (!read_all(arguments[0], truth) || !read_all(arguments[1], report) ||
        !read_all(arguments[2], summary) ||
        (arguments.size() == 4 && !read_all(arguments[3], left_out_text))) {
        std::fputs("audit-score: cannot read the files\n", stderr);
        return 1;
    }
    std::vector<std::string> left_out;
    // Splits the left-out text on newlines, so a last line with no newline still counts, and a
    // trailing newline adds no empty name because the loop ends at the text's end.
    for (std::size_t start = 0; start < left_out_text.size();) {
        const std::size_t end = std::min(left_out_text.find('\n', start), left_out_text.size());
        left_out.push_back(left_out_text.substr(start, end - start));
        start = end + 1;
    }
    const AuditScore score = score_reports(truth_from_csv(truth), report, summary, left_out);
    std::fputs(score_text(score).c_str(), stdout);
    return 0;
}
