#include "rebuild/run.h"

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

const fs::path kRealisticContest = fs::path(TEST_DATA_DIR) / "realistic";

constexpr std::string_view kOneQso =
    "PCALL=DL1XYZ\r\n"
    "PWWLO=JO31AB\r\n"
    "20260502;1405;PA1ABC;1;59;001;59;004;;JO22KD;215;;N;;\r\n";

// The names in a folder, sorted.
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class RunRebuild : public ::testing::Test {
protected:
    RunOutcome run(std::string_view entered) {
        return run_rebuild(entered, {},
                           {.logs_folder = temp_.path() / "Logs", .output_folder = temp_.path()});
    }

    TempFolder temp_;
};

}  // namespace

TEST(RunRebuildInWorkingDirectory, RebuildsARealisticContestByteForByte) {
    TempFolder temp;
    fs::copy(kRealisticContest / "Logs", temp.path() / "Logs");
    const fs::path started_in = fs::current_path();
    fs::current_path(temp.path());
    const RunOutcome outcome = run_rebuild("pa1abc/p", {});
    fs::current_path(started_in);

    EXPECT_EQ(outcome.qso_count, 4U);
    EXPECT_TRUE(outcome.ok());
    EXPECT_EQ(outcome.written, (std::vector<fs::path>{"PA1ABC.txt"}));
    EXPECT_EQ(read_file(temp.path() / "PA1ABC.txt"), read_file(kRealisticContest / "PA1ABC.txt"));
    EXPECT_EQ(names_in(temp.path()), (std::vector<std::string>{"Logs", "PA1ABC.txt"}));
}

TEST_F(RunRebuild, FindingNothingWritesNothingAndLeavesAnEarlierLogAlone) {
    temp_.write("Logs/a.edi", kOneQso);
    temp_.write("DL9ZZZ.txt", "earlier");
    const RunOutcome outcome = run("dl9zzz");
    EXPECT_EQ(outcome.qso_count, 0U);
    EXPECT_TRUE(outcome.written.empty());
    EXPECT_EQ(read_file(temp_.path() / "DL9ZZZ.txt"), "earlier");
}

TEST_F(RunRebuild, EmptyEntryListsNothingAndWritesNothing) {
    int progress_calls = 0;
    const RunOutcome outcome = run_rebuild("  /P ", [&](double) { ++progress_calls; },
                                           {.logs_folder = temp_.path() / "Missing", .output_folder = temp_.path()});
    EXPECT_EQ(outcome.qso_count, 0U);
    EXPECT_TRUE(outcome.ok());
    EXPECT_EQ(progress_calls, 0);
}

TEST_F(RunRebuild, ReplacesAnEarlierLogWholeAndLeavesNoTemporaryFile) {
    temp_.write("Logs/a.edi", kOneQso);
    temp_.write("PA1ABC.txt", std::string(100000, 'x'));
    const RunOutcome outcome = run("PA1ABC");
    EXPECT_EQ(outcome.qso_count, 1U);
    const std::string text = read_file(temp_.path() / "PA1ABC.txt");
    EXPECT_TRUE(text.starts_with("[REG1TEST;1]\r\n"));
    EXPECT_TRUE(text.ends_with("[QSORecords;1]\r\n260502;1405;DL1XYZ;1;59;004;59;001;;JO31AB;215;;N;;\r\n"));
    EXPECT_EQ(names_in(temp_.path()), (std::vector<std::string>{"Logs", "PA1ABC.txt"}));
}

TEST_F(RunRebuild, NamesTheFileAfterTheCallMadeSafe) {
    temp_.write("Logs/a.edi",
                "PCALL=DL1XYZ\n20260502;1405;PA/DL1ABC;1;59;001;59;004;;JO22KD;215;;N;;\n");
    const RunOutcome outcome = run("pa/dl1abc");
    EXPECT_EQ(outcome.written, (std::vector<fs::path>{temp_.path() / "PA_DL1ABC.txt"}));
    EXPECT_TRUE(fs::exists(temp_.path() / "PA_DL1ABC.txt"));
}

TEST_F(RunRebuild, ReportsAnOutputItCouldNotWrite) {
    temp_.write("Logs/a.edi", kOneQso);
    temp_.write("PA1ABC.txt/keep", "a folder holds the name");
    const RunOutcome outcome = run("PA1ABC");
    EXPECT_EQ(outcome.qso_count, 1U);
    EXPECT_FALSE(outcome.ok());
    EXPECT_TRUE(outcome.written.empty());
    ASSERT_EQ(outcome.unwritten.size(), 1U);
    EXPECT_EQ(outcome.unwritten[0].path, temp_.path() / "PA1ABC.txt");
    EXPECT_FALSE(outcome.unwritten[0].reason.empty());
    EXPECT_EQ(names_in(temp_.path()), (std::vector<std::string>{"Logs", "PA1ABC.txt"}));
    EXPECT_EQ(read_file(temp_.path() / "PA1ABC.txt/keep"), "a folder holds the name");
}

TEST_F(RunRebuild, ReportsUnreadableSourcesAndStillWritesWhatItFound) {
    temp_.write("Logs/a.edi", kOneQso);
    fs::create_symlink(temp_.path() / "nowhere", temp_.path() / "Logs" / "gone.edi");
    const RunOutcome outcome = run("PA1ABC");
    EXPECT_EQ(outcome.qso_count, 1U);
    ASSERT_EQ(outcome.unreadable.size(), 1U);
    EXPECT_EQ(outcome.unreadable[0].path.filename(), "gone.edi");
    EXPECT_EQ(outcome.written.size(), 1U);
}
