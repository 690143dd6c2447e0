// The audit held against what really happened: a generated contest with the mistakes of a real
// one, stations hidden (their logs left out), rebuilt by tavrin-log-cli, and every finding of its
// report scored against the truth that the generator wrote.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "contest.h"
#include "run_program.h"
#include "score.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

// The "PCall=" of a generated log.
std::string call_of(const std::string& text) {
    const auto start = text.find("PCall=") + 6;
    return text.substr(start, text.find_first_of("\r\n", start) - start);
}

}  // namespace

TEST(AuditAgainstTheTruth, FindsTheMistakesOfANoisyContestAndFlagsFewRightQsos) {
    TempFolder temp;
    std::vector<std::string> hidden_calls;
    std::vector<std::string> hidden_files;
    std::size_t logs = 0;
    const ContestSummary contest = generate_contest(
        {.seed = 11, .stations = 300, .qsos_per_log = 150, .missing = 120, .noise = NoiseRates{}},
        [&](const GeneratedLog& log) {
            // As in a real contest, many stations hand in no log (120 of 300); of the logs handed
            // in, every third is hidden, to be rebuilt from the others.
            if (logs++ % 3 == 0) {
                hidden_calls.push_back(call_of(log.text));
                hidden_files.push_back(log.file_name);
            } else {
                temp.write(fs::path("Logs") / log.file_name, log.text);
            }
        });
    std::vector<std::string> arguments = {"--out",      "rebuilt",   "--report",
                                          "report.csv", "--summary", "summary.csv"};
    arguments.insert(arguments.end(), hidden_calls.begin(), hidden_calls.end());
    const ProgramResult run = run_program(TAVRIN_LOG_CLI, arguments, temp.path());
    ASSERT_EQ(run.status, 0) << run.err;

    const AuditScore score = score_reports(contest.truth, read_file(temp.path() / "report.csv"),
                                           read_file(temp.path() / "summary.csv"), hidden_files);
    std::cout << score_text(score);
    // Enough of each mistake for the shares to mean something.
    ASSERT_GE(score.busted_calls.truth, 30U);
    ASSERT_GE(score.wrong_qsos, 100U);
    EXPECT_GE(score.busted_calls.precision(), 0.9);
    EXPECT_GE(score.busted_calls.recall(), 0.7);
    EXPECT_GE(score.wrong_share(), 0.6);
    EXPECT_LE(score.right_share(), 0.02);
}
