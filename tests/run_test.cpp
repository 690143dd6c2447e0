/*
 * Tests run_rebuild from end to end: each test writes source logs into a temporary folder, runs a
 * rebuild for an entered call, then checks the RunOutcome it returns and the exact files left in
 * the output folder. The RunRebuild fixture gives every test a fresh TempFolder, reads sources
 * from its "Logs" subfolder and writes into the folder itself, so names_in on that folder shows
 * everything a run added or left behind, temporary files included. band_log builds one station's
 * log for a chosen band, and line_of and record_lines_of pick header and record lines out of the
 * rebuilt text. One test instead changes the process working directory to use run_rebuild's
 * defaults and restores it before checking.
 */
#include "rebuild/run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <stop_token>

#include "logformat/text.h"
#include "temp_folder.h"
#include "unreadable_entry.h"

namespace fs = std::filesystem;

namespace {

// A contest folder holding both the source "Logs" and the rebuilt log they are expected to give,
// byte for byte.
const fs::path kRealisticContest = fs::path(TEST_DATA_DIR) / "realistic";

// A headerless log of one station whose single record has the sought call as its worked call. The
// rebuild turns it into that call's record: the tests expect the station's PCALL and PWWLO as call
// and locator, and the serials 001 and 004 swapped.
constexpr std::string_view kOneQso =
    "PCALL=DL1XYZ\r\n"
    "PWWLO=JO31AB\r\n"
    "20260502;1405;PA1ABC;1;59;001;59;004;;JO22KD;215;;N;;\r\n";

// The record lines of a rebuilt log, in its order.
std::vector<std::string> record_lines_of(const std::string& rebuilt) {
    // Only lines ended by "\r\n" are looked at; text after the last "\r\n" is never examined, so a
    // final record without a line end would not be returned.
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (auto end = rebuilt.find("\r\n"); end != std::string::npos;
         start = end + 2, end = rebuilt.find("\r\n", start)) {
        std::string line = rebuilt.substr(start, end - start);
        // Header lines and section lines such as "[QSORecords;1]" are dropped, leaving only the
        // QSO records in file order.
        if (is_record_line(line)) {
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

class RunRebuild : public ::testing::Test {
protected:
    // No progress callback and no stop token, so the run always goes to its end.
    RunOutcome run(std::string_view entered) {
        return run_rebuild(entered, {},
                           {.logs_folder = temp_.path() / "Logs", .output_folder = temp_.path()});
    }

    // A run whose logs are made ready to hand in.
    RunOutcome run_complete(std::string_view entered) {
        // Same folders as run, but with complete set, so header totals, the claim and the remark
        // are filled in.
        return run_rebuild(entered, {},
                           {.logs_folder = temp_.path() / "Logs",
                            .output_folder = temp_.path(),
                            .complete = true});
    }

    // Created afresh for each test, so no test sees another's files.
    TempFolder temp_;
};

}  // namespace

// Without an options argument run_rebuild is expected to read "Logs" and write beside it in the
// current directory, naming the file by a relative path.
TEST(RunRebuildInWorkingDirectory, RebuildsARealisticContestByteForByte) {
    TempFolder temp;
    fs::copy(kRealisticContest / "Logs", temp.path() / "Logs");
    const fs::path started_in = fs::current_path();
    fs::current_path(temp.path());
    // The entered "pa1abc/p" is lower case and portable, yet the file is expected under the plain
    // upper-case call.
    const RunOutcome outcome = run_rebuild("pa1abc/p", {});
    // Restored before any check so later tests run in the directory they started in.
    fs::current_path(started_in);

    EXPECT_EQ(outcome.qso_count, 4U);
    EXPECT_TRUE(outcome.ok());
    EXPECT_EQ(outcome.written, (std::vector<fs::path>{"PA1ABC.txt"}));
    EXPECT_EQ(read_file(temp.path() / "PA1ABC.txt"), read_file(kRealisticContest / "PA1ABC.txt"));
    EXPECT_EQ(names_in(temp.path()), (std::vector<std::string>{"Logs", "PA1ABC.txt"}));
}

// The only source record names another call, so there is nothing to rebuild and the earlier file
// of the entered call must keep its content.
TEST_F(RunRebuild, FindingNothingWritesNothingAndLeavesAnEarlierLogAlone) {
    temp_.write("Logs/a.edi", kOneQso);
    temp_.write("DL9ZZZ.txt", "earlier");
    const RunOutcome outcome = run("dl9zzz");
    EXPECT_EQ(outcome.qso_count, 0U);
    EXPECT_TRUE(outcome.written.empty());
    EXPECT_EQ(read_file(temp_.path() / "DL9ZZZ.txt"), "earlier");
}

// Two sources, but the progress callback asks to stop after the first, so the second file must not
// be read and the earlier output must stay as it was.
TEST_F(RunRebuild, AStoppedRunReadsNoFurtherFileAndWritesNothing) {
    temp_.write("Logs/a.edi", kOneQso);
    temp_.write("Logs/b.edi", kOneQso);
    temp_.write("PA1ABC.txt", "earlier");
    std::stop_source stop;
    int progress_calls = 0;
    const RunOutcome outcome = run_rebuild(
        "PA1ABC",
        [&](double) {
            ++progress_calls;
            stop.request_stop();  // after the first file
        },
        {.logs_folder = temp_.path() / "Logs", .output_folder = temp_.path()}, stop.get_token());
    // A stopped run counts as not ok even though nothing failed.
    EXPECT_TRUE(outcome.stopped);
    EXPECT_FALSE(outcome.ok());
    EXPECT_EQ(progress_calls, 1);
    EXPECT_TRUE(outcome.written.empty());
    EXPECT_EQ(read_file(temp_.path() / "PA1ABC.txt"), "earlier");
    // Only the two original names remain, so no half-written or temporary file survives the stop.
    EXPECT_EQ(names_in(temp_.path()), (std::vector<std::string>{"Logs", "PA1ABC.txt"}));
}

// "  /P " leaves no call once blanks and the portable suffix go, so the run ends before listing:
// the logs folder does not even exist and no progress is reported, yet the outcome is ok.
TEST_F(RunRebuild, EmptyEntryListsNothingAndWritesNothing) {
    int progress_calls = 0;
    const RunOutcome outcome =
        run_rebuild("  /P ", [&](double) { ++progress_calls; },
                    {.logs_folder = temp_.path() / "Missing", .output_folder = temp_.path()});
    EXPECT_EQ(outcome.qso_count, 0U);
    EXPECT_TRUE(outcome.ok());
    EXPECT_EQ(progress_calls, 0);
}

// The earlier file is 100000 bytes, far longer than the new log, so checking both its start and
// its end shows it was replaced whole rather than overwritten in place with a leftover tail.
TEST_F(RunRebuild, ReplacesAnEarlierLogWholeAndLeavesNoTemporaryFile) {
    temp_.write("Logs/a.edi", kOneQso);
    temp_.write("PA1ABC.txt", std::string(100000, 'x'));
    const RunOutcome outcome = run("PA1ABC");
    EXPECT_EQ(outcome.qso_count, 1U);
    const std::string text = read_file(temp_.path() / "PA1ABC.txt");
    EXPECT_TRUE(text.starts_with("[REG1TEST;1]\r\n"));
    EXPECT_TRUE(text.ends_with(
        "[QSORecords;1]\r\n260502;1405;DL1XYZ;1;59;004;59;001;;JO31AB;215;;N;;\r\n"));
    EXPECT_EQ(names_in(temp_.path()), (std::vector<std::string>{"Logs", "PA1ABC.txt"}));
}

TEST_F(RunRebuild, NamesTheFileAfterTheCallMadeSafe) {
    struct Case {
        std::string_view entered, name;
    };
    // "/" turns into "_", and a reserved device name gets "_" appended even when a suffix followed
    // it: "lpt1/p" gives "LPT1_.txt".
    const Case cases[] = {
        {.entered = "pa/dl1abc", .name = "PA_DL1ABC.txt"},
        {.entered = "con", .name = "CON_.txt"},  // on Windows, CON.txt would be the console
        {.entered = "lpt1/p", .name = "LPT1_.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entered);
        // Overwritten on each pass with LF line ends and the upper-cased entry as worked call, so
        // every case finds exactly one record.
        temp_.write("Logs/a.edi", "PCALL=DL1XYZ\n20260502;1405;" + ascii_upper(c.entered) +
                                      ";1;59;001;59;004;;JO22KD;215;;N;;\n");
        const RunOutcome outcome = run(c.entered);
        EXPECT_EQ(outcome.written, (std::vector<fs::path>{temp_.path() / c.name}));
        EXPECT_EQ(read_file(temp_.path() / c.name).substr(0, 14), "[REG1TEST;1]\r\n");
    }
}

// A folder already holds the output name, so writing the log must fail.
TEST_F(RunRebuild, ReportsAnOutputItCouldNotWrite) {
    temp_.write("Logs/a.edi", kOneQso);
    temp_.write("PA1ABC.txt/keep", "a folder holds the name");
    const RunOutcome outcome = run("PA1ABC");
    EXPECT_EQ(outcome.qso_count, 1U);
    EXPECT_FALSE(outcome.ok());
    EXPECT_TRUE(outcome.written.empty());
    // The failure is reported against the intended path with its error, and the blocking folder
    // and its file are left untouched.
    ASSERT_EQ(outcome.unwritten.size(), 1U);
    EXPECT_EQ(outcome.unwritten[0].path, temp_.path() / "PA1ABC.txt");
    EXPECT_TRUE(outcome.unwritten[0].error);
    EXPECT_EQ(names_in(temp_.path()), (std::vector<std::string>{"Logs", "PA1ABC.txt"}));
    EXPECT_EQ(read_file(temp_.path() / "PA1ABC.txt/keep"), "a folder holds the name");
}

TEST_F(RunRebuild, ReportsUnreadableSourcesAndStillWritesWhatItFound) {
    temp_.write("Logs/a.edi", kOneQso);
    // gone.edi sits in the listing but cannot be read; the run must list it as unreadable and
    // still write the log found in a.edi.
    const UnreadableEntry gone(temp_.path() / "Logs" / "gone.edi");
    const RunOutcome outcome = run("PA1ABC");
    EXPECT_EQ(outcome.qso_count, 1U);
    ASSERT_EQ(outcome.unreadable.size(), 1U);
    EXPECT_EQ(outcome.unreadable[0].path.filename(), "gone.edi");
    EXPECT_EQ(outcome.written.size(), 1U);
}

namespace {

// A station's log on one band with one QSO with PA1ABC; `band` empty leaves out "PBand=".
std::string band_log(std::string_view call, std::string_view locator, std::string_view band,
                     std::string_view sent_number) {
    // Every station's log carries the same TDate, so the tests can check how a rebuilt log's dates
    // are formed.
    std::string text = "[REG1TEST;1]\r\nTDate=20260502;20260503\r\nPCall=" + std::string(call) +
                       "\r\nPWWLo=" + std::string(locator) + "\r\n";
    if (!band.empty()) {
        text += "PBand=" + std::string(band) + "\r\n";
    }
    // The worked station's own serial goes in the sixth field and the sought call's serial,
    // sent_number, in the eighth.
    return text + "[QSORecords;1]\r\n20260502;1405;PA1ABC;1;59;001;59;" + std::string(sent_number) +
           ";;JO22KD;215;;;;\r\n";
}

// The first line that starts with `key`, without its line end.
std::string line_of(const std::string& text, std::string_view key) {
    // Searching for "\n" plus the key means a key on the text's very first line is never found;
    // rebuilt logs start with "[REG1TEST;1]", so that does not matter here.
    const auto found = text.find("\n" + std::string(key));
    if (found == std::string::npos) {
        return {};
    }
    const auto start = found + 1;
    // With no "\r\n" after the key, find gives npos and substr returns the rest of the text.
    return text.substr(start, text.find("\r\n", start) - start);
}

}  // namespace

// "1,3 GHz" and "1296 MHz" are expected to name the same band, so three records make two logs: one
// record in the 144 log and two in the 1296 log.
TEST_F(RunRebuild, WritesOneLogPerBandWhenTheQsosSpanSeveral) {
    temp_.write("Logs/a.edi", band_log("DL1XYZ", "JO31AB", "144 MHz", "004"));
    temp_.write("Logs/b.edi", band_log("DL1XYZ", "JO31AB", "1,3 GHz", "002"));
    temp_.write("Logs/c.edi", band_log("ON4BBB", "JO20SU", "1296 MHz", "001"));
    const RunOutcome outcome = run("PA1ABC");
    EXPECT_EQ(outcome.qso_count, 3U);
    EXPECT_EQ(names_in(temp_.path()),
              (std::vector<std::string>{"Logs", "PA1ABC_1296.txt", "PA1ABC_144.txt"}));
    EXPECT_EQ(outcome.written.size(), 2U);

    const std::string vhf = read_file(temp_.path() / "PA1ABC_144.txt");
    // The band value is copied upper-cased, "MHz" becoming "MHZ".
    EXPECT_EQ(line_of(vhf, "PBand="), "PBand=144 MHZ");
    EXPECT_EQ(line_of(vhf, "[QSORecords;"), "[QSORecords;1]");
    EXPECT_EQ(line_of(vhf, "260502;"), "260502;1405;DL1XYZ;1;59;004;59;001;;JO31AB;215;;;;");

    const std::string shf = read_file(temp_.path() / "PA1ABC_1296.txt");
    // The last band value met among this log's files: which one depends on the listing order.
    const std::string shf_band = line_of(shf, "PBand=");
    EXPECT_TRUE(shf_band == "PBand=1,3 GHZ" || shf_band == "PBand=1296 MHZ") << shf_band;
    EXPECT_EQ(line_of(shf, "[QSORecords;"), "[QSORecords;2]");
    EXPECT_EQ(line_of(shf, "260502;"), "260502;1405;ON4BBB;1;59;001;59;001;;JO20SU;215;;;;");
    // TDate comes through from the sources, though none of them carries a TDate matching the date
    // of their only QSO.
    EXPECT_EQ(line_of(shf, "TDate="), "TDate=20260502;20260503");
}

// "144 MHz" and "145 MHZ" are expected to count as one band, and a file without PBand joins it, so
// one log with three records is written, named without a band suffix.
TEST_F(RunRebuild, KeepsOneLogForOneBandHoweverItIsWrittenAndForFilesWithoutBand) {
    temp_.write("Logs/a.edi", band_log("DL1XYZ", "JO31AB", "144 MHz", "004"));
    temp_.write("Logs/b.edi", band_log("ON4BBB", "JO20SU", "145 MHZ", "002"));
    temp_.write("Logs/c.edi", band_log("G4CCC", "IO91VL", "", "003"));
    // A log of another band without a QSO with PA1ABC, whatever its place in the listing.
    temp_.write(
        "Logs/d.edi",
        band_log("F6DDD", "JN18AB", "432 MHz", "002")
            .replace(band_log("F6DDD", "JN18AB", "432 MHz", "002").find("PA1ABC"), 6, "ON4XYZ"));
    const RunOutcome outcome = run("PA1ABC");
    EXPECT_EQ(outcome.qso_count, 3U);
    EXPECT_EQ(names_in(temp_.path()), (std::vector<std::string>{"Logs", "PA1ABC.txt"}));
    const std::string log = read_file(temp_.path() / "PA1ABC.txt");
    EXPECT_EQ(line_of(log, "[QSORecords;"), "[QSORecords;3]");
    const std::string band = line_of(log, "PBand=");
    EXPECT_TRUE(band == "PBand=144 MHZ" || band == "PBand=145 MHZ") << band;
}

// Once there are two named bands, records from a file without PBand get a log of their own,
// suffixed "NOBAND", with an empty PBand line.
TEST_F(RunRebuild, GivesRecordsWithoutBandTheirOwnLogBesideTwoBands) {
    temp_.write("Logs/a.edi", band_log("DL1XYZ", "JO31AB", "144 MHz", "004"));
    temp_.write("Logs/b.edi", band_log("ON4BBB", "JO20SU", "432 MHz", "002"));
    temp_.write("Logs/c.edi", band_log("G4CCC", "IO91VL", "", "003"));
    const RunOutcome outcome = run("PA1ABC");
    EXPECT_EQ(names_in(temp_.path()),
              (std::vector<std::string>{"Logs", "PA1ABC_144.txt", "PA1ABC_432.txt",
                                        "PA1ABC_NOBAND.txt"}));
    const std::string noband = read_file(temp_.path() / "PA1ABC_NOBAND.txt");
    EXPECT_EQ(line_of(noband, "PBand="), "PBand=");
    EXPECT_EQ(line_of(noband, "PCall="), "PCall=PA1ABC");
    EXPECT_EQ(line_of(noband, "[QSORecords;"), "[QSORecords;1]");
}

// "ABC.1" and "ABC_1" become the same file name once made safe, so their records share one log of
// two; the 300-digit band is cut to 24 characters in the name, and the run still counts as ok.
TEST_F(RunRebuild, BandValuesThatGiveTheSameFileNameShareOneLog) {
    temp_.write("Logs/a.edi", band_log("DL1XYZ", "JO31AB", "144 MHz", "004"));
    temp_.write("Logs/b.edi", band_log("ON4BBB", "JO20SU", "ABC.1", "002"));
    temp_.write("Logs/c.edi", band_log("G4CCC", "IO91VL", "ABC_1", "003"));
    temp_.write("Logs/d.edi", band_log("F6DDD", "JN18AB", std::string(300, '9'), "005"));
    const RunOutcome outcome = run("PA1ABC");
    EXPECT_TRUE(outcome.ok());
    const std::string long_band = "PA1ABC_" + std::string(24, '9') + ".txt";
    EXPECT_EQ(names_in(temp_.path()),
              (std::vector<std::string>{"Logs", "PA1ABC_144.txt", long_band, "PA1ABC_ABC_1.txt"}));
    EXPECT_EQ(line_of(read_file(temp_.path() / "PA1ABC_ABC_1.txt"), "[QSORecords;"),
              "[QSORecords;2]");
}

TEST_F(RunRebuild, TakesEachSerialOfALogHandedInTwiceOnceAndNamesBothFiles) {
    // DL1XYZ's copies: each line a QSO as "its serial;worked call;PA1ABC's serial". The second
    // file is the newer one.
    const auto copy = [](std::string_view call, const std::vector<std::string>& qsos) {
        std::string text =
            "[REG1TEST;1]\r\nPCall=" + std::string(call) + "\r\nPWWLo=JO31AB\r\nPBand=144 MHz\r\n";
        for (const std::string& qso : qsos) {
            const auto first = qso.find(';');
            const auto second = qso.find(';', first + 1);
            text += "20260502;1405;" + qso.substr(first + 1, second - first - 1) + ";1;59;" +
                    qso.substr(0, first) + ";59;" + qso.substr(second + 1) + ";;JO22KD;215;;;;\r\n";
        }
        return text;
    };
    struct Case {
        std::string_view name;
        std::string first, second;
        std::vector<std::string> want;  // PA1ABC's serials in the rebuilt log
        std::size_t differing;
        std::string taken;  // "" for an identical copy
    };
    // The baseline copy: one QSO with the sought call, whose serial is 004.
    const std::string log = copy("DL1XYZ", {"001;PA1ABC;004"});
    std::string other_line_ends = log;
    // The same records with LF line ends only, which must count as an identical copy with nothing
    // taken.
    std::erase(other_line_ends, '\r');
    const Case cases[] = {
        {.name = "the same records, other line ends",
         .first = log,
         .second = other_line_ends,
         .want = {"004"},
         .differing = 0,
         .taken = ""},
        {.name = "a record corrected: the newer copy's",
         .first = log,
         .second = copy("dl1xyz/p", {"001;PA1ABC;009"}),
         .want = {"009"},
         .differing = 1,
         .taken = "second.edi"},
        {.name = "the copy holding more records wins, however old",
         .first = copy("DL1XYZ", {"001;PA1ABC;009", "002;ON4BBB;001"}),
         .second = log,
         .want = {"009"},
         .differing = 2,
         .taken = "first.edi"},
        {.name = "a record in only one copy is kept",
         .first = copy("DL1XYZ", {"001;ON4BBB;001", "002;G4CCC;001", "003;F6DDD;001"}),
         .second = copy("DL1XYZ", {"001;ON4BBB;001", "004;PA1ABC;004"}),
         .want = {"004"},
         .differing = 3,
         .taken = "first.edi"},
        {.name = "a serial with leading zeros is the same QSO",
         .first = copy("DL1XYZ", {"0001;PA1ABC;004", "002;ON4BBB;001"}),
         .second = log,
         .want = {"004"},
         .differing = 2,
         .taken = "first.edi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        const fs::path first = temp.write("Logs/first.edi", c.first);
        const fs::path second = temp.write("Logs/second.edi", c.second);
        // The second file is made one hour newer, so which copy counts as newer does not depend on
        // how fast the two writes ran.
        fs::last_write_time(second, fs::last_write_time(first) + std::chrono::hours(1));
        const RunOutcome outcome = run_rebuild(
            "PA1ABC", {}, {.logs_folder = temp.path() / "Logs", .output_folder = temp.path()});
        ASSERT_EQ(outcome.logs.size(), 1U);
        std::vector<std::string> serials;
        // The sent-number field of each rebuilt record is the sought call's own serial, the one
        // its source logged as received.
        for (const std::string& line : record_lines_of(read_file(outcome.written.at(0)))) {
            serials.push_back(split_record(line).at(qso_field::kSentNumber));
        }
        EXPECT_EQ(serials, c.want);
        std::vector<const Finding*> duplicates;
        for (const Finding& finding : outcome.logs[0].audit.findings) {
            if (finding.kind == FindingKind::duplicate_log) {
                duplicates.push_back(&finding);
            }
        }
        ASSERT_EQ(duplicates.size(), 1U);
        EXPECT_EQ(duplicates[0]->worked, "DL1XYZ");
        // Sorted because the finding may name the two files in either order.
        std::vector<std::string> named = {duplicates[0]->file, duplicates[0]->logged};
        std::sort(named.begin(), named.end());
        EXPECT_EQ(named, (std::vector<std::string>{"first.edi", "second.edi"}));
        EXPECT_EQ(duplicates[0]->differing, c.differing);
        EXPECT_EQ(duplicates[0]->taken, c.taken);
    }
}

// A text file and an empty file are listed as not logs; a file whose record has no PCALL before it
// is neither listed nor counted, and the run stays ok.
TEST_F(RunRebuild, NamesFilesThatAreNoContestLogWithoutFailing) {
    temp_.write("Logs/a.edi", kOneQso);
    temp_.write("Logs/readme.txt", "Logs of the spring contest, as mailed in.\r\n");
    temp_.write("Logs/empty.edi", "");
    temp_.write("Logs/no-call.edi", "20260502;1405;XX9XX;1;59;001;59;004;;JO22KD;215;;N;;\r\n");
    RunOutcome outcome = run("PA1ABC");
    EXPECT_TRUE(outcome.ok());
    EXPECT_EQ(outcome.qso_count, 1U);
    // Sorted because not_logs follows the folder listing, whose order is not fixed.
    std::sort(outcome.not_logs.begin(), outcome.not_logs.end());
    EXPECT_EQ(outcome.not_logs, (std::vector<fs::path>{temp_.path() / "Logs" / "empty.edi",
                                                       temp_.path() / "Logs" / "readme.txt"}));
}

// The 144 MHz sources log serials 001 and 003 from the sought call, so one serial is counted
// missing there.
TEST_F(RunRebuild, AuditsEachBandsLogWithTheNearMissesOfItsBand) {
    // PA1ABC sent 1 to 3 on 144 MHz; serial 2 was logged as PA1ABD. On 432 MHz it sent 1; a
    // station there logged PA1XBC with serial 2, which must not count against the 144 MHz log.
    temp_.write("Logs/a.edi", band_log("DL1XYZ", "JO31AB", "144 MHz", "001"));
    temp_.write("Logs/b.edi", band_log("ON4BBB", "JO20SU", "144 MHz", "003"));
    temp_.write("Logs/c.edi",
                "PCall=G4CCC\r\nPBand=144 MHz\r\n20260502;1410;PA1ABD;1;59;007;59;002;;;1;;;;\r\n");
    temp_.write("Logs/d.edi", band_log("F6DDD", "JN18AB", "432 MHz", "001"));
    temp_.write(
        "Logs/e.edi",
        "PCall=OK1EEE\r\nPBand=432 MHz\r\n20260502;1510;PA1XBC;1;59;002;59;002;;;1;;;;\r\n");
    const RunOutcome outcome = run("PA1ABC");
    ASSERT_EQ(outcome.logs.size(), 2U);
    for (const RebuiltLog& log : outcome.logs) {
        SCOPED_TRACE(log.path.filename().string());
        std::vector<std::string> busted;
        for (const Finding& finding : log.audit.findings) {
            if (finding.kind == FindingKind::busted_call) {
                busted.push_back(finding.logged + " " + finding.worked + " " + finding.file + ":" +
                                 std::to_string(finding.line));
            }
        }
        // The 144 MHz log is expected to report only the near miss in c.edi; the 432 MHz log is
        // expected to report none.
        const bool vhf = log.band == "144";
        EXPECT_EQ(busted, vhf ? std::vector<std::string>{"PA1ABD G4CCC c.edi:3"}
                              : std::vector<std::string>{});
        EXPECT_EQ(log.audit.summary.missing_serials, vhf ? 1U : 0U);
    }
}

// The expected text fixes the whole header layout, blank fields included. The contest name is
// trimmed and upper-cased, the records are sorted by time, and CQSOP and CToSc are 165 + 145 =
// 310, the sum of the record points; the first record has no points because its locator is "IO9".
// The last record's points are expected as 145, not the 142 its source logged beside locator
// JO22KC, which is not the JO22KD the other sources give.
TEST_F(RunRebuild, CompletesALogWithItsNameDatesPointsNewSquaresAndClaim) {
    // PA1ABC sent 001 to G4CCC, whose own locator is none, 002 to DL2QQ/P just before midnight
    // and 003 to DL1XYZ after it, both in big square JO31. DL1XYZ logged PA1ABC's locator
    // wrongly, and so its points; its "N" is its own new square, not PA1ABC's.
    temp_.write("Logs/a.edi",
                "[REG1TEST;1]\r\nTName=Cupa Tavrin\r\nPCall=DL1XYZ\r\nPWWLo=JO31AB\r\n"
                "PBand=144 MHz\r\n[QSORecords;1]\r\n"
                "20260503;0010;PA1ABC;1;59;007;59;003;;JO22KC;142;;N;;\r\n");
    temp_.write("Logs/b.edi",
                "[REG1TEST;1]\r\nTName= cupa tavrin \r\nPCall=DL2QQ/P\r\nPWWLo=JO31MM\r\n"
                "PBand=144 MHz\r\n[QSORecords;1]\r\n"
                "20260502;2350;PA1ABC;1;59;012;59;002;;JO22KD;165;;;;\r\n");
    temp_.write("Logs/c.edi",
                "[REG1TEST;1]\r\nTName=Other Contest\r\nPCall=G4CCC\r\nPWWLo=IO9\r\n"
                "PBand=144 MHz\r\n[QSORecords;1]\r\n"
                "20260502;1405;PA1ABC;1;59;001;59;001;;JO22KD;1;;N;;\r\n");
    const RunOutcome outcome = run_complete("PA1ABC");
    EXPECT_TRUE(outcome.ok());
    EXPECT_EQ(outcome.written, (std::vector<fs::path>{temp_.path() / "PA1ABC.txt"}));
    EXPECT_EQ(read_file(temp_.path() / "PA1ABC.txt"),
              "[REG1TEST;1]\r\n"
              "TName=CUPA TAVRIN\r\n"
              "TDate=20260502;20260503\r\n"
              "PCall=PA1ABC\r\n"
              "PWWLo=JO22KD\r\n"
              "PExch=\r\nPAdr1=\r\nPAdr2=\r\nPSect=\r\n"
              "PBand=144 MHZ\r\n"
              "PClub=\r\nRName=\r\nRCall=\r\nRAdr1=\r\nRAdr2=\r\nRPoCo=\r\nRCity=\r\nRCoun=\r\n"
              "RPhon=\r\nRHBBS=\r\nMOpe1=\r\nMOpe2=\r\nSTXEq=\r\nSPowe=\r\nSRXEq=\r\nSAnte=\r\n"
              "SAntH=\r\n"
              "CQSOs=3;1\r\n"
              "CQSOP=310\r\n"
              "CWWLs=1;0;1\r\n"
              "CWWLB=\r\nCExcs=\r\nCExcB=\r\nCDXCs=\r\nCDXCB=\r\n"
              "CToSc=310\r\n"
              "CODXC=DL2QQ/P;JO31MM;164\r\n"
              " \r\n"
              "[Remarks]\r\n"
              "Rebuilt by Tavrin Log from 3 stations' logs; not the station's own log.\r\n"
              "[QSORecords;3]\r\n"
              "260502;1405;G4CCC;1;59;001;59;001;;IO9;;;;;\r\n"
              "260502;2350;DL2QQ/P;1;59;002;59;012;;JO31MM;165;;N;;\r\n"
              "260503;0010;DL1XYZ;1;59;003;59;007;;JO31AB;145;;;;\r\n");
}

TEST_F(RunRebuild, CompletesEachBandsLogFromItsOwnQsos) {
    // One file switches PBand halfway, so its first record must go to the 144 log and its second
    // to the 432 log.
    temp_.write("Logs/a.edi",
                "TName=Cupa Tavrin\r\nPCall=DL1XYZ\r\nPWWLo=JO31AB\r\nPBand=144 MHz\r\n"
                "20260502;1405;PA1ABC;1;59;004;59;001;;JO22KD;145;;N;;\r\n"
                "PBand=432 MHz\r\n"
                "20260502;1805;PA1ABC;1;59;002;59;001;;JO22KD;145;;N;;\r\n");
    temp_.write("Logs/b.edi",
                "TName=Cupa Tavrin\r\nPCall=ON4BBB\r\nPWWLo=JO20SU\r\nPBand=432 MHz\r\n"
                "20260503;0905;PA1ABC;1;59;009;59;002;;JO22KD;151;;N;;\r\n");
    const RunOutcome outcome = run_complete("PA1ABC");
    EXPECT_TRUE(outcome.ok());
    struct Case {
        std::string_view file;
        std::vector<std::string> lines;  // the header lines a complete log fills, then the records
    };
    // Each band's totals come only from its own records: CQSOP is 145 on 144 MHz and 145 + 151 =
    // 296 on 432 MHz, and the remark counts 1 and 2 stations.
    const Case cases[] = {
        {.file = "PA1ABC_144.txt",
         .lines = {"TName=CUPA TAVRIN", "TDate=20260502;20260502", "CQSOs=1;1", "CQSOP=145",
                   "CWWLs=1;0;1", "CToSc=145", "CODXC=DL1XYZ;JO31AB;144",
                   "Rebuilt by Tavrin Log from 1 station's log; not the station's own log.",
                   "260502;1405;DL1XYZ;1;59;001;59;004;;JO31AB;145;;N;;"}},
        {.file = "PA1ABC_432.txt",
         .lines = {"TName=CUPA TAVRIN", "TDate=20260502;20260503", "CQSOs=2;1", "CQSOP=296",
                   "CWWLs=2;0;1", "CToSc=296", "CODXC=ON4BBB;JO20SU;150",
                   "Rebuilt by Tavrin Log from 2 stations' logs; not the station's own log.",
                   "260502;1805;DL1XYZ;1;59;001;59;002;;JO31AB;145;;N;;",
                   "260503;0905;ON4BBB;1;59;002;59;009;;JO20SU;151;;N;;"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string log = read_file(temp_.path() / c.file);
        std::vector<std::string> lines;
        // A missing key gives an empty string from line_of, which then fails the comparison
        // visibly.
        for (const std::string_view key :
             {"TName=", "TDate=", "CQSOs=", "CQSOP=", "CWWLs=", "CToSc=", "CODXC=", "Rebuilt "}) {
            lines.push_back(line_of(log, key));
        }
        for (std::string& record : record_lines_of(log)) {
            lines.push_back(std::move(record));
        }
        EXPECT_EQ(lines, c.lines);
    }
}
