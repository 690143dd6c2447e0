/*
 * Runs the committee's check of a whole contest from its folder and reduces the outcome to what
 * the window shows. check_contest reads the optional rules file and stops with a RulesTrouble if
 * it cannot be read or parsed. Otherwise it passes the folder's Logs as input and the contest
 * folder as output to check_folder. totals_of sums the resulting outcome's counts, and
 * outputs_to_name picks which of its written paths get named.
 */
#include "ui/folder_check.h"

#include <algorithm>
#include <optional>
#include <system_error>
#include <utility>

#include "files/file_io.h"
#include "ui/contest_folder.h"

namespace fs = std::filesystem;

std::variant<CheckFolderOutcome, RulesTrouble> check_contest(const fs::path& contest_folder,
                                                             const ProgressSink& progress,
                                                             std::stop_token stop) {
    ContestRules rules;
    const fs::path rules_path = contest_folder / fs::path(kRulesFileName);
    // The error code is not looked at: a status that fails gives a type other than not_found, so
    // it also takes the reading branch, where read_whole_file reports why.
    std::error_code error;
    // Only a rules file that is surely absent leaves the defaults: one that is there but cannot be
    // looked at (a link to nothing, a folder that may not be read) must not be passed over.
    if (fs::symlink_status(rules_path, error).type() != fs::file_type::not_found) {
        std::string text;
        if (const std::error_code unread = read_whole_file(rules_path, text)) {
            return RulesTrouble{.path = rules_path, .why = unread};
        }
        std::variant<ContestRules, RulesError> parsed = parse_rules(text);
        if (auto* wrong = std::get_if<RulesError>(&parsed)) {
            return RulesTrouble{.path = rules_path, .why = std::move(*wrong)};
        }
        rules = std::get<ContestRules>(std::move(parsed));
    }
    return check_folder({.logs_folder = logs_folder_of(contest_folder),
                         .output_folder = contest_folder,
                         .rules = std::move(rules)},
                        progress, std::move(stop));
}

CheckTotals totals_of(const CheckFolderOutcome& outcome) {
    // logs is the number of summaries, so a log that gave no QSOs still counts as one log.
    CheckTotals totals{.logs = outcome.logs.size()};
    for (const CheckedLogSummary& log : outcome.logs) {
        totals.qsos += log.qsos;
        totals.credited += log.credited;
    }
    return totals;
}

std::vector<fs::path> outputs_to_name(const CheckFolderOutcome& outcome,
                                      const fs::path& contest_folder) {
    std::vector<fs::path> named;
    for (const std::string_view name : {kResultsPageName, kResultsTableName, kCheckTableName}) {
        const fs::path path = contest_folder / fs::path(name);
        // Only a path equal element by element to contest_folder joined with the name matches; the
        // same file spelled another way is not named.
        if (std::ranges::find(outcome.written, path) != outcome.written.end()) {
            named.push_back(path);
        }
    }
    const fs::path reports = contest_folder / fs::path(kCheckReportsFolder);
    // A single report whose direct parent is the reports folder is enough to name that folder,
    // once, after the files.
    if (std::ranges::any_of(outcome.written, [&reports](const fs::path& path) {
            return path.parent_path() == reports;
        })) {
        named.push_back(reports);
    }
    return named;
}
