// The scan looks only at the lines around a hit and at possible header lines. These tests hold it
// to a plain reading of every line, on generated contests and on awkward text.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "contest.h"
#include "logformat/text.h"
#include "scan/scan.h"
#include "temp_folder.h"

namespace fs = std::filesystem;
using namespace std::string_view_literals;

namespace {

// The classic edit distance with swaps of neighbours, by the table.
std::size_t edit_distance(std::string_view a, std::string_view b) {
    // d[i][j] is the distance between the first i characters of a and the first j of b; row and
    // column zero cost i + j insertions or deletions.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) {
        for (std::size_t j = 0; j <= b.size(); ++j) {
            if (i == 0 || j == 0) {
                d[i][j] = i + j;
                continue;
            }
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                                d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            // Swapping two neighbours counts as one edit: "AB" against "BA" gives 1 instead of 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

// Every line upper-cased and tested in turn: the slow, obvious reading of the scan's rules.
ScanResult reference_scan(const fs::path& folder, const MissingCall& call) {
    ScanResult result;
    // An empty call finds nothing, not even header values.
    if (call.base.empty()) {
        return result;
    }
    // The call of each log, as its last "PCALL=" gives it: no near miss names one of them.
    std::set<std::string, std::less<>> stations;
    std::uint32_t file = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_directory()) {
            continue;
        }
        // Taken before the regular-file check, so an entry that is neither a folder nor a regular
        // file still uses up an index.
        const std::uint32_t index = file++;
        if (!entry.is_regular_file()) {
            continue;
        }
        // One header shared by all files: pcall and pwwlo are reset for each file, but tdate and
        // pband carry over from earlier files, and the checks compare the state after the last
        // file.
        SourceHeader& header = result.header;
        header.pcall.reset();
        header.pwwlo.reset();
        // Reset for each file, unlike header.pband, so a record before its file's first PBand line
        // gets an empty band.
        std::optional<std::string> file_band;
        // Upper-casing the whole text makes both the header keys and the call search case-blind.
        const std::string text = ascii_upper(read_file(entry.path()));
        std::uint32_t line_number = 0;
        for_each_line(text, [&](std::string_view line) {
            ++line_number;
            // A key counts only at the very start of a line, so " PCALL=A" and "PCALL =C" set
            // nothing, and a later line for the same key overrides an earlier one.
            const std::pair<std::string_view, std::optional<std::string>*> keys[] = {
                {"TDATE=", &header.tdate},
                {"PCALL=", &header.pcall},
                {"PBAND=", &header.pband},
                {"PWWLO=", &header.pwwlo}};
            for (const auto& [key, slot] : keys) {
                if (line.starts_with(key)) {
                    *slot = std::string(line.substr(key.size()));
                }
            }
            if (line.starts_with("PBAND=")) {
                file_band = header.pband;
            }
            // Record lines before the file's first PCALL line are skipped for hits and near misses
            // alike.
            if (!is_record_line(line) || !header.pcall) {
                return;
            }
            const std::vector<std::string> fields = split_record(line);
            const auto field = [&fields](std::size_t i) {
                return i < fields.size() ? fields[i] : std::string();
            };
            const RecordOrigin origin{.file = index, .line = line_number};
            // A hit needs the call or call plus "/P" as a whole field between semicolons, so
            // "PA1ABC/M", a quoted call or a call at the line's end do not count.
            if (line.find(";" + call.base + ";") != std::string_view::npos ||
                line.find(";" + call.base + "/P;") != std::string_view::npos) {
                result.records.push_back(mirror_qso(fields, header));
                result.logged_calls.push_back(field(qso_field::kCall));
                result.logged_locators.push_back(field(qso_field::kLocator));
                result.record_bands.push_back(file_band.value_or(""));
                result.origins.push_back(origin);
            }
            // The worked call as it stands between the second and third ";".
            std::vector<std::string_view> parts;
            // Splits on every ";", keeping empty parts, so parts[2] is the third field even when
            // earlier fields are empty.
            for (std::size_t start = 0, end = 0; end != std::string_view::npos; start = end + 1) {
                end = line.find(';', start);
                parts.push_back(line.substr(start, end - start));
            }
            // Near misses are sought only in lines of at least four fields and for calls of at
            // least three characters.
            if (parts.size() < 4 || call.base.size() < 3) {
                return;
            }
            std::string_view plain = parts[2];
            if (plain.ends_with("/P")) {
                plain.remove_suffix(2);
            }
            // Exactly one edit: the call itself, at distance 0, never counts as a near miss.
            if (edit_distance(plain, call.base) == 1) {
                const std::string date = field(0);
                std::string serial = field(qso_field::kReceivedNumber);
                // Leading zeros are dropped only down to three digits: "0012" becomes "012",
                // "00001" becomes "001".
                while (serial.size() > 3 && serial.front() == '0') {
                    serial.erase(0, 1);
                }
                // The date keeps its last six characters, as the rebuilt records do.
                result.near_misses.push_back(
                    {.origin = origin,
                     .logged_call = std::string(parts[2]),
                     .station = *header.pcall,
                     .date = date.size() > 6 ? date.substr(date.size() - 6) : date,
                     .time = field(qso_field::kTime),
                     .received_serial = serial,
                     .locator = field(qso_field::kLocator),
                     .band = file_band.value_or("")});
            }
        });
        if (header.pcall) {
            std::string_view station = trim_blanks(*header.pcall);
            if (station.ends_with("/P")) {
                station.remove_suffix(2);
            }
            if (!station.empty()) {
                stations.emplace(station);
            }
        }
    }
    // A near miss naming a station that handed in its own log, with or without "/P", is taken for
    // that station and dropped.
    std::erase_if(result.near_misses, [&stations](const NearMiss& near) {
        std::string_view logged = near.logged_call;
        if (logged.ends_with("/P")) {
            logged.remove_suffix(2);
        }
        return stations.contains(logged);
    });
    return result;
}

void expect_same_result(const ScanResult& got, const ScanResult& want) {
    EXPECT_EQ(got.records, want.records);
    EXPECT_EQ(got.logged_calls, want.logged_calls);
    EXPECT_EQ(got.logged_locators, want.logged_locators);
    EXPECT_EQ(got.record_bands, want.record_bands);
    EXPECT_EQ(got.origins, want.origins);
    EXPECT_EQ(got.near_misses, want.near_misses);
    EXPECT_EQ(got.header.tdate, want.header.tdate);
    EXPECT_EQ(got.header.pband, want.header.pband);
    EXPECT_EQ(got.header.pcall, want.header.pcall);
    EXPECT_EQ(got.header.pwwlo, want.header.pwwlo);
}

void expect_same_scan(const fs::path& folder, std::string_view entered) {
    SCOPED_TRACE(entered);
    const MissingCall call = normalize_missing_call(entered);
    expect_same_result(scan_logs(folder, call, {}), reference_scan(folder, call));
}

// One scan for many calls finds for each what a scan for it alone finds: a few calls, each sought
// on its own, and then with calls enough added that every record line is read and looked up, told
// beforehand which stations handed in a log, as the committee's batch tells it.
void expect_one_scan_serves_many(const fs::path& folder, const std::vector<std::string>& entered) {
    std::vector<MissingCall> calls;
    for (const std::string& call : entered) {
        calls.push_back(normalize_missing_call(call));
    }
    // A first scan finds which stations handed in a log; the later scans are given this list up
    // front.
    const std::vector<std::string> stations = scan_folder(folder, calls, {}).stations_with_logs;
    for (const bool every_line : {false, true}) {
        SCOPED_TRACE(every_line ? "every line read" : "each call sought");
        std::vector<MissingCall> asked = calls;
        // The ten calls "QQ0QA" to "QQ0QJ" are added in the second pass to push the scan into
        // reading every record line.
        for (char filler = 'A'; every_line && filler <= 'J'; ++filler) {
            asked.push_back(normalize_missing_call(std::string("QQ0Q") + filler));
        }
        FolderScan together = scan_folder(folder, asked, {}, {}, stations);
        ASSERT_EQ(together.calls(), asked.size());
        for (std::size_t i = 0; i < calls.size(); ++i) {
            SCOPED_TRACE(entered[i]);
            // Each call's part of the shared scan must equal a scan for that call alone.
            expect_same_result(together.take_result(i), scan_logs(folder, calls[i], {}));
        }
    }
}

// Shows line ends and quotes in a failure message.
std::string visible(std::string_view text) {
    std::string shown;
    for (const char c : text) {
        shown += c == '\r'   ? std::string("\\r")
                 : c == '\n' ? std::string("\\n")
                             : std::string(1, c);
    }
    return shown;
}

}  // namespace

TEST(ScanFastPath, MatchesThePlainReadingOnAGeneratedContest) {
    TempFolder temp;
    std::vector<std::string> calls;
    const ContestSummary summary =
        generate_contest({.seed = 7,
                          .stations = 60,
                          .qsos_per_log = 40,
                          .missing = 2,
                          .bands = {"144", "432"},
                          .noise = NoiseRates{}},
                         [&](const GeneratedLog& log) {
                             // Each generated log is written as it comes, and its PCall value is
                             // kept to be sought as if it were missing.
                             temp.write(fs::path("Logs") / log.file_name, log.text);
                             const auto call_start = log.text.find("PCall=") + 6;
                             const auto call_end = log.text.find_first_of("\r\n", call_start);
                             calls.push_back(log.text.substr(call_start, call_end - call_start));
                         });
    // Two stations leave out their logs, and the first of them must have been worked, so its scan
    // has hits to compare.
    ASSERT_EQ(summary.missing.size(), 2U);
    ASSERT_GT(summary.missing[0].worked, 0U);
    for (const MissingStation& station : summary.missing) {
        expect_same_scan(temp.path() / "Logs", station.call);
    }
    std::vector<std::string> sample;
    // Every seventh station's call, odd positions with "/p" added, checking both the portable form
    // and calls that did hand in a log.
    for (std::size_t i = 0; i < calls.size(); i += 7) {
        sample.push_back(i % 2 == 0 ? calls[i] : calls[i] + "/p");
        expect_same_scan(temp.path() / "Logs", sample.back());
    }
    for (const MissingStation& station : summary.missing) {
        sample.push_back(station.call);
    }
    expect_one_scan_serves_many(temp.path() / "Logs", sample);
}

TEST(ScanFastPath, MatchesThePlainReadingOnAwkwardText) {
    struct Case {
        std::string_view text, entered;
    };
    const Case cases[] = {
        {.text = "PCALL=A\rPWWLO=B\r12345;PA1ABC;x\r", .entered = "pa1abc"},  // CR only
        {.text = "PCALL=A\n12345;PA1ABC;x\r\n99999;pa1abc/p;y\rPBAND=432", .entered = "PA1ABC"},
        {.text = "pcall=low\npwwlo=jo22\n12345;pa1abc;", .entered = "PA1ABC"},         // lower case
        {.text = "PCALL=A\n12345;PA1ABC;1;PA1ABC;pa1abc/P;\n", .entered = "PA1ABC"},   // 3 hits
        {.text = "PCALL=A\n12345;\"PA1ABC\";x\n12345;PA1ABC\n", .entered = "PA1ABC"},  // no match
        {.text = "PCALL=A\n1234A;PA1ABC;\n;PA1ABC;\n12345;PA1ABC/M;\n", .entered = "PA1ABC"},
        {.text = "12345;PA1ABC;early\nPCALL=A\n12345;PA1ABC;late", .entered = "PA1ABC"},
        {.text = " PCALL=A\nXPCALL=B\nPCALL =C\nPCALL=D=E\n12345;PA1ABC;", .entered = "PA1ABC"},
        {.text = "PCALL=A\n12345=PA1ABC;PA1ABC;\n", .entered = "PA1ABC"},  // "=" sixth, record line
        {.text = "\n\n\n\n\n\n=\nPCALL=A\n12345;PA1ABC;", .entered = "PA1ABC"},  // empty lines
        {.text = "PCALL=A\n12345;AAA;AA;AA/P;A;\n", .entered = "aa"},  // overlapping candidates
        {.text = "PCALL=A\n12345;A;\n", .entered = "a"},
        {.text = "PCALL=A\n12345;PA1\nABC;\n", .entered = "pa1\nabc"},  // a call with a line end
        {.text = "PCALL=\xe9\0X\n12345;\xe9\0;\n"sv, .entered = "\xe9\0"sv},  // NUL, high bytes
        {.text = "", .entered = "PA1ABC"},
        {.text = "\r\n\r\n\n\r", .entered = "PA1ABC"},
        {.text = "TDATE=1\nPBAND=2\nPCALL=3\nTDATE=4\n12345;PA1ABC;\nTDATE=5", .entered = "PA1ABC"},
        // Worked calls one edit away: changed, added, dropped, swapped, at either end.
        {.text = "PCALL=A\n1;2;PA1ABD;3;4;5;6;0012;\n1;2;XA1ABC/P;3\n12345;1;PA1AB;2;\n"
                 "12345;1;AP1ABC;x;\n12345;1;PA1ACB/P;\n12345;1;PA1ABCD;\n12345;1;PA1ABC/M;\n",
         .entered = "pa1abc"},
        {.text = "PCALL=A\n12345;1;XPA1ABC;\n12345;1;A1ABC;\n12345;1;PA1ABC;PA1ABX;\n"
                 "12345;1;\"PA1ABX\";\n12345;1;PA1ABX\n12345;PA1ABX;1;\n12345;1;pa1xbc;\n",
         .entered = "PA1ABC"},
        {.text = "PCALL=A\n12345;1;AB;\n12345;1;ABCD;\n12345;1;B;\n", .entered = "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(visible(c.text));
        TempFolder temp;
        temp.write("Logs/a.edi", c.text);
        // A second file whose PBAND comes after its record, so that record gets no band while the
        // shared header still ends with 144.
        temp.write("Logs/b.edi", "PCALL=B\n00000;PA1ABC;\nPBAND=144\n");
        expect_same_scan(temp.path() / "Logs", c.entered);
        expect_one_scan_serves_many(temp.path() / "Logs",
                                    {std::string(c.entered), "PA1ABX", "pa1abc/p", "A"});
    }
}

TEST(ScanFastPath, MatchesThePlainReadingOnRandomText) {
    // Pieces that make up the lines the scan must tell apart, joined at random.
    const std::string_view pieces[] = {
        "PCALL=", "pcall=", "TDATE=", "PBAND=", "PWWLO=", "12345", "2026", ";",    ";;",
        "A1",     "a1",     "A1/P",   "a1/p",   "/M",     "\r",    "\n",   "\r\n", "X",
        "=",      "\"",     "AB1",    "BA1",    "ab1/p",  "AB",    "AB1C"};
    const std::string_view entries[] = {"A1", "a1/p", "1", "AB1"};
    std::mt19937 random(12345);
    TempFolder temp;
    for (int round = 0; round < 300; ++round) {
        std::string text;
        // Up to 79 pieces per round, so empty texts occur too.
        const auto count = random() % 80;
        for (std::size_t i = 0; i < count; ++i) {
            text += pieces[random() % std::size(pieces)];
        }
        SCOPED_TRACE(visible(text));
        temp.write("Logs/log.edi", text);
        expect_same_scan(temp.path() / "Logs", entries[round % std::size(entries)]);
        if (round % 10 == 0) {
            expect_one_scan_serves_many(temp.path() / "Logs", {"A1", "AB1", "ab1/p", "X"});
        }
        // Ends at the first failing round so one fault does not print hundreds of similar
        // failures.
        if (::testing::Test::HasFailure()) {
            return;
        }
    }
}
