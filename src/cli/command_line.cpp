#include "cli/command_line.h"

#include "console/utf8.h"
#include "rebuild/missing_call.h"

namespace {

constexpr std::string_view kLogsOption = "--logs";
constexpr std::string_view kOutOption = "--out";

}  // namespace

CommandLine parse_command_line(const std::vector<std::string_view>& arguments) {
    CommandLine command;
    const auto fail = [&command](std::string message) {
        command.error = std::move(message);
        return command;
    };
    bool options_ended = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view arg = arguments[i];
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
        if (arg == "--help" || arg == "-h") {
            command.show_help = true;
            return command;
        }
        if (arg == "--version") {
            command.show_version = true;
            return command;
        }
        const std::string_view name = arg.substr(0, arg.find('='));
        std::filesystem::path* folder = name == kLogsOption  ? &command.options.logs_folder
                                        : name == kOutOption ? &command.options.output_folder
                                                             : nullptr;
        if (folder == nullptr) {
            return fail("unknown option '" + std::string(arg) + "'");
        }
        std::string_view value;
        if (name.size() < arg.size()) {
            value = arg.substr(name.size() + 1);
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        }
        if (value.empty()) {
            return fail(std::string(name) + " needs a folder");
        }
        *folder = path_from_utf8(value);
    }
    if (command.calls.empty()) {
        return fail("no call sign given");
    }
    return command;
}
