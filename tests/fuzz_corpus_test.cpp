/*
 * Replays every kept input of two fuzz targets as ordinary tests, so that each seed and each input
 * that once showed a fault is checked on every test run and not only while fuzzing. Each check
 * returns an empty optional when all is sound, and the trace names the file behind any other
 * result.
 */
#include <gtest/gtest.h>

#include "fuzz_checks.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Every input kept for a fuzz target: the seeds and the inputs that once showed a fault.
std::vector<fs::path> corpus_of(std::string_view target) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(FUZZ_CORPUS_DIR) / target)) {
        files.push_back(entry.path());
    }
    // directory_iterator gives no fixed order; sorting makes the files, and so any failures, come
    // in the same order on every run.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

TEST(FuzzCorpus, EveryRecordInputSurvivesJoinAndSplit) {
    const std::vector<fs::path> files = corpus_of("record");
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        EXPECT_EQ(check_record_round_trip(read_file(file)), std::nullopt);
    }
}

TEST(FuzzCorpus, EveryRebuildInputGivesSoundLogs) {
    const std::vector<fs::path> files = corpus_of("rebuild");
    ASSERT_FALSE(files.empty());
    const TempFolder workspace;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        const std::string input = read_file(file);
        EXPECT_EQ(check_whole_run(input, workspace.path()), std::nullopt);
        EXPECT_EQ(check_one_scan_for_many(input, workspace.path()), std::nullopt);
        EXPECT_EQ(check_batch_against_single(workspace.path()), std::nullopt);
        EXPECT_EQ(check_contest_check(workspace.path()), std::nullopt);
    }
}
