#include "cli/check_run.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "check/check.h"
#include "check/rules.h"
#include "cli/check_text.h"
#include "cli/terminal.h"
#include "console/utf8.h"
#include "files/file_io.h"
#include "files/side_by_side.h"
#include "index/contest_index.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTableName = "check.csv";
constexpr std::string_view kReportsFolder = "reports";
// Logs judged and worded side by side before their rows go to check.csv: their texts are kept
// from one group to the next, so that the table's 250 MB of a large contest need no fresh memory.
constexpr std::size_t kLogsAtOnce = 64;

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The rules of the contest: the file's, or every default; nothing after saying why the file
// cannot be taken.
std::optional<ContestRules> contest_rules(const CommandLine& command) {
    ContestRules rules;
    if (!command.rules.empty()) {
        std::string text;
        if (auto reason = read_whole_file(command.rules, text)) {
            complain("cannot read " + display_path(command.rules) + ": " + *reason);
            return std::nullopt;
        }
        auto parsed = parse_rules(text);
        if (const auto* error = std::get_if<RulesError>(&parsed)) {
            complain(display_path(command.rules) +
                     (error->line > 0 ? ":" + std::to_string(error->line) : "") + ": " +
                     error->message);
            return std::nullopt;
        }
        rules = std::get<ContestRules>(std::move(parsed));
    }
    if (command.min_logs_given) {
        rules.min_logs = command.min_logs;
    }
    return rules;
}

// What a log's judgment leaves for the main thread to write.
struct Worded {
    std::string rows;
    std::string summary;
    std::variant<std::size_t, std::string> report = std::size_t{0};
    fs::path report_path;
    std::size_t credited = 0;
    std::size_t qsos = 0;
};

}  // namespace

int run_check(const CommandLine& command) {
    const std::optional<ContestRules> rules = contest_rules(command);
    if (!rules) {
        return 1;
    }
    const Clock::time_point start = Clock::now();
    const std::string reading_label = "logs";
    const ContestIndex index =
        index_contest(command.options.logs_folder, terminal_progress(reading_label));
    clear_progress_line(reading_label);
    const double reading = seconds_since(start);
    const unsigned threads = reading_workers();
    const ContestCheck check(index, *rules, threads);
    const double learning = seconds_since(start) - reading;
    for (const FileProblem& problem : index.unreadable) {
        complain("cannot read " + display_path(problem.path) + ": " + problem.reason);
    }
    const CheckWords words(index, check, *rules);
    for (const LogProblem& problem : check.logs().problems) {
        complain(words.problem_text(problem));
    }

    const fs::path& out = command.options.output_folder;
    const fs::path reports = out / fs::path(kReportsFolder);
    if (!output_folder_ready(reports)) {
        return 1;
    }
    StagedFiles staged(out.empty() ? fs::path(".") : out, StagedFiles::Flush::together);
    StagedFile table(staged, out / fs::path(kTableName));
    table.append(kCheckCsvHeader);
    std::vector<fs::path> report_paths;
    std::vector<std::variant<std::size_t, std::string>> report_places;
    const std::size_t logs = check.logs().logs.size();
    std::vector<Worded> worded(std::min(logs, kLogsAtOnce));
    std::size_t qsos = 0;
    std::size_t credited = 0;
    const std::string writing_label = "check";
    const ProgressSink progress = terminal_progress(writing_label);
    for (std::size_t group = 0; group < logs; group += kLogsAtOnce) {
        const std::size_t count = std::min(kLogsAtOnce, logs - group);
        work_side_by_side(count, threads, [&](unsigned, std::size_t k) {
            const std::size_t log = group + k;
            const LogVerdicts verdicts = check.judge(log);
            Worded& w = worded[k];
            w.rows.clear();
            words.append_rows(w.rows, log, verdicts);
            w.summary = words.summary_line(log, verdicts);
            w.report_path = reports / fs::path(words.report_name(log));
            w.report = staged.stage(w.report_path, words.report(log, verdicts));
            w.credited = verdicts.credited;
            w.qsos = verdicts.verdicts.size();
        });
        std::string lines;
        for (std::size_t k = 0; k < count; ++k) {
            Worded& w = worded[k];
            table.append(w.rows);
            lines += w.summary + "\n";
            report_paths.push_back(w.report_path);
            report_places.push_back(std::move(w.report));
            qsos += w.qsos;
            credited += w.credited;
        }
        say(stdout, lines);
        if (progress) {
            progress(100.0 * static_cast<double>(group + count) / static_cast<double>(logs));
        }
    }
    clear_progress_line(writing_label);
    say(stdout, std::to_string(logs) + (logs == 1 ? " log" : " logs") + " checked: " +
                    std::to_string(credited) + " of " + std::to_string(qsos) +
                    " QSOs credited\n");
    std::fflush(stdout);

    bool written = true;
    const auto unwritten = [&written](const fs::path& path, const std::string& reason) {
        complain("cannot write " + display_path(path) + ": " + reason);
        written = false;
    };
    const auto table_place = table.stage();
    const double judging = seconds_since(start) - reading - learning;
    const std::vector<std::optional<std::string>> committed = staged.commit();
    const auto outcome = [&committed](const std::variant<std::size_t, std::string>& place) {
        if (const auto* reason = std::get_if<std::string>(&place)) {
            return std::optional<std::string>(*reason);
        }
        return committed[std::get<std::size_t>(place)];
    };
    if (const auto reason = outcome(table_place)) {
        unwritten(out / fs::path(kTableName), *reason);
    }
    for (std::size_t i = 0; i < report_paths.size(); ++i) {
        if (const auto reason = outcome(report_places[i])) {
            unwritten(report_paths[i], *reason);
        }
    }
    if (command.timings) {
        char text[200];
        std::snprintf(text, sizeof text,
                      "timings: reading %.2f s, learning the contest %.2f s, judging and wording "
                      "%.2f s, putting on the disc %.2f s\n",
                      reading, learning, judging, seconds_since(start) - reading - learning - judging);
        say(stderr, text);
    }
    return written && index.unreadable.empty() ? 0 : 1;
}
