// The check held against what really happened: a generated contest with every mistake a checker
// must see, checked by tavrin-log-cli, and each record's verdict, and each log's score, held
// against what a committee gives them, knowing the truth.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "check_score.h"
#include "contest.h"
#include "logformat/band.h"
#include "logformat/qso_record.h"
#include "run_program.h"
#include "score.h"
#include "score/points.h"
#include "score_text.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

// The value of a log's header line `key`.
std::string header_value(const std::string& text, std::string_view key) {
    const std::size_t start = text.find(key) + key.size();
    return text.substr(start, text.find_first_of("\r\n", start) - start);
}

}  // namespace

class CheckAgainstTheTruth : public ::testing::Test {
protected:
    // One contest for every test here, checked once: its generation and check take a while.
    static void SetUpTestSuite() {
        temp_ = std::make_unique<TempFolder>();
        NoiseRates noise;  // a real contest's busted calls, serials, locators and clocks
        noise.one_sided = 0.01;
        noise.report_typos = 0.01;
        noise.duplicates = 0.006;
        noise.outside_period = 0.006;
        contest_ = std::make_unique<ContestSummary>(
            generate_contest({.seed = 7,
                              .stations = 300,
                              .qsos_per_log = 150,
                              .missing = 90,
                              .bands = {"144", "432"},
                              .noise = noise},
                             [&](const GeneratedLog& log) {
                                 temp_->write(fs::path("Logs") / log.file_name, log.text);
                                 logs_[log.file_name] = log.text;
                             }));
        temp_->write("rules.toml",
                     "name = \"Generated contest\"\n"
                     "start = 2026-05-02T14:00:00Z\n"
                     "end = 2026-05-03T14:00:00Z\n"
                     "bands = [\"144 MHz\", \"432 MHz\"]\n");
        const ProgramResult run =
            run_program(TAVRIN_LOG_CLI, {"--check", "--rules", "rules.toml", "--out", "checked"},
                        temp_->path());
        status_ = run.status;
        err_ = run.err;
    }
    static void TearDownTestSuite() {
        contest_.reset();
        temp_.reset();
        logs_.clear();
    }

    static std::unique_ptr<TempFolder> temp_;
    static std::unique_ptr<ContestSummary> contest_;
    static std::map<std::string, std::string> logs_;  // by file name, the generated text
    static int status_;
    static std::string err_;
};

std::unique_ptr<TempFolder> CheckAgainstTheTruth::temp_;
std::unique_ptr<ContestSummary> CheckAgainstTheTruth::contest_;
std::map<std::string, std::string> CheckAgainstTheTruth::logs_;
int CheckAgainstTheTruth::status_ = -1;
std::string CheckAgainstTheTruth::err_;

TEST_F(CheckAgainstTheTruth, GivesEachKindOfQsoItsVerdictAndRejectsFewRightOnes) {
    ASSERT_EQ(status_, 0) << err_;
    const CheckScore score =
        score_check(contest_->records, read_file(temp_->path() / "checked" / "check.csv"));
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

TEST_F(CheckAgainstTheTruth, ScoresEachLogByTheQsosItCredits) {
    ASSERT_EQ(status_, 0) << err_;
    // Each record's points by distance, from its log's locator to the locator it received.
    std::map<std::pair<std::string, std::uint32_t>, std::uint32_t> points;
    for (const auto& [name, text] : logs_) {
        const std::string home = header_value(text, "PWWLo=");
        std::uint32_t line = 0;
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t end = std::min(text.find('\n', start), text.size());
            ++line;
            const std::string row = text.substr(start, end - start);
            if (!row.empty() && row[0] >= '0' && row[0] <= '9') {
                const std::vector<std::string> fields = split_record(row);
                points[{name, line}] =
                    qso_points(PointsRule::distance, home, fields.at(qso_field::kLocator))
                        .value_or(0);
            }
            start = end + 1;
        }
    }
    // What each log scores over the QSOs the truth credits, and over those the check credits.
    std::map<std::string, std::uint64_t> truth_scores;
    std::map<std::string, std::uint64_t> check_scores;
    const auto log_key = [&](const std::string& file) {
        const std::string& text = logs_.at(file);
        return header_value(text, "PCall=") + " " + band_key(header_value(text, "PBand="));
    };
    for (const RecordTruth& record : contest_->records) {
        if (record.verdict == TrueVerdict::confirmed || record.verdict == TrueVerdict::no_log) {
            truth_scores[log_key(record.file_name)] += points.at({record.file_name, record.line});
        }
    }
    for (const std::vector<std::string>& row :
         csv_rows(read_file(temp_->path() / "checked" / "check.csv"))) {
        if (row.size() == 11 && row[8] == "yes") {
            check_scores[row[0] + " " + row[1]] += points.at({row[2], std::stoul(row[3])});
        }
    }
    std::size_t differing = 0;
    std::uint64_t truth_total = 0;
    std::uint64_t difference = 0;
    std::size_t scored = 0;
    for (const std::vector<std::string>& row :
         csv_rows(read_file(temp_->path() / "checked" / "results.csv"))) {
        if (row.size() != 12 || row[0] == "band") {
            continue;
        }
        const std::string key = row[3] + " " + row[0];
        const std::uint64_t got = std::stoull(row[7]);
        ++scored;
        // The results add up the points of exactly the QSOs the check credits.
        EXPECT_EQ(got, check_scores[key]) << key;
        const std::uint64_t want = truth_scores[key];
        truth_total += want;
        difference += got > want ? got - want : want - got;
        differing += got != want ? 1 : 0;
    }
    std::cout << scored << " logs scored; " << differing
              << " differ from their score over the QSOs the truth credits, by " << difference
              << " of " << truth_total << " points in all\n";
    EXPECT_EQ(scored, logs_.size());
    // Where the check credits what the truth credits, as it does for nearly every log, the
    // score is the truth's to the point.
    EXPECT_LE(differing, logs_.size() / 20);
    EXPECT_LE(static_cast<double>(difference), 0.001 * static_cast<double>(truth_total));
}
