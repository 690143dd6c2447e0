// tavrin-log-cli: rebuilds missing logs from the command line, one line of result per call.
#include <cstdio>
#include <exception>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "cli/command_line.h"
#include "console/utf8.h"
#include "rebuild/missing_call.h"
#include "rebuild/run.h"
#include "version.h"

namespace {

constexpr std::string_view kUsage =
    "usage: tavrin-log-cli [--logs DIR] [--out DIR] CALL...\n"
    "\n"
    "Rebuilds the contest log of each CALL from the logs in DIR (default: Logs) and writes it\n"
    "into the output folder (default: the working directory) as CALL.txt, or as one log per band,\n"
    "CALL_144.txt, CALL_432.txt, ..., when its QSOs span several bands. Prints one line per call,\n"
    "and one more per log written when there are several.\n"
    "\n"
    "  --logs DIR   the folder holding the logs the stations handed in\n"
    "  --out DIR    the folder the rebuilt logs are written into\n"
    "  --help       show this text\n"
    "  --version    show the version\n"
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

// Shows "CALL:  42%" on the terminal's last line, redrawn only when the whole percent changes.
ProgressSink terminal_progress(const std::string& call) {
    return [call, shown = -1](double percent) mutable {
        const int whole = static_cast<int>(percent);
        if (whole != shown) {
            shown = whole;
            std::fprintf(stderr, "\r%s: %3d%%", call.c_str(), whole);
        }
    };
}

void clear_progress_line(const std::string& call) {
    std::fprintf(stderr, "\r%*s\r", static_cast<int>(call.size()) + 6, "");
}

// "CALL: N QSOs, wrote CALL.txt"; a call whose QSOs span several bands gets one line per log.
std::string result_lines(const std::string& call, const RunOutcome& outcome) {
    std::string line = call + ": " + std::to_string(outcome.qso_count) +
                       (outcome.qso_count == 1 ? " QSO" : " QSOs");
    if (outcome.qso_count == 0) {
        return line + ", no log written\n";
    }
    if (outcome.written.empty()) {
        return line + ", nothing written\n";
    }
    if (outcome.written.size() == 1) {
        return line + ", wrote " + display_path(outcome.written.front()) + "\n";
    }
    line += ", wrote " + std::to_string(outcome.written.size()) + " logs, one per band:\n";
    for (const auto& path : outcome.written) {
        line += "  " + display_path(path) + "\n";
    }
    return line;
}

int run(const CommandLine& command) {
    const bool show_progress = stderr_is_terminal();
    std::set<std::filesystem::path> reported;  // each unreadable source is named once
    bool all_well = true;
    for (const std::string& entered : command.calls) {
        const std::string call = normalize_missing_call(entered).base;
        const RunOutcome outcome = run_rebuild(
            entered, show_progress ? terminal_progress(call) : ProgressSink(), command.options);
        if (show_progress) {
            clear_progress_line(call);
        }
        for (const FileProblem& problem : outcome.unreadable) {
            if (reported.insert(problem.path).second) {
                std::fprintf(stderr, "%s: cannot read %s: %s\n", kProgram,
                             display_path(problem.path).c_str(), problem.reason.c_str());
            }
        }
        for (const FileProblem& problem : outcome.unwritten) {
            std::fprintf(stderr, "%s: cannot write %s: %s\n", kProgram,
                         display_path(problem.path).c_str(), problem.reason.c_str());
        }
        std::fputs(result_lines(call, outcome).c_str(), stdout);
        std::fflush(stdout);
        all_well = all_well && outcome.ok();
    }
    return all_well ? 0 : 1;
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
        return run(command);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s: %s\n", kProgram, failure.what());
        return 1;
    }
}
