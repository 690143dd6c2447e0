/*
 * Tests the scan that searches a folder's logs for QSO records naming a missing call and mirrors
 * each one into the missing station's own view of the contact. mirror_qso is tested on its own
 * against split records. The ScanLogs fixture writes logs into the Logs subfolder of a TempFolder,
 * runs scan_logs or scan_folder on that subfolder, and appends every progress percentage it
 * reports to progress_. The last two tests check storage. Lines kept by WorkerFinds must stay
 * intact while more are added, and LargeAllocator must keep a vector's values as it grows past
 * huge-page size and shrinks back.
 */
#include "scan/scan.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "scan/found_lines.h"
#include "scan/huge_pages.h"
#include "temp_folder.h"
#include "unreadable_entry.h"

namespace {

// A log with CRLF line ends whose PCall and PWWLo become the call and locator of any record
// mirrored from it. Only its first record names PA1ABC, so each scan for PA1ABC finds exactly one
// record in it.
constexpr std::string_view kDl1xyzLog =
    "[REG1TEST;1]\r\n"
    "TDate=20260502;20260503\r\n"
    "PCall=DL1XYZ\r\n"
    "PWWLo=JO31AB\r\n"
    "PBand=144 MHz\r\n"
    "[QSORecords;2]\r\n"
    "20260502;1405;PA1ABC;1;59;001;59;004;;JO22KD;215;;N;;\r\n"
    "20260502;1410;ON4BBB;1;59;002;59;010;;JO20SU;180;;N;;\r\n";

// After mirroring, the call field holds the PCall of the log the record came from. This list
// therefore names who worked the missing station, in the order of result.records. Tests sort it
// because the folder's listing order is not fixed.
std::vector<std::string> calls_of(const ScanResult& result) {
    std::vector<std::string> calls;
    for (const QsoRecord& record : result.records) {
        calls.emplace_back(record.field(qso_field::kCall));
    }
    return calls;
}

class ScanLogs : public ::testing::Test {
protected:
    // Runs the entered text through normalize_missing_call first, as typed input would be, and
    // appends each reported percentage to progress_ in the order reported.
    ScanResult scan(std::string_view entered) {
        return scan_logs(logs(), normalize_missing_call(entered),
                         [this](double percent) { progress_.push_back(percent); });
    }
    // Same as scan but through scan_folder with several calls in one pass; each call's result is
    // later taken by its index with take_result.
    FolderScan scan_many(const std::vector<std::string_view>& entered) {
        std::vector<MissingCall> calls;
        for (const std::string_view call : entered) {
            calls.push_back(normalize_missing_call(call));
        }
        return scan_folder(logs(), calls, [this](double percent) { progress_.push_back(percent); });
    }
    // The Logs subfolder exists only once write_log has put a file in it, so a test that writes
    // nothing scans a missing folder.
    std::filesystem::path logs() const { return temp_.path() / "Logs"; }
    void write_log(std::string_view name, std::string_view text) const {
        temp_.write(std::filesystem::path("Logs") / name, text);
    }

    // Removed with everything written into it when the test ends, so each test starts from an
    // empty folder.
    TempFolder temp_;
    std::vector<double> progress_;
};

}  // namespace

// Mirroring swaps sides. Call and locator come from the header, and the sent and received reports
// and numbers trade places. The date keeps its last six digits (20260502 becomes 260502). The
// record is cut to fifteen fields with the last one emptied, so D becomes empty and X and Y are
// dropped.
TEST(MirrorQso, GivesTheMissingStationsView) {
    SourceHeader header;
    header.pcall = "DL1XYZ";
    header.pwwlo = "JO31AB";
    const auto fields =
        split_record("20260502;1405;PA1ABC;6;59;0012;57;01234;EX;JO22KD;215;A;B;C;D;X;Y");
    // Received number 0012 becomes sent 012 and received 01234 becomes 1234, each trimmed of
    // leading zeros down to no fewer than three digits.
    const QsoRecord want({"260502", "1405", "DL1XYZ", "6", "57", "1234", "59", "012", "EX",
                          "JO31AB", "215", "A", "B", "C", ""});
    EXPECT_EQ(mirror_qso(fields, header), want);
}

// Only modes 3 and 4 change, into each other. Every other value, including an empty field and the
// two-character 34, passes through as written.
TEST(MirrorQso, TurnsMixedModesRoundAndKeepsTheOthers) {
    // 3 is "sent SSB, received CW" on the counterpart's side: the missing station sent CW.
    struct Case {
        std::string_view mode, want;
    };
    const Case cases[] = {
        {.mode = "3", .want = "4"},   {.mode = "4", .want = "3"}, {.mode = "1", .want = "1"},
        {.mode = "2", .want = "2"},   {.mode = "6", .want = "6"}, {.mode = "", .want = ""},
        {.mode = "34", .want = "34"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const auto fields = split_record("260502;1405;PA1ABC;" + std::string(c.mode) + ";59;001");
        EXPECT_EQ(mirror_qso(fields, SourceHeader{}).field(qso_field::kMode), c.want);
    }
}

// The cases fit one rule: leading zeros are dropped only while more than three digits remain. So
// 0012 gives 012, 0000 gives 000, and 12 stays as it is.
TEST(MirrorQso, TrimsSerialsOnlyOfLeadingZerosAndReadsMissingFieldsAsEmpty) {
    struct Case {
        std::string_view number, want;
    };
    const Case cases[] = {
        {.number = "0012", .want = "012"},   {.number = "1234", .want = "1234"},
        {.number = "01234", .want = "1234"}, {.number = "0000", .want = "000"},
        {.number = "12", .want = "12"},      {.number = "", .want = ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // The record stops right after the sent number. The absent received number becomes an
        // empty sent number, and with an empty header the call is empty too; the six-digit date
        // stays as it is.
        const auto fields = split_record("260502;1405;PA1ABC;1;59;" + std::string(c.number));
        const QsoRecord mirrored = mirror_qso(fields, SourceHeader{});
        EXPECT_EQ(mirrored.field(qso_field::kReceivedNumber), c.want);
        EXPECT_EQ(mirrored.field(qso_field::kSentNumber), "");
        EXPECT_EQ(mirrored.field(qso_field::kCall), "");
        EXPECT_EQ(mirrored.field(qso_field::kDate), "260502");
    }
}

// b.edi uses LF line ends, lower-case keys and values, and a /P call it logged twice. The match
// ignores case and takes the portable form as well, so both files give three records in all. The
// header reported is a.edi's, the only one with TDate and PBand.
TEST_F(ScanLogs, FindsTheCallInAnyCaseAndRecordsWhatTheCounterpartLogged) {
    write_log("a.edi", kDl1xyzLog);
    write_log("b.edi",
              "pcall=on4bbb\n"
              "pwwlo=jo20su\n"
              "20260502;1520;pa1abc/p;1;59;012;57;105;;jo22kc;180;;;;\n"
              "20260502;1521;pa1abc/p;1;59;013;57;106;;jo22kc;180;;;D\n");  // logged twice
    const ScanResult result = scan("Pa1Abc");
    // logged_calls, logged_locators and record_bands each hold one entry per record found, hence
    // three of each.
    ASSERT_EQ(result.records.size(), 3U);
    auto calls = result.logged_calls;
    std::sort(calls.begin(), calls.end());
    // Each entry keeps the call as the counterpart wrote it, upper-cased and with its /P.
    EXPECT_EQ(calls, (std::vector<std::string>{"PA1ABC", "PA1ABC/P", "PA1ABC/P"}));
    EXPECT_EQ(result.logged_locators.size(), 3U);
    EXPECT_EQ(result.record_bands.size(), 3U);
    auto worked = calls_of(result);
    std::sort(worked.begin(), worked.end());
    EXPECT_EQ(worked, (std::vector<std::string>{"DL1XYZ", "ON4BBB", "ON4BBB"}));
    EXPECT_EQ(result.header.tdate, "20260502;20260503");
    // Header values are upper-cased: 144 MHz becomes 144 MHZ.
    EXPECT_EQ(result.header.pband, "144 MHZ");
}

TEST_F(ScanLogs, ReadsLfCrLfAndCrOnlyFilesAlikeAndAFinalLineWithoutLineEnd) {
    // The same text is written once with each line end into a fresh folder, so no run sees
    // another's file.
    for (const std::string_view eol : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(eol == "\n" ? "LF" : eol == "\r" ? "CR" : "CRLF");
        TempFolder temp;
        // PBAND comes after the record and the last line has no line end, yet the header still
        // picks it up. The record's own locator field X is replaced by the header's IO91VL.
        const std::string text = "PCALL=G4CCC" + std::string(eol) + "PWWLO=IO91VL" +
                                 std::string(eol) + "20260503;0802;PA1ABC;1;59;1;59;2;;X;1;;;;" +
                                 std::string(eol) + "PBAND=432 MHz";
        temp.write("Logs/g.log", text);
        const ScanResult result =
            scan_logs(temp.path() / "Logs", normalize_missing_call("PA1ABC"), {});
        ASSERT_EQ(result.records.size(), 1U);
        EXPECT_EQ(result.records[0].field(qso_field::kCall), "G4CCC");
        EXPECT_EQ(result.records[0].field(qso_field::kLocator), "IO91VL");
        EXPECT_EQ(result.header.pband, "432 MHZ");
    }
}

TEST_F(ScanLogs, TakesCallAndLocatorOnlyFromTheRecordsOwnFile) {
    // Read in whichever order the folder lists them, the second file must never borrow the
    // first file's call: its record comes before its own "PCall=" and is skipped.
    write_log("a.edi", kDl1xyzLog);
    write_log("b.edi",
              "20260502;1520;PA1ABC;1;59;012;57;105;;JO22KD;180;;;;\n"
              "PCall=ON4BBB\n"
              "20260502;1521;PA1ABC;1;59;013;57;106;;JO22KD;180;;;;\n");
    const ScanResult result = scan("PA1ABC");
    auto worked = calls_of(result);
    std::sort(worked.begin(), worked.end());
    EXPECT_EQ(worked, (std::vector<std::string>{"DL1XYZ", "ON4BBB"}));
    for (const QsoRecord& record : result.records) {
        const bool own_locator = record.field(qso_field::kCall) == "DL1XYZ";
        // b.edi has no PWWLo, so its record gets an empty locator; only the DL1XYZ record carries
        // a header locator.
        EXPECT_EQ(record.field(qso_field::kLocator), own_locator ? "JO31AB" : "");
    }
}

// Spaces and tabs around header values are trimmed before upper-casing: " dl1xyz " becomes DL1XYZ.
TEST_F(ScanLogs, MirrorsHeaderValuesWithoutTheBlanksAndTabsAroundThem) {
    write_log("a.edi",
              "PCall= dl1xyz \r\nPWWLo=JO62QM\t\r\nPBand=\t144 MHz \r\n"
              "20260502;1405;PA1ABC;1;59;001;59;004;;JO22KD;215;;N;;\r\n");
    const ScanResult result = scan("PA1ABC");
    ASSERT_EQ(result.records.size(), 1U);
    EXPECT_EQ(result.records[0].field(qso_field::kCall), "DL1XYZ");
    EXPECT_EQ(result.records[0].field(qso_field::kLocator), "JO62QM");
    EXPECT_EQ(result.record_bands, std::vector<std::string>{"144 MHZ"});
}

// An empty file and one that is no log still count as files. sub/d.edi is not read because
// subfolders are skipped, so there are three steps of 100/3 each. The last step is compared within
// a tolerance, since three thirds summed in floating point need not give exactly 100.
TEST_F(ScanLogs, ReportsProgressOncePerFileAndSkipsSubfolders) {
    write_log("a.edi", kDl1xyzLog);
    write_log("b.edi", "");
    write_log("c.edi", "not a contest log at all");
    write_log("sub/d.edi", kDl1xyzLog);
    const ScanResult result = scan("PA1ABC");
    EXPECT_EQ(result.records.size(), 1U);
    ASSERT_EQ(progress_.size(), 3U);
    EXPECT_DOUBLE_EQ(progress_[0], 100.0 / 3);
    EXPECT_DOUBLE_EQ(progress_[1], 100.0 / 3 + 100.0 / 3);
    EXPECT_NEAR(progress_[2], 100.0, 1e-9);
}

// The two unreadable entries are reported with the same error message and the scan still reads
// a.edi. Progress counts all three entries, readable or not.
TEST_F(ScanLogs, NamesWhatItCouldNotReadAndGoesOn) {
    write_log("a.edi", kDl1xyzLog);
    const UnreadableEntry first(logs() / "first.edi");
    const UnreadableEntry second(logs() / "second.edi");
    FolderScan scan = scan_many({"PA1ABC"});
    EXPECT_EQ(scan.take_result(0).records.size(), 1U);
    ASSERT_EQ(scan.unreadable.size(), 2U);
    for (const FileProblem& problem : scan.unreadable) {
        EXPECT_NE(problem.path.filename(), "a.edi");
        EXPECT_EQ(problem.error.message(), UnreadableEntry::reason());
    }
    EXPECT_EQ(progress_.size(), 3U);
}

// With no Logs folder, the only problem reported is the folder itself, and since no file is
// visited no progress is reported.
TEST_F(ScanLogs, NamesAMissingLogsFolderAndCallsNoProgress) {
    FolderScan scan = scan_many({"PA1ABC"});
    EXPECT_TRUE(scan.take_result(0).records.empty());
    ASSERT_EQ(scan.unreadable.size(), 1U);
    EXPECT_EQ(scan.unreadable[0].path, logs());
    EXPECT_TRUE(progress_.empty());
}

// The blank-padded /p suffix alone leaves no call to look for. Nothing is read, so there is no
// progress, even though the log has a record with an empty call field.
TEST_F(ScanLogs, EmptyCallReadsNothing) {
    write_log("a.edi", "PCALL=X\n20260502;1405;;;59;001;/P;004;;JO22KD;215;;N;;\n");
    const ScanResult result = scan(" /p ");
    EXPECT_TRUE(result.records.empty());
    EXPECT_TRUE(progress_.empty());
}

// The lines a scan keeps must stay whole while more are kept: several blocks' worth, and one line
// longer than a block.
TEST(WorkerFinds, KeepsEveryLineWholeAsMoreAreKept) {
    constexpr std::uint32_t kLines = 6000;
    constexpr std::size_t kLineBytes = 1000;
    constexpr std::uint32_t kLongLine = kLines / 2;
    std::vector<std::string> lines;
    for (std::uint32_t i = 0; i < kLines; ++i) {
        const std::size_t size = i == kLongLine ? 3 * kLines * kLineBytes / 2 : kLineBytes + i % 7;
        lines.emplace_back(size, static_cast<char>('A' + i % 26));
    }
    WorkerFinds finds;
    const SourceHeader header{.tdate = {}, .pcall = "DL1XYZ", .pband = {}, .pwwlo = {}};
    std::vector<const FoundLine*> kept;
    for (std::uint32_t i = 0; i < kLines; ++i) {
        // Pointers returned early must still show their whole text after every later keep, so kept
        // lines must never move.
        kept.push_back(finds.keep(lines[i], {.file = i / 100, .line = i}, header, "144 MHz"));
    }
    for (std::uint32_t i = 0; i < kLines; ++i) {
        ASSERT_EQ(kept[i]->text(), lines[i]) << "line " << i;
        ASSERT_EQ(kept[i]->origin, (RecordOrigin{.file = i / 100, .line = i}));
    }
    // Every line was kept with the same header and band, so only one context is stored for all of
    // them.
    EXPECT_EQ(finds.contexts.size(), 1U);
}

// A list that grows past the size where it moves into huge pages, and back, keeps every value
// (and, under the sanitizers, gives each block back the way it was taken).
TEST(LargeAllocator, KeepsAListWholeAsItGrowsIntoHugePagesAndShrinks) {
    std::vector<std::uint64_t, LargeAllocator<std::uint64_t>> values;
    // Three huge pages' worth of 64-bit values, so the vector passes the huge-page size while it
    // grows.
    constexpr std::uint64_t kValues = 3 * kHugePageBytes / sizeof(std::uint64_t);
    for (std::uint64_t i = 0; i < kValues; ++i) {
        values.push_back(i * i);
    }
    for (std::uint64_t i = 0; i < kValues; ++i) {
        ASSERT_EQ(values[i], i * i) << "value " << i;
    }
    values.resize(10);
    values.shrink_to_fit();
    // After resize to 10 and shrink_to_fit, the last value is 9*9 = 81.
    EXPECT_EQ(values.back(), 81U);
}
