// The check held against what really happened: a generated contest with every mistake a checker
// must see, checked by tavrin-log-cli, and each record's verdict scored against the verdict a
// committee gives it, knowing the truth.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "check_score.h"
#include "contest.h"
#include "run_program.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

TEST(CheckAgainstTheTruth, GivesEachKindOfQsoItsVerdictAndRejectsFewRightOnes) {
    TempFolder temp;
    NoiseRates noise;  // a real contest's busted calls, serials, locators and clocks
    noise.one_sided = 0.01;
    noise.report_typos = 0.01;
    noise.duplicates = 0.006;
    noise.outside_period = 0.006;
    const ContestSummary contest = generate_contest(
        {.seed = 7,
         .stations = 300,
         .qsos_per_log = 150,
         .missing = 90,
         .bands = {"144", "432"},
         .noise = noise},
        [&](const GeneratedLog& log) { temp.write(fs::path("Logs") / log.file_name, log.text); });
    temp.write("rules.toml",
               "name = \"Generated contest\"\n"
               "start = 2026-05-02T14:00:00Z\n"
               "end = 2026-05-03T14:00:00Z\n"
               "bands = [\"144 MHz\", \"432 MHz\"]\n");
    const ProgramResult run = run_program(
        TAVRIN_LOG_CLI, {"--check", "--rules", "rules.toml", "--out", "checked"}, temp.path());
    ASSERT_EQ(run.status, 0) << run.err;

    const CheckScore score =
        score_check(contest.records, read_file(temp.path() / "checked" / "check.csv"));
    std::cout << check_score_text(score);
    EXPECT_EQ(score.unchecked, 0U);
    for (const VerdictScore& kind : score.kinds) {
        SCOPED_TRACE(kind.kind);
        // Enough of each mistake for the shares to mean something.
        EXPECT_GE(kind.truth, 100U);
        EXPECT_GE(kind.precision(), 0.95);
        EXPECT_GE(kind.recall(), 0.95);
    }
    EXPECT_LE(score.rejected_share(), 0.005);
}
