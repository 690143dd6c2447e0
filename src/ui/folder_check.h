#pragma once

#include <cstddef>
#include <filesystem>
#include <stop_token>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

#include "check/rules.h"
#include "files/folder_reader.h"
#include "results/check_folder.h"

// The committee's check of a whole contest, as the window runs it from the contest's folder.

// The contest's rules, in the contest's folder; without it every rule keeps its default.
inline constexpr std::string_view kRulesFileName = "rules.toml";

// Why the contest's rules file cannot be taken: the error it could not be read for, or the rule it
// gets wrong.
struct RulesTrouble {
    std::filesystem::path path;
    std::variant<std::error_code, RulesError> why;
};

// Checks every log in the contest folder's "Logs" by the rules of its rules.toml, and writes the
// check's outputs into the contest's folder, as check_folder does. A rules file that cannot be
// read or gets a rule wrong ends it before any log is read or anything written.
[[nodiscard]] std::variant<CheckFolderOutcome, RulesTrouble> check_contest(
    const std::filesystem::path& contest_folder, const ProgressSink& progress,
    std::stop_token stop = {});

// What a check counted over all the logs it checked.
struct CheckTotals {
    std::size_t logs = 0;
    std::size_t qsos = 0;
    std::size_t credited = 0;
};
[[nodiscard]] CheckTotals totals_of(const CheckFolderOutcome& outcome);

// The outputs the window names after a check: results.html, results.csv, check.csv and the
// reports' folder, in that order, each when the check wrote it (the folder: any report in it).
[[nodiscard]] std::vector<std::filesystem::path> outputs_to_name(
    const CheckFolderOutcome& outcome, const std::filesystem::path& contest_folder);
