/*
 * Decides which files of an indexed contest are checked as logs. checked_copies first resolves
 * each group of handed-in copies to the one file whose records count. checked_logs then walks
 * every file in order, reports why a file is left out or only partly fit, and keeps the rest as
 * CheckedLog entries with a trimmed call, a plain station, a band and a locator.
 */
#include "check/checked_logs.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

#include "logformat/band.h"
#include "logformat/call_sign.h"
#include "logformat/text.h"
#include "score/locator.h"

namespace {

// The file checked in place of each file of a log handed in twice, by file; a file checked for
// itself, or no copy at all, maps to itself.
std::vector<std::uint32_t> checked_copies(const ContestIndex& index) {
    // Starts as the identity, so a file named in no DuplicateLog is checked for itself.
    std::vector<std::uint32_t> checked(index.files.size());
    for (std::uint32_t f = 0; f < checked.size(); ++f) {
        checked[f] = f;
    }
    // Copies of one station and band, by the first file of the group.
    std::map<std::uint32_t, std::vector<const DuplicateLog*>> groups;
    for (const DuplicateLog& duplicate : index.folding.duplicates) {
        std::uint32_t first = duplicate.copy_of;
        // Follows earlier mappings to the group's root, so a copy of a copy joins the group of the
        // first file instead of starting a group of its own.
        while (checked[first] != first) {
            first = checked[first];
        }
        checked[duplicate.file] = first;
        groups[first].push_back(&duplicate);
    }
    for (const auto& [first, copies] : groups) {
        std::uint32_t used = first;
        for (const DuplicateLog* copy : copies) {
            // The last copy in the group that is not identical decides; if every copy is
            // identical, the first file stays checked. Example: file 3, an identical copy of 1,
            // and file 5, a differing copy of 3 with taken 5, end with files 1, 3 and 5 all mapped
            // to 5.
            if (!copy->identical) {
                used = copy->taken;
            }
        }
        checked[first] = used;
        for (const DuplicateLog* copy : copies) {
            checked[copy->file] = used;
        }
    }
    return checked;
}

}  // namespace

CheckedLogs checked_logs(const ContestIndex& index) {
    CheckedLogs checked;
    const std::vector<std::uint32_t> copies = checked_copies(index);
    for (std::uint32_t f = 0; f < index.files.size(); ++f) {
        const IndexedFile& file = index.files[f];
        if (!file.facts.read) {
            continue;
        }
        if (!file.facts.is_log) {
            checked.problems.push_back({.kind = LogProblemKind::no_contest_log, .file = f});
            continue;
        }
        if (!file.header.pcall || file.facts.station.empty()) {
            checked.problems.push_back({.kind = LogProblemKind::no_call, .file = f});
            continue;
        }
        if (copies[f] != f) {
            checked.problems.push_back(
                {.kind = LogProblemKind::copy_of_log, .file = f, .other_file = copies[f]});
            continue;
        }
        // A missing or unknown band is reported, but the log is still kept and checked.
        if (!file.header.pband || !names_band(*file.header.pband)) {
            checked.problems.push_back({.kind = LogProblemKind::no_band, .file = f});
        }
        const std::string locator(trim_blanks(file.header.pwwlo.value_or("")));
        if (!is_locator(locator)) {
            checked.problems.push_back({.kind = LogProblemKind::bad_locator, .file = f});
        }
        const std::string call(trim_blanks(*file.header.pcall));
        checked.logs.push_back({.file = f,
                                .call = call,
                                .station = std::string(plain_call(call)),
                                .band = file.facts.band,
                                .locator = is_locator(locator) ? locator : std::string()});
    }
    std::stable_sort(checked.problems.begin(), checked.problems.end(),
                     [](const LogProblem& a, const LogProblem& b) {
                         return std::tie(a.file, a.line) < std::tie(b.file, b.line);
                     });
    return checked;
}
