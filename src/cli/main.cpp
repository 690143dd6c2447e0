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

#include "batch/batch.h"
#include "cli/audit_text.h"
#include "cli/check_run.h"
#include "cli/command_line.h"
#include "cli/tables.h"
#include "cli/terminal.h"
#include "console/utf8.h"
#include "logformat/call_sign.h"
#include "rebuild/run.h"
#include "version.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kUsage =
    "usage: tavrin-log-cli [--logs DIR] [--out DIR] [--report FILE] [--summary FILE] [--timings]\n"
    "                      [--complete] CALL...\n"
    "       tavrin-log-cli --all [--min-logs N] [--logs DIR] [--out DIR] [--report FILE]\n"
    "                      [--summary FILE] [--timings] [--complete]\n"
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
    "                 names, and score each log: writes into the output folder check.csv (a\n"
    "                 verdict and its evidence for each QSO), a check report per log\n"
    "                 (reports/CALL_BAND.txt and .html), and the results ranked by band and\n"
    "                 category (results.csv, results.html)\n"
    "  --rules FILE   the contest's rules for --check (TOML: name, start, end, bands,\n"
    "                 time_tolerance, min_logs, costs, points, [multipliers], [categories]);\n"
    "                 without it every rule's default\n"
    "  --min-logs N   the logs that must hold a station for --all (default 2), or that must\n"
    "                 hold a station without a log for --check to credit a QSO with it\n"
    "                 (default: the rules', 1)\n"
    "  --logs DIR     the folder holding the logs the stations handed in\n"
    "  --out DIR      the folder the rebuilt logs are written into; made if missing\n"
    "  --report FILE  write every finding of every rebuilt log to FILE, as CSV\n"
    "  --summary FILE write one CSV row per rebuilt log to FILE\n"
    "  --complete     make each rebuilt log ready to hand in: the contest's name and dates,\n"
    "                 each QSO's points by distance, its new big squares, the claimed score,\n"
    "                 and a remark that it was rebuilt\n"
    "  --timings      say on standard error where the time went\n"
    "  --help         show this text\n"
    "  --version      show the version\n"
    "\n"
    "Exit status: 0 when every log was read and every rebuilt log written (finding 0 QSOs\n"
    "included), 1 when a file could not be read or written, 2 when the arguments are wrong.\n";

// "CALL: N QSOs, wrote CALL.txt"; a call whose QSOs span several bands gets one line per log.
// Then one indented line per log that sums up its audit.
std::string result_lines(const std::string& call, const RunOutcome& outcome) {
    // "1 QSO" but "0 QSOs" and "5 QSOs".
    std::string line = call + ": " + std::to_string(outcome.qso_count) +
                       (outcome.qso_count == 1 ? " QSO" : " QSOs");
    // With no QSOs the line ends here, and no audit lines follow even if outcome.logs holds
    // entries.
    if (outcome.qso_count == 0) {
        return line + ", no log written\n";
    }
    // QSOs but no path in `written`: the line still ends here. Any write failure is named on
    // standard error by report_unwritten, which the callers run before printing this line.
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
    // One audit line per rebuilt log, after every path.
    for (const RebuiltLog& log : outcome.logs) {
        line += "  " + audit_line(log) + "\n";
    }
    return line;
}

// Names on standard error what the reading of the folder met: files it could not read, and files
// that are no contest log (which are no failure).
void report_folder(const std::vector<FileProblem>& unreadable,
                   const std::vector<fs::path>& not_logs) {
    // Only unreadable files count against the exit status in the callers; files that are no
    // contest log are merely named.
    for (const FileProblem& problem : unreadable) {
        complain_cannot("read", problem.path, problem.error);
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

// Names each file this outcome could not write; the callers fold outcome.unwritten into the exit
// status on their own.
void report_unwritten(const RunOutcome& outcome) {
    for (const FileProblem& problem : outcome.unwritten) {
        complain_cannot("write", problem.path, problem.error);
    }
}

// "timings: census 0.52 s, scan 1.10 s, ...", without the census when there was none. The batch's
// census keeps what its scan needs; `read_again` when the scan had to read the folder after all.
void report_timings(std::optional<double> census, const RunTimes& times, bool read_again = false) {
    // With census 0.52, scan 1.10, audit_and_writing 2.00 and audit 3.40 this gives "timings:
    // census 0.52 s, scan 1.10 s, audit and writing 2.00 s (audits 3.40 s of it, summed over the
    // logs written side by side)". The audits' sum can exceed the wall time when logs are audited
    // side by side.
    std::string line = "timings: ";
    const auto add = [&line](const char* phase, double seconds) {
        char text[64];
        // snprintf cuts text that does not fit the 64 bytes rather than writing past them.
        std::snprintf(text, sizeof text, "%s %.2f s", phase, seconds);
        line += text;
    };
    if (census) {
        add("census", *census);
        line += ", ";
    }
    add("scan", times.scan);
    // The note goes right after the scan's seconds: "scan 1.10 s (the folder read again), audit
    // and writing …".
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
    // Both files are attempted even when the first fails; a failure only clears `written`.
    bool written = true;
    const auto write = [&written](const fs::path& path, const std::string& csv) {
        if (const std::error_code error = write_file_atomically(path, csv)) {
            complain_cannot("write", path, error);
            written = false;
        }
    };
    // An empty path means the option was not given, so nothing is written for it.
    if (!command.report.empty()) {
        write(command.report, report_csv(calls));
    }
    if (!command.summary.empty()) {
        write(command.summary, summary_csv(calls, stations_with_logs, listed));
    }
    return written;
}

int run_named(const CommandLine& command) {
    // Each typed call is normalised; its `base` is what every message and table shows.
    std::vector<MissingCall> calls;
    for (const std::string& entered : command.calls) {
        calls.push_back(normalize_missing_call(entered));
    }
    // The progress line shows the call itself for a single call, "logs" for several.
    const std::string label = calls.size() == 1 ? calls.front().base : std::string("logs");
    // rebuilt.calls[i] belongs to calls[i]; the loop below relies on that pairing.
    const CallsOutcome rebuilt = rebuild_calls(calls, terminal_progress(label), command.options);
    // Clears the progress text before any message, so warnings do not run on after "LABEL:  42%".
    clear_progress_line(label);
    if (command.timings) {
        // A named run has no census, so the census part is left out.
        report_timings(std::nullopt, rebuilt.times);
    }
    report_folder(rebuilt.unreadable, rebuilt.not_logs);

    // Starts from whether every log was read; any call with an unwritten file turns it false.
    bool all_well = rebuilt.unreadable.empty();
    std::vector<RebuiltCall> tables;
    std::vector<ListedCall> listed;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const RunOutcome& outcome = rebuilt.calls[i];
        warn_if_short(calls[i].base);
        // A station that handed in its own log is still rebuilt; the warning only names that log.
        for (const fs::path& own : outcome.own_logs) {
            say(stderr, std::string(kProgram) + ": warning: " + calls[i].base +
                            " handed in its own log " + display_path(own) +
                            "; rebuilt all the same\n");
        }
        report_unwritten(outcome);
        say(stdout, result_lines(calls[i].base, outcome));
        // Flushing after each call keeps its result ahead of warnings that later calls write to
        // standard error.
        std::fflush(stdout);
        all_well = all_well && outcome.unwritten.empty();
        // The tables keep pointers into rebuilt.calls, which lives until this function returns,
        // after write_tables.
        tables.push_back({.call = calls[i].base, .outcome = &outcome});
        // One entry per band log with its confirming logs, which summary_csv uses to find
        // lookalike calls.
        for (const RebuiltLog& log : outcome.logs) {
            listed.push_back({.call = calls[i].base,
                              .band = log.band,
                              .logs = log.audit.summary.confirming_logs});
        }
    }
    // write_tables stands first, so the CSV files are written even when all_well is already false.
    all_well = write_tables(command, tables, rebuilt.stations_with_logs, listed) && all_well;
    return all_well ? 0 : 1;
}

int run_all(const CommandLine& command) {
    const std::string label = "logs";
    // The batch picks the stations itself, each one held by at least min_logs logs on a band (2
    // unless given).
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
    // batch.calls[i] is the station's call, paired with batch.rebuilt.calls[i].
    for (std::size_t i = 0; i < batch.calls.size(); ++i) {
        const RunOutcome& outcome = batch.rebuilt.calls[i];
        warn_if_short(batch.calls[i]);
        report_unwritten(outcome);
        say(stdout, result_lines(batch.calls[i], outcome));
        all_well = all_well && outcome.unwritten.empty();
        // Every file written counts, so a station rebuilt on three bands adds 3.
        logs_written += outcome.written.size();
        tables.push_back({.call = batch.calls[i], .outcome = &outcome});
    }
    const std::size_t stations = batch.calls.size();
    // For example "1 station without a log; 3 logs written".
    say(stdout, std::to_string(stations) + (stations == 1 ? " station" : " stations") +
                    " without a log; " + std::to_string(logs_written) +
                    (logs_written == 1 ? " log" : " logs") + " written\n");
    std::fflush(stdout);
    // As in run_named, the tables are written whatever came before; the batch supplies its own
    // list of logged calls.
    all_well =
        write_tables(command, tables, batch.rebuilt.stations_with_logs, batch.listed) && all_well;
    return all_well ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Kept alive for the whole of main, so the console's code page comes back on every return.
    const Utf8Console console;
    const std::vector<std::string> arguments = utf8_arguments(argc, argv);
    const CommandLine command =
        parse_command_line(std::vector<std::string_view>(arguments.begin(), arguments.end()));
    // Help and version return 0 before the error check; the parser leaves `error` empty when it
    // stops on them.
    if (command.show_help) {
        std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
        return 0;
    }
    if (command.show_version) {
        // The version is printed with an explicit length, since a string_view need not end in a
        // null; kProgram comes from a string literal and does.
        std::printf("%s %.*s\n", kProgram.data(), static_cast<int>(kTavrinLogVersion.size()),
                    kTavrinLogVersion.data());
        return 0;
    }
    // Wrong arguments exit with 2, apart from the 1 of a failed run.
    if (!command.error.empty()) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", kProgram.data(), command.error.c_str(),
                     kProgram.data());
        return 2;
    }
    // The last guard: a run that fails unexpectedly (out of memory, say) still ends with a message.
    try {
        // The output folder is made before any run; when it cannot be, the message is already out
        // and the exit is 1.
        if (!output_folder_ready(command.options.output_folder)) {
            return 1;
        }
        if (command.check) {
            return run_check(command);
        }
        // A run is either --check, --all or named calls; the parser has already refused --all with
        // --check.
        return command.all ? run_all(command) : run_named(command);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s: %s\n", kProgram.data(), failure.what());
        return 1;
    }
}
