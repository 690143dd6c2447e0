// The audit held against what really happened: a generated contest with the mistakes of a real
// one, stations hidden (their logs left out), rebuilt by tavrin-log-cli, and every finding of its
// report scored against the truth that the generator wrote.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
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

namespace {

// The record lines of `text` that name `call` as the worked station, plainly or with "/P".
bool names(std::string_view line, const std::string& call) {
    return line.find(';' + call + ';') != std::string_view::npos ||
           line.find(';' + call + "/P;") != std::string_view::npos;
}

// `text` with `change` made to each record line that passes `take`.
template <typename Take, typename Change>
std::string with_records(const std::string& text, Take take, Change change) {
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size() - 1) + 1;
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line[0] >= '0' && line[0] <= '9' && take(line)) {
            change(line);
        }
        out += line;
        start = end;
    }
    return out;
}

std::vector<std::string> fields_of(const std::string& line) {
    std::vector<std::string> fields(1);
    for (const char c : line) {
        if (c == ';') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

std::string joined(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        line += (i == 0 ? "" : ";") + fields[i];
    }
    return line;
}

// The report's rows about `file`, of `kind`.
std::vector<std::string> rows_about(const std::string& report, std::string_view kind,
                                    const std::string& file) {
    std::vector<std::string> rows;
    std::size_t start = 0;
    while (start < report.size()) {
        const std::size_t end = report.find('\n', start);
        std::string row = report.substr(start, end - start);
        if (row.ends_with('\r')) {
            row.pop_back();
        }
        if (row.find(',' + std::string(kind) + ',') != std::string::npos &&
            row.find(',' + file + ',') != std::string::npos) {
            rows.push_back(row);
        }
        start = end == std::string::npos ? report.size() : end + 1;
    }
    return rows;
}

}  // namespace

// One fault of each kind planted around a station of a clean contest: a clock an hour off, the
// call busted, a serial changed, a log handed in twice, three logs removed.
TEST(AuditAgainstTheTruth, FindsOneFaultOfEachKindPlantedInACleanContest) {
    TempFolder temp;
    std::map<std::string, std::string> logs;
    const ContestSummary contest =
        generate_contest({.seed = 5,
                          .stations = 300,
                          .qsos_per_log = 200,
                          .missing = 1,
                          .noise = NoiseRates::none()},
                         [&](const GeneratedLog& log) { logs[log.file_name] = log.text; });
    ASSERT_EQ(contest.missing.size(), 1U);
    std::string call = contest.missing[0].call;
    if (call.ends_with("/P")) {
        call.resize(call.size() - 2);
    }
    std::vector<std::string> worked;  // in name order
    for (const auto& [name, text] : logs) {
        if (names(text, call)) {
            worked.push_back(name);
        }
    }
    ASSERT_GE(worked.size(), 7U);
    const auto of_call = [&call](const std::string& line) { return names(line, call); };
    const auto every = [](const std::string&) { return true; };

    // Every record of one log an hour late, across midnight where it falls.
    logs[worked[0]] = with_records(logs[worked[0]], every, [](std::string& line) {
        std::vector<std::string> f = fields_of(line);
        int minutes = std::stoi(f[1].substr(0, 2)) * 60 + std::stoi(f[1].substr(2, 2)) + 60;
        if (minutes >= 24 * 60) {
            minutes -= 24 * 60;
            f[0] = std::to_string(std::stoi(f[0]) + 1);
        }
        f[1] = std::to_string(minutes / 600) + std::to_string(minutes / 60 % 10) +
               std::to_string(minutes % 60 / 10) + std::to_string(minutes % 10);
        line = joined(f);
    });
    // The call busted in one record: its last two characters swapped.
    const std::string busted =
        call.substr(0, call.size() - 2) + call.back() + call[call.size() - 2];
    logs[worked[1]] = with_records(logs[worked[1]], of_call, [&](std::string& line) {
        std::vector<std::string> f = fields_of(line);
        f[2] = busted;
        line = joined(f);
    });
    // The serial received from the station: 5 more than it was, as wide.
    logs[worked[2]] = with_records(logs[worked[2]], of_call, [](std::string& line) {
        std::vector<std::string> f = fields_of(line);
        std::string serial = std::to_string(std::stoi(f[7]) + 5);
        f[7] = std::string(f[7].size() > serial.size() ? f[7].size() - serial.size() : 0, '0') +
               serial;
        line = joined(f);
    });
    const std::string copy = worked[3].substr(0, worked[3].size() - 4) + "-again.edi";
    logs[copy] = logs[worked[3]];
    for (std::size_t i = 4; i < 7; ++i) {
        logs.erase(worked[i]);
    }
    for (const auto& [name, text] : logs) {
        temp.write(fs::path("Logs") / name, text);
    }

    const ProgramResult run =
        run_program(TAVRIN_LOG_CLI, {"--report", "report.csv", call}, temp.path());
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string report = read_file(temp.path() / "report.csv");
    SCOPED_TRACE(report);
    const auto clock = rows_about(report, "out_of_order", worked[0]);
    ASSERT_EQ(clock.size(), 1U);
    EXPECT_TRUE(clock[0].ends_with(",+60 min"));
    const auto bust = rows_about(report, "busted_call", worked[1]);
    ASSERT_EQ(bust.size(), 1U);
    EXPECT_NE(bust[0].find("logged as " + busted), std::string::npos);
    EXPECT_FALSE(rows_about(report, "out_of_order", worked[2]).empty() &&
                 rows_about(report, "repeated_serial", worked[2]).empty() &&
                 rows_about(report, "serial_does_not_fit", worked[2]).empty());
    const auto twice = rows_about(report, "duplicate_log", worked[3]);
    ASSERT_EQ(twice.size(), 1U);
    EXPECT_TRUE(twice[0].ends_with(',' + copy));
    // The three QSOs removed, the busted one and the one whose serial moved.
    const auto coverage = rows_about(report, "coverage", "");
    ASSERT_EQ(coverage.size(), 1U);
    EXPECT_NE(coverage[0].find("5 missing"), std::string::npos);
}
