// check-score: holds tavrin-log-cli --check's verdicts against the truth contest-gen wrote, for
// the benchmark.
#include <cstdio>
#include <string>
#include <vector>

#include "check_score.h"
#include "console/utf8.h"
#include "score_text.h"

// Exit codes: 2 when the argument count is not two, 1 when either file cannot be read, and 0 once
// the score has been printed to standard output.
int main(int argc, char** argv) {
    const Utf8Console console;
    const std::vector<std::string> arguments = utf8_arguments(argc, argv);
    if (arguments.size() != 2) {
        std::fputs(
            "usage: check-score CHECK_TRUTH.csv CHECK.csv\n"
            "Scores the verdicts of tavrin-log-cli --check against the verdict contest-gen's\n"
            "check truth gives each record, kind by kind.\n",
            stderr);
        return 2;
    }
    std::string truth;
    std::string check;
    // Both files are read whole before any parsing; the short-circuit skips reading the check file
    // once the truth file has failed.
    if (!read_all(arguments[0], truth) || !read_all(arguments[1], check)) {
        std::fputs("check-score: cannot read the files\n", stderr);
        return 1;
    }
    // Only the truth CSV is parsed here; score_check receives the check output as raw text and
    // matches it against these per-record verdicts.
    const std::vector<RecordTruth> records = record_truth_from_csv(truth);
    std::fputs(check_score_text(score_check(records, check)).c_str(), stdout);
    return 0;
}
