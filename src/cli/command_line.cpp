/*
 * Turns the words after the program's name into a CommandLine in one pass from left to right, then
 * checks how the options combine. Flags set booleans, and options with a value take it from
 * "--name=value" or from the next argument. Values go into a path through path_option, except
 * --min-logs, which is read as a number. Bare words, and every word after "--", are call signs.
 * The first fault returns the command with `error` set and later arguments unread, while --help
 * and --version return at once without the checks on combinations.
 */
#include "cli/command_line.h"

#include <charconv>

#include "console/utf8.h"
#include "logformat/call_sign.h"

namespace {

constexpr std::string_view kLogsOption = "--logs";
constexpr std::string_view kOutOption = "--out";
constexpr std::string_view kReportOption = "--report";
constexpr std::string_view kSummaryOption = "--summary";
constexpr std::string_view kMinLogsOption = "--min-logs";
constexpr std::string_view kAllOption = "--all";
constexpr std::string_view kCheckOption = "--check";
constexpr std::string_view kRulesOption = "--rules";
constexpr std::string_view kTimingsOption = "--timings";
constexpr std::string_view kCompleteOption = "--complete";

// The place an option's value goes, or nothing for an option that is not one of these.
std::filesystem::path* path_option(std::string_view name, CommandLine& command) {
    if (name == kLogsOption) {
        return &command.options.logs_folder;
    }
    if (name == kOutOption) {
        return &command.options.output_folder;
    }
    if (name == kReportOption) {
        return &command.report;
    }
    if (name == kSummaryOption) {
        return &command.summary;
    }
    if (name == kRulesOption) {
        return &command.rules;
    }
    return nullptr;
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string_view>& arguments) {
    CommandLine command;
    // Returns a copy of the command as filled so far, with the message set; callers return it
    // straight away, so later arguments are never read.
    const auto fail = [&command](std::string message) {
        command.error = std::move(message);
        return command;
    };
    bool options_ended = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view arg = arguments[i];
        // A word without a leading '-' is a call such as "DL1ABC/P"; once "--" was seen, even "-X"
        // is taken as a call and must name a call sign.
        if (options_ended || !arg.starts_with("-")) {
            if (normalize_missing_call(arg).base.empty()) {
                return fail("'" + std::string(arg) + "' names no call sign");
            }
            command.calls.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            options_ended = true;
            continue;
        }
        // Returns before the checks on combinations, so "--all --check --help" still shows the
        // help; an earlier bad argument has already returned with its error.
        if (arg == "--help" || arg == "-h") {
            command.show_help = true;
            return command;
        }
        if (arg == "--version") {
            command.show_version = true;
            return command;
        }
        if (arg == kAllOption) {
            command.all = true;
            continue;
        }
        if (arg == kCheckOption) {
            command.check = true;
            continue;
        }
        if (arg == kTimingsOption) {
            command.timings = true;
            continue;
        }
        if (arg == kCompleteOption) {
            command.options.complete = true;
            continue;
        }
        // The part before '=': "--out=dir" gives "--out"; without '=', find yields npos and the
        // whole argument is the name.
        const std::string_view name = arg.substr(0, arg.find('='));
        std::filesystem::path* path = path_option(name, command);
        if (path == nullptr && name != kMinLogsOption) {
            return fail("unknown option '" + std::string(arg) + "'");
        }
        std::string_view value;
        // With '=' the value is whatever follows it, so "--out=" gives an empty value and the
        // error below. Without '=' the next argument is consumed whatever it is: "--out --all"
        // makes "--all" the folder. At the end of the arguments the value stays empty.
        if (name.size() < arg.size()) {
            value = arg.substr(name.size() + 1);
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        }
        if (path != nullptr) {
            if (value.empty()) {
                return fail(std::string(name) + (name == kLogsOption || name == kOutOption
                                                     ? " needs a folder"
                                                     : " needs a file"));
            }
            *path = path_from_utf8(value);
            continue;
        }
        // Reads a decimal count into min_logs. "3x" stops at 'x' and fails the end check, "-1" is
        // refused for an unsigned type, and a value too large gives result_out_of_range. "0"
        // parses but is refused below.
        const auto [end, error] =
            std::from_chars(value.data(), value.data() + value.size(), command.min_logs);
        if (value.empty() || error != std::errc() || end != value.data() + value.size() ||
            command.min_logs == 0) {
            return fail(std::string(kMinLogsOption) + " needs a number of logs, 1 or more");
        }
        command.min_logs_given = true;
    }
    // These checks run only after every argument is read, in this order; the first rule broken
    // gives the message.
    if (command.all && command.check) {
        return fail("--all and --check are two runs: give one of them");
    }
    if (command.all && !command.calls.empty()) {
        return fail("--all rebuilds every station without a log: give no call sign with it");
    }
    if (command.check && !command.calls.empty()) {
        return fail("--check checks every log: give no call sign with it");
    }
    // min_logs_given tells an explicit value apart from the default of 2, which is always set.
    if (command.min_logs_given && !command.all && !command.check) {
        return fail("--min-logs goes with --all or --check");
    }
    if (!command.rules.empty() && !command.check) {
        return fail("--rules goes with --check");
    }
    if (command.check && (!command.report.empty() || !command.summary.empty())) {
        return fail("--report and --summary go with a rebuild: --check writes check.csv");
    }
    if (command.check && command.options.complete) {
        return fail("--complete goes with a rebuild: --check writes no log");
    }
    // A plain rebuild needs at least one call; the run modes find their stations themselves.
    if (!command.all && !command.check && command.calls.empty()) {
        return fail("no call sign given");
    }
    return command;
}
