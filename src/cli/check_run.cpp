/*
 * Runs --check: takes the contest rules from the rules file named on the command line, or every
 * default, lets a given --min-logs override them, and hands them with the two folders to
 * check_folder. Each checked log's line is printed as check_folder reports it, and the totals are
 * summed along the way for a closing line. Unreadable files, log problems and unwritten outputs
 * are then complained about, the timings go to standard error when asked for, and the outcome
 * becomes the exit status.
 */
#include "cli/check_run.h"

#include <cstdio>
#include <optional>
#include <string>
#include <variant>

#include "check/rules.h"
#include "cli/terminal.h"
#include "console/utf8.h"
#include "files/file_io.h"
#include "results/check_folder.h"

namespace {

// The rules of the contest: the file's, or every default; nothing after saying why the file
// cannot be taken.
std::optional<ContestRules> contest_rules(const CommandLine& command) {
    ContestRules rules;
    // No rules path means no rules file: every default stands.
    if (!command.rules.empty()) {
        std::string text;
        if (const std::error_code error = read_whole_file(command.rules, text)) {
            complain_cannot("read", command.rules, error);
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
    // Applied after the file is read, so a --min-logs given on the command line wins over the
    // file's value.
    if (command.min_logs_given) {
        rules.min_logs = command.min_logs;
    }
    return rules;
}

// "DL1ABC 144: 798 of 812 QSOs credited (3 wrong_serial, 2 not_in_log)".
std::string summary_line(const CheckedLogSummary& log) {
    // A log without a band reads "no band" in place of the band.
    std::string line = log.call + " " + (log.band.empty() ? std::string("no band") : log.band) +
                       ": " + std::to_string(log.credited) + " of " + std::to_string(log.qsos) +
                       " QSOs credited";
    std::string kinds;
    // Kinds follow kReportOrder, and the count of each is found at the verdict's enum value; zero
    // counts, confirmed and no_log are left out of the parenthesis.
    for (const Verdict verdict : kReportOrder) {
        const std::size_t count = log.counts[static_cast<std::size_t>(verdict)];
        if (count == 0 || verdict == Verdict::confirmed || verdict == Verdict::no_log) {
            continue;
        }
        kinds += (kinds.empty() ? "" : ", ") + std::to_string(count) + " " +
                 std::string(verdict_name(verdict));
    }
    return kinds.empty() ? line : line + " (" + kinds + ")";
}

}  // namespace

int run_check(const CommandLine& command) {
    const std::optional<ContestRules> rules = contest_rules(command);
    if (!rules) {
        return 1;
    }
    // The same label feeds terminal_progress and clear_progress_line, so the progress line is
    // cleared before the totals print.
    const std::string label = "check";
    std::size_t qsos = 0;
    std::size_t credited = 0;
    // The callback runs once per checked log; qsos and credited are captured by reference and hold
    // the sums when check_folder returns.
    const CheckFolderOutcome outcome =
        check_folder({.logs_folder = command.options.logs_folder,
                      .output_folder = command.options.output_folder,
                      .rules = *rules},
                     terminal_progress(label), {}, [&](const CheckedLogSummary& log) {
                         say(stdout, summary_line(log) + "\n");
                         qsos += log.qsos;
                         credited += log.credited;
                     });
    clear_progress_line(label);
    const std::size_t logs = outcome.logs.size();
    // One log reads "1 log checked", any other count "logs".
    say(stdout, std::to_string(logs) + (logs == 1 ? " log" : " logs") + " checked: " +
                    std::to_string(credited) + " of " + std::to_string(qsos) + " QSOs credited\n");
    // Flushed so the lines on standard output are out before the complaints and timings that
    // follow.
    std::fflush(stdout);
    for (const FileProblem& problem : outcome.unreadable) {
        complain_cannot("read", problem.path, problem.error);
    }
    for (const LogProblem& problem : outcome.problems) {
        complain(problem_text(problem, outcome.file_names));
    }
    for (const FileProblem& problem : outcome.unwritten) {
        complain_cannot("write", problem.path, problem.error);
    }
    if (command.timings) {
        // snprintf cuts the text at the buffer's 200 bytes rather than writing past it.
        char text[200];
        std::snprintf(text, sizeof text,
                      "timings: reading %.2f s, learning the contest %.2f s, judging and writing "
                      "%.2f s, putting on the disc %.2f s\n",
                      outcome.times.reading, outcome.times.learning, outcome.times.judging,
                      outcome.times.flushing);
        say(stderr, text);
    }
    // Any unread file, unwritten output or other failure that ok() sees gives exit status 1.
    return outcome.ok() ? 0 : 1;
}
