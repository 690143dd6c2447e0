/*
 * Checks every log in a contest folder and writes the check table, one text and one HTML report
 * per log, and the ranked results as CSV and HTML, all staged and put in place together. Progress
 * runs in three shares: index_contest reads the folder, ContestCheck and CheckWords learn the
 * contest, then logs are judged in groups of kLogsAtOnce on worker threads. After each group the
 * calling thread appends that group's rows, staged places and summaries in log order. A stop or an
 * incompletely listed folder ends the run before anything is committed.
 */
#include "results/check_folder.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <utility>
#include <variant>

#include "check/check.h"
#include "files/parallel_for.h"
#include "index/contest_index.h"
#include "results/html_pages.h"
#include "results/results_table.h"

namespace fs = std::filesystem;

namespace {

// Logs judged and worded side by side before their rows go to check.csv: their texts are kept
// from one group to the next, so that the table of a large contest takes no fresh memory.
constexpr std::size_t kLogsAtOnce = 64;
// The shares of the progress bar: reading the folder, learning the contest, writing the logs.
constexpr double kReadingShare = 40;
// The writing share is the rest, 50: after learning the bar stands at 50, and once 64 of 128 logs
// are written it reads 50 + 50 * 64 / 128 = 75.
constexpr double kLearningShare = 10;

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// What a log's judgment leaves for the calling thread to write.
struct Worded {
    // The log's check.csv rows; cleared before each reuse of the slot, so its buffer carries over
    // from one group to the next.
    std::string rows;
    CheckedLogSummary summary;
    std::string report_stem;
    // Both start at place 0 and are overwritten with every log's own staging result before the
    // calling thread reads them.
    std::variant<std::size_t, std::error_code> report = std::size_t{0};
    std::variant<std::size_t, std::error_code> page = std::size_t{0};
};

constexpr std::string_view kTextExtension = ".txt";
constexpr std::string_view kPageExtension = ".html";

}  // namespace

// Returns whatever was learnt up to the point where it stopped, so a caller can still report
// unreadable files or problems after a stop or failure.
CheckFolderOutcome check_folder(const CheckFolderOptions& options, const ProgressSink& progress,
                                std::stop_token stop,
                                const std::function<void(const CheckedLogSummary&)>& on_log) {
    CheckFolderOutcome outcome;
    const auto report = [&progress](double percent) {
        if (progress) {
            progress(percent);
        }
    };
    Clock::time_point start = Clock::now();
    const ContestIndex index = index_contest(
        options.logs_folder, [&report](double percent) { report(percent * kReadingShare / 100); },
        stop);
    // Copied before the listing check, so an unlisted folder still returns its reason.
    outcome.unreadable = index.unreadable;
    outcome.times.reading = seconds_since(start);
    // A folder missing or listed in part would give results that only look whole, written over
    // the last good ones.
    if (!index.folder_listed) {
        return outcome;
    }
    if (stop.stop_requested()) {
        outcome.stopped = true;
        return outcome;
    }
    start = Clock::now();
    // One CheckLines and one list of changed files per worker: parallel_for's worker index picks
    // them, so workers share no read buffers.
    const unsigned threads = reading_workers();
    const ContestCheck check(index, options.rules, threads);
    const CheckWords words(index, check, options.rules);
    outcome.file_names = words.file_names();
    outcome.problems = check.logs().problems;
    outcome.times.learning = seconds_since(start);
    report(kReadingShare + kLearningShare);

    start = Clock::now();
    const fs::path& out = options.output_folder;
    const fs::path reports = out / fs::path(kCheckReportsFolder);
    std::error_code error;
    // An existing folder gives no error here; any failure returns before a file is staged.
    fs::create_directory(reports, error);
    if (error) {
        outcome.unwritten.push_back({.path = reports, .error = error});
        return outcome;
    }
    // An empty output folder stages in the current directory.
    StagedFiles staged(out.empty() ? fs::path(".") : out, StagedFiles::Flush::together);
    const fs::path table_path = out / fs::path(kCheckTableName);
    StagedFile table(staged, table_path);
    table.append(kCheckCsvHeader);
    // Every file staged but the table, and where it was staged or why it was not.
    std::vector<fs::path> staged_paths;
    std::vector<std::variant<std::size_t, std::error_code>> staged_places;
    std::vector<ResultEntry> results;
    const std::size_t logs = check.logs().logs.size();
    // Slot k holds the k-th log of the current group; with no logs this is empty and the loop
    // below never runs.
    std::vector<Worded> worded(std::min(logs, kLogsAtOnce));
    std::vector<CheckLines> lines(threads, CheckLines(index));
    std::vector<std::vector<FileProblem>> changed(threads);
    // A stop is noticed only between groups: the group in flight is judged to its end.
    for (std::size_t group = 0; group < logs && !stop.stop_requested(); group += kLogsAtOnce) {
        const std::size_t count = std::min(kLogsAtOnce, logs - group);
        parallel_for(count, threads, [&](unsigned worker, std::size_t k) {
            const std::size_t log = group + k;
            const LogVerdicts verdicts = check.judge(log);
            const CheckedLog& checked = check.logs().logs[log];
            Worded& w = worded[k];
            w.rows.clear();
            CheckLines& read = lines[worker];
            // An empty text for a file that had bytes when indexed means the re-read no longer
            // matches what was indexed.
            if (read.own.text(checked.file).empty() && index.files[checked.file].size > 0) {
                // The words need the log's lines, read again: a log replaced since the reading
                // shows its QSOs' verdicts without them.
                changed[worker].push_back({.path = index.files[checked.file].facts.path,
                                           .error = FileError::changed_while_read});
            }
            words.append_rows(w.rows, log, verdicts, read);
            w.summary = {.call = checked.call,
                         .band = checked.band,
                         .file_name = words.file_names()[checked.file],
                         .qsos = verdicts.verdicts.size(),
                         .credited = verdicts.credited,
                         .counts = count_verdicts(verdicts),
                         .score = score_log(check, log, verdicts, index.files[checked.file].claimed,
                                            options.rules)};
            w.report_stem = words.report_stem(log);
            const std::string text = words.report(log, verdicts, w.summary.score, read);
            w.report =
                staged.stage(reports / fs::path(w.report_stem + std::string(kTextExtension)), text);
            w.page = staged.stage(reports / fs::path(w.report_stem + std::string(kPageExtension)),
                                  report_html("Check report of " + checked.call, text,
                                              "../" + std::string(kResultsPageName)));
        });
        // Done on the calling thread in log order, so the table, results and outcome.logs keep
        // index order however the workers finished.
        for (std::size_t k = 0; k < count; ++k) {
            Worded& w = worded[k];
            table.append(w.rows);
            // staged_paths and staged_places run in parallel: two entries per log, the text report
            // then the page.
            staged_paths.push_back(reports / fs::path(w.report_stem + std::string(kTextExtension)));
            staged_places.push_back(std::move(w.report));
            staged_paths.push_back(reports / fs::path(w.report_stem + std::string(kPageExtension)));
            staged_places.push_back(std::move(w.page));
            results.push_back({.station = w.summary.call,
                               .band = w.summary.band,
                               .category = options.rules.category_of(
                                   index.files[check.logs().logs[group + k].file].section),
                               .report = std::string(kCheckReportsFolder) + "/" + w.report_stem +
                                         std::string(kPageExtension),
                               .score = w.summary.score});
            if (on_log) {
                on_log(w.summary);
            }
            outcome.logs.push_back(std::move(w.summary));
        }
        report(kReadingShare + kLearningShare +
               (100 - kReadingShare - kLearningShare) * static_cast<double>(group + count) /
                   static_cast<double>(logs));
    }
    // Merged after the loop so no worker's list is read while it may still grow.
    for (const std::vector<FileProblem>& of_worker : changed) {
        outcome.unreadable.insert(outcome.unreadable.end(), of_worker.begin(), of_worker.end());
    }
    if (stop.stop_requested()) {
        // A table or a report of part of the contest would look whole: none is put in place.
        outcome.stopped = true;
        return outcome;
    }
    // The table is staged only now, once every group's rows are in it.
    const auto table_place = table.stage();
    const std::vector<ResultGroup> ranked = rank_results(results);
    for (const auto& [name, text] :
         {std::pair(kResultsTableName, results_csv(ranked)),
          std::pair(kResultsPageName, results_html(ranked, options.rules.name))}) {
        staged_paths.push_back(out / fs::path(name));
        staged_places.push_back(staged.stage(staged_paths.back(), text));
    }
    outcome.times.judging = seconds_since(start);
    start = Clock::now();
    // commit gives one error code per staged place, which place_outcome looks up by index.
    const std::vector<std::error_code> committed = staged.commit();
    // A file failed either when staged (an error in place of a place) or when committed.
    const auto place_outcome = [&](const fs::path& path,
                                   const std::variant<std::size_t, std::error_code>& place) {
        const std::error_code failure = std::holds_alternative<std::error_code>(place)
                                            ? std::get<std::error_code>(place)
                                            : committed[std::get<std::size_t>(place)];
        if (failure) {
            outcome.unwritten.push_back({.path = path, .error = failure});
        } else {
            outcome.written.push_back(path);
        }
    };
    // The table is reported first, then every other file in the order it was staged.
    place_outcome(table_path, table_place);
    for (std::size_t i = 0; i < staged_paths.size(); ++i) {
        place_outcome(staged_paths[i], staged_places[i]);
    }
    outcome.times.flushing = seconds_since(start);
    report(100);
    return outcome;
}
