// tavrin-log-cli: rebuilds missing logs from the command line, one line of result per call.
#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "batch/batch.h"
#include "check/check.h"
#include "check/contest_index.h"
#include "check/rules.h"
#include "cli/audit_text.h"
#include "cli/check_text.h"
#include "cli/command_line.h"
#include "cli/tables.h"
#include "console/utf8.h"
#include "logformat/call_sign.h"
#include "rebuild/run.h"
#include "version.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kUsage =
    "usage: tavrin-log-cli [--logs DIR] [--out DIR] [--report FILE] [--summary FILE] [--timings]\n"
    "                      CALL...\n"
    "       tavrin-log-cli --all [--min-logs N] [--logs DIR] [--out DIR] [--report FILE]\n"
    "                      [--summary FILE] [--timings]\n"
    "       tavrin-log-cli --check [--rules FILE] [--min-logs N] [--logs DIR] [--out DIR]\n"
    "                      [--timings]\n"
    "\n"
    "Rebuilds the contest log of each CALL from the logs in DIR (default: Logs) and writes it\n"
    "into the output folder (default: the working directory) as CALL.txt, or as one log per band,\n"
    "CALL_144.txt, CALL_432.txt, ..., when its QSOs span several bands. Prints one line per call,\n"
    "one more per log written when there are several, and for each log one line that sums up how\n"
    "complete it is and which of its QSOs to doubt.\n"
    "\n"
    "  --all          rebuild every station that at least N stations logged on a band and that\n"
    "                 handed in no log of its own on that band\n"
    "  --check        check every QSO of every log in DIR against the logs of the stations it\n"
    "                 names: writes check.csv, a verdict and its evidence for each QSO, and a\n"
    "                 check report per log, reports/CALL_BAND.txt, into the output folder\n"
    "  --rules FILE   the contest's rules for --check (TOML: start, end, bands,\n"
    "                 time_tolerance, min_logs, costs); without it every rule's default\n"
    "  --min-logs N   the logs that must hold a station for --all (default 2), or that must\n"
    "                 hold a station without a log for --check to credit a QSO with it\n"
    "                 (default: the rules', 1)\n"
    "  --logs DIR     the folder holding the logs the stations handed in\n"
    "  --out DIR      the folder the rebuilt logs are written into; made if missing\n"
    "  --report FILE  write every finding of every rebuilt log to FILE, as CSV\n"
    "  --summary FILE write one CSV row per rebuilt log to FILE\n"
    "  --timings      say on standard error where the time went\n"
    "  --help         show this text\n"
    "  --version      show the version\n"
    "\n"
    "Exit status: 0 when every log was read and every rebuilt log written (finding 0 QSOs\n"
    "included), 1 when a file could not be read or written, 2 when the arguments are wrong.\n";

constexpr const char* kProgram = "tavrin-log-cli";

bool stderr_is_terminal() {
#ifdef _WIN32
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(fileno(stderr)) != 0;
#endif
}

void say(std::FILE* stream, const std::string& text) {
    std::fputs(text.c_str(), stream);
}

// Shows "LABEL:  42%" on the terminal's last line, redrawn only when the whole percent changes.
ProgressSink terminal_progress(const std::string& label) {
    if (!stderr_is_terminal()) {
        return {};
    }
    return [label, shown = -1](double percent) mutable {
        const int whole = static_cast<int>(percent);
        if (whole != shown) {
            shown = whole;
            std::fprintf(stderr, "\r%s: %3d%%", label.c_str(), whole);
        }
    };
}

void clear_progress_line(const std::string& label) {
    if (stderr_is_terminal()) {
        std::fprintf(stderr, "\r%*s\r", static_cast<int>(label.size()) + 6, "");
    }
}

// "CALL: N QSOs, wrote CALL.txt"; a call whose QSOs span several bands gets one line per log.
// Then one indented line per log that sums up its audit.
std::string result_lines(const std::string& call, const RunOutcome& outcome) {
    std::string line = call + ": " + std::to_string(outcome.qso_count) +
                       (outcome.qso_count == 1 ? " QSO" : " QSOs");
    if (outcome.qso_count == 0) {
        return line + ", no log written\n";
    }
    if (outcome.written.empty()) {
        line += ", nothing written\n";
    } else if (outcome.written.size() == 1) {
        line += ", wrote " + display_path(outcome.written.front()) + "\n";
    } else {
        line += ", wrote " + std::to_string(outcome.written.size()) + " logs, one per band:\n";
        for (const fs::path& path : outcome.written) {
            line += "  " + display_path(path) + "\n";
        }
    }
    for (const RebuiltLog& log : outcome.logs) {
        line += "  " + audit_line(log) + "\n";
    }
    return line;
}

// Names on standard error what the reading of the folder met: files it could not read, and files
// that are no contest log (which are no failure).
void report_folder(const std::vector<FileProblem>& unreadable,
                   const std::vector<fs::path>& not_logs) {
    for (const FileProblem& problem : unreadable) {
        say(stderr, std::string(kProgram) + ": cannot read " + display_path(problem.path) + ": " +
                        problem.reason + "\n");
    }
    for (const fs::path& path : not_logs) {
        say(stderr, std::string(kProgram) + ": " + display_path(path) + ": not a contest log\n");
    }
}

// Warns that a call of one or two characters also matches fields that are no call.
void warn_if_short(const std::string& call) {
    if (is_short_call(call)) {
        say(stderr, std::string(kProgram) + ": warning: " + call +
                        " is one or two characters long: reports, serials and flags written"
                        " alike are taken as its QSOs\n");
    }
}

void report_unwritten(const RunOutcome& outcome) {
    for (const FileProblem& problem : outcome.unwritten) {
        say(stderr, std::string(kProgram) + ": cannot write " + display_path(problem.path) + ": " +
                        problem.reason + "\n");
    }
}

// The output folder, made when missing (its parent must exist); false after saying why not.
bool output_folder_ready(const fs::path& folder) {
    std::error_code error;
    if (folder.empty() || fs::is_directory(folder, error)) {
        return true;
    }
    fs::create_directory(folder, error);
    if (error) {
        say(stderr, std::string(kProgram) + ": cannot create " + display_path(folder) + ": " +
                        error.message() + "\n");
        return false;
    }
    return true;
}

// "timings: census 0.52 s, scan 1.10 s, ...", without the census when there was none. The batch's
// census keeps what its scan needs; `read_again` when the scan had to read the folder after all.
void report_timings(std::optional<double> census, const RunTimes& times, bool read_again = false) {
    std::string line = "timings: ";
    const auto add = [&line](const char* phase, double seconds) {
        char text[64];
        std::snprintf(text, sizeof text, "%s %.2f s", phase, seconds);
        line += text;
    };
    if (census) {
        add("census", *census);
        line += ", ";
    }
    add("scan", times.scan);
    if (read_again) {
        line += " (the folder read again)";
    }
    add(", audit and writing", times.audit_and_writing);
    add(" (audits", times.audit);
    line += " of it, summed over the logs written side by side)\n";
    say(stderr, line);
}

// Writes the CSV files asked for; false when one of them could not be written.
bool write_tables(const CommandLine& command, const std::vector<RebuiltCall>& calls,
                  const std::vector<std::string>& stations_with_logs,
                  const std::vector<ListedCall>& listed) {
    bool written = true;
    const auto write = [&written](const fs::path& path, const std::string& csv) {
        if (auto reason = write_file_atomically(path, csv)) {
            say(stderr, std::string(kProgram) + ": cannot write " + display_path(path) + ": " +
                            *reason + "\n");
            written = false;
        }
    };
    if (!command.report.empty()) {
        write(command.report, report_csv(calls));
    }
    if (!command.summary.empty()) {
        write(command.summary, summary_csv(calls, stations_with_logs, listed));
    }
    return written;
}

int run_named(const CommandLine& command) {
    std::vector<MissingCall> calls;
    for (const std::string& entered : command.calls) {
        calls.push_back(normalize_missing_call(entered));
    }
    const std::string label = calls.size() == 1 ? calls.front().base : std::string("logs");
    const CallsOutcome rebuilt = rebuild_calls(calls, terminal_progress(label), command.options);
    clear_progress_line(label);
    if (command.timings) {
        report_timings(std::nullopt, rebuilt.times);
    }
    report_folder(rebuilt.unreadable, rebuilt.not_logs);

    bool all_well = rebuilt.unreadable.empty();
    std::vector<RebuiltCall> tables;
    std::vector<ListedCall> listed;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const RunOutcome& outcome = rebuilt.calls[i];
        warn_if_short(calls[i].base);
        for (const fs::path& own : outcome.own_logs) {
            say(stderr, std::string(kProgram) + ": warning: " + calls[i].base +
                            " handed in its own log " + display_path(own) +
                            "; rebuilt all the same\n");
        }
        report_unwritten(outcome);
        say(stdout, result_lines(calls[i].base, outcome));
        std::fflush(stdout);
        all_well = all_well && outcome.unwritten.empty();
        tables.push_back({.call = calls[i].base, .outcome = &outcome});
        for (const RebuiltLog& log : outcome.logs) {
            listed.push_back({.call = calls[i].base,
                              .band = log.band,
                              .logs = log.audit.summary.confirming_logs});
        }
    }
    all_well = write_tables(command, tables, rebuilt.stations_with_logs, listed) && all_well;
    return all_well ? 0 : 1;
}

int run_all(const CommandLine& command) {
    const std::string label = "logs";
    const BatchOutcome batch =
        run_batch({.run = command.options, .min_logs = command.min_logs}, terminal_progress(label));
    clear_progress_line(label);
    if (command.timings) {
        report_timings(batch.census_seconds, batch.rebuilt.times, batch.read_again);
    }
    report_folder(batch.rebuilt.unreadable, batch.rebuilt.not_logs);

    bool all_well = batch.rebuilt.unreadable.empty();
    std::vector<RebuiltCall> tables;
    std::size_t logs_written = 0;
    for (std::size_t i = 0; i < batch.calls.size(); ++i) {
        const RunOutcome& outcome = batch.rebuilt.calls[i];
        warn_if_short(batch.calls[i]);
        report_unwritten(outcome);
        say(stdout, result_lines(batch.calls[i], outcome));
        all_well = all_well && outcome.unwritten.empty();
        logs_written += outcome.written.size();
        tables.push_back({.call = batch.calls[i], .outcome = &outcome});
    }
    const std::size_t stations = batch.calls.size();
    say(stdout, std::to_string(stations) + (stations == 1 ? " station" : " stations") +
                    " without a log; " + std::to_string(logs_written) +
                    (logs_written == 1 ? " log" : " logs") + " written\n");
    std::fflush(stdout);
    all_well =
        write_tables(command, tables, batch.rebuilt.stations_with_logs, batch.listed) && all_well;
    return all_well ? 0 : 1;
}

// The rules of the contest: the file's, or every default; nothing after saying why the file
// cannot be taken.
std::optional<ContestRules> contest_rules(const CommandLine& command) {
    ContestRules rules;
    if (!command.rules.empty()) {
        std::string text;
        if (auto reason = read_whole_file(command.rules, text)) {
            say(stderr, std::string(kProgram) + ": cannot read " + display_path(command.rules) +
                            ": " + *reason + "\n");
            return std::nullopt;
        }
        auto parsed = parse_rules(text);
        if (const auto* error = std::get_if<RulesError>(&parsed)) {
            say(stderr, std::string(kProgram) + ": " + display_path(command.rules) +
                            (error->line > 0 ? ":" + std::to_string(error->line) : "") + ": " +
                            error->message + "\n");
            return std::nullopt;
        }
        rules = std::get<ContestRules>(std::move(parsed));
    }
    if (command.min_logs_given) {
        rules.min_logs = command.min_logs;
    }
    return rules;
}

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Writes check.csv and the reports into the output folder; false after naming what could not be
// written.
bool write_check(const CommandLine& command, const ContestIndex& index, const ContestCheck& check,
                 const ContestRules& rules) {
    const fs::path& out = command.options.output_folder;
    bool written = true;
    const auto unwritten = [&written](const fs::path& path, const std::string& reason) {
        say(stderr, std::string(kProgram) + ": cannot write " + display_path(path) + ": " +
                        reason + "\n");
        written = false;
    };
    const fs::path table = out / "check.csv";
    if (auto reason = write_file_atomically(table, check_csv(index, check))) {
        unwritten(table, *reason);
    }
    const fs::path reports = out / "reports";
    if (!output_folder_ready(reports)) {
        return false;
    }
    StagedFiles staged(reports, StagedFiles::Flush::together);
    std::vector<fs::path> targets;
    for (std::uint32_t l = 0; l < index.logs.size(); ++l) {
        targets.push_back(reports / check_report_name(index.logs[l]));
        const auto place = staged.stage(targets.back(), check_report(index, check, rules, l));
        if (const auto* reason = std::get_if<std::string>(&place)) {
            unwritten(targets.back(), *reason);
            targets.pop_back();
        }
    }
    const auto outcomes = staged.commit();
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        if (outcomes[i]) {
            unwritten(targets[i], *outcomes[i]);
        }
    }
    return written;
}

int run_check(const CommandLine& command) {
    const std::optional<ContestRules> rules = contest_rules(command);
    if (!rules) {
        return 1;
    }
    const std::string label = "logs";
    const auto start = Clock::now();
    const ContestIndex index =
        index_contest(command.options.logs_folder, terminal_progress(label));
    clear_progress_line(label);
    const double reading = seconds_since(start);
    const ContestCheck check = check_contest(index, *rules, reading_workers());
    const double judging = seconds_since(start) - reading;
    for (const FileProblem& problem : index.unreadable) {
        say(stderr, std::string(kProgram) + ": cannot read " + display_path(problem.path) + ": " +
                        problem.reason + "\n");
    }
    for (const LogProblem& problem : index.problems) {
        say(stderr, std::string(kProgram) + ": " + log_problem_text(index, problem) + "\n");
    }
    std::string lines;
    std::size_t qsos = 0;
    std::size_t credited = 0;
    for (std::size_t l = 0; l < index.logs.size(); ++l) {
        lines += check_summary_line(index.logs[l], check.logs[l]) + "\n";
        qsos += check.logs[l].verdicts.size();
        credited += check.logs[l].credited;
    }
    const std::size_t logs = index.logs.size();
    lines += std::to_string(logs) + (logs == 1 ? " log" : " logs") + " checked: " +
             std::to_string(credited) + " of " + std::to_string(qsos) + " QSOs credited\n";
    say(stdout, lines);
    std::fflush(stdout);
    const bool written = write_check(command, index, check, *rules);
    if (command.timings) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "timings: reading %.2f s, check %.2f s, writing %.2f s\n", reading, judging,
                      seconds_since(start) - reading - judging);
        say(stderr, text);
    }
    return written && index.unreadable.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const Utf8Console console;
    const std::vector<std::string> arguments = utf8_arguments(argc, argv);
    const CommandLine command =
        parse_command_line(std::vector<std::string_view>(arguments.begin(), arguments.end()));
    if (command.show_help) {
        std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
        return 0;
    }
    if (command.show_version) {
        std::printf("%s %.*s\n", kProgram, static_cast<int>(kTavrinLogVersion.size()),
                    kTavrinLogVersion.data());
        return 0;
    }
    if (!command.error.empty()) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", kProgram, command.error.c_str(),
                     kProgram);
        return 2;
    }
    // The last guard: a run that fails unexpectedly (out of memory, say) still ends with a message.
    try {
        if (!output_folder_ready(command.options.output_folder)) {
            return 1;
        }
        if (command.check) {
            return run_check(command);
        }
        return command.all ? run_all(command) : run_named(command);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s: %s\n", kProgram, failure.what());
        return 1;
    }
}
