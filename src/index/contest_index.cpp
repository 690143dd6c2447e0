/*
 * Builds a ContestIndex from a folder or from given texts. Each file's text goes to a per-thread
 * Worker; index_file parses it with walk_log, and the Worker's Arena holds the file's records and
 * the worked-call texts, numbered per worker. finish then renumbers the calls across the whole
 * contest, which needs worker_of_file in listing order, and only then sorts the files by name.
 * After sorting it derives the stations and duplicate logs. ContestLines reads a file again later
 * and rejects it when its size differs from the indexed one.
 */
#include "index/contest_index.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <numeric>
#include <optional>

#include "files/file_io.h"
#include "files/parallel_for.h"
#include "logformat/call_sign.h"
#include "logformat/text.h"
#include "scan/log_text.h"
#include "scan/log_walk.h"
#include "scan/record_fields.h"
#include "scan/scan.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kNameKey = "TNAME=";
constexpr std::string_view kSectionKey = "PSECT=";
constexpr std::string_view kClaimedKey = "CTOSC=";

// What one worker keeps from file to file, so that a file's records and calls cost no fresh
// memory but the index's own.
struct Worker {
    // Holds every record array and call text of this worker's files; the index keeps it once
    // reading ends.
    Arena memory;
    std::vector<IndexedRecord> records;
    std::string line;
    std::string upper;
    std::vector<FileProblem> too_large;
    // The worked calls this worker met, numbered in the order met, their texts in `memory`;
    // renumbered for the whole contest once every file is read.
    std::unordered_map<std::string_view, std::uint32_t> numbers;
    std::vector<std::string_view> calls;

    // Numbers are positions in `calls`, so meeting "A", "B", "A" yields 0, 1, 0.
    std::uint32_t number_of(std::string_view call) {
        const auto known = numbers.find(call);
        if (known != numbers.end()) {
            return known->second;
        }
        // The call is a view into `upper`, which the next record overwrites, so its text is copied
        // into the arena first.
        auto* const kept = static_cast<char*>(memory.take(call.size(), 1));
        std::copy(call.begin(), call.end(), kept);
        const std::string_view text(kept, call.size());
        const auto number = static_cast<std::uint32_t>(calls.size());
        calls.push_back(text);
        // The map's key is the arena copy, so the map never points into the reused buffer.
        numbers.emplace(text, number);
        return number;
    }
};

// Reads one file's text into `file`, its records kept in the worker's memory.
void index_file(std::string_view text, IndexedFile& file, Worker& worker) {
    file.size = text.size();
    // Clearing keeps the vector's capacity for the next file this worker reads.
    worker.records.clear();
    // Drops the key and trims the rest, so "TNAME= Foo " gives "Foo".
    const auto value_of = [](std::string_view line, std::string_view key) {
        return std::string(trim_blanks(line.substr(key.size())));
    };
    EveryRecordLine finder(text);
    // walk_log's result replaces all of file.facts, so the path is taken out here and put back
    // after.
    fs::path path = std::move(file.facts.path);
    file.facts = walk_log<RecordCase::as_written>(
        text, finder, file.header, worker.line,
        [&](std::string_view line, const RecordContext& context) {
            IndexedRecord record;
            // Fits 32 bits because index_contest skips texts longer than that.
            record.start = static_cast<std::uint32_t>(line.data() - text.data());
            worker.upper.assign(line);
            ascii_upper_in_place(worker.upper);
            // The worked call is a view into the fields, which must outlive it.
            const RecordFields fields(worker.upper, kFieldsRead);
            const std::string_view worked = read_qso_values(fields, context.line, record.values);
            // An empty call leaves `worked` at its default, which equals kNoCall.
            if (!worked.empty()) {
                record.values.worked = worker.number_of(worked);
            }
            worker.records.push_back(record);
        },
        [&](std::string_view line) {
            if (line.starts_with(kNameKey)) {
                file.name = value_of(line, kNameKey);
            } else if (line.starts_with(kSectionKey)) {
                file.section = value_of(line, kSectionKey);
            } else if (line.starts_with(kClaimedKey)) {
                file.claimed = value_of(line, kClaimedKey);
            }
        });
    file.facts.path = std::move(path);
    // Copies the file's records into the arena as one block, and the span points into it. A file
    // without records takes no memory and keeps an empty span.
    if (!worker.records.empty()) {
        auto* const records = static_cast<IndexedRecord*>(worker.memory.take(
            worker.records.size() * sizeof(IndexedRecord), alignof(IndexedRecord)));
        std::uninitialized_copy(worker.records.begin(), worker.records.end(), records);
        file.records = {records, worker.records.size()};
    }
}

// Numbers the workers' calls for the whole contest, and each record's worked call with them.
void number_calls(ContestIndex& index, std::vector<Worker>& workers,
                  const std::vector<unsigned>& worker_of_file) {
    // Workers are visited in order and each worker's calls in the order met, and a call's first
    // sighting takes the next global number. For example, worker 0 with {X, Y} and worker 1 with
    // {Y, Z} give X 0, Y 1, Z 2, so renumbered[1] is {1, 2}.
    std::unordered_map<std::string_view, std::uint32_t>& numbers = index.call_numbers;
    std::vector<std::vector<std::uint32_t>> renumbered(workers.size());
    for (std::size_t w = 0; w < workers.size(); ++w) {
        for (const std::string_view call : workers[w].calls) {
            const auto [at, added] =
                numbers.try_emplace(call, static_cast<std::uint32_t>(index.calls.size()));
            if (added) {
                index.calls.push_back(call);
            }
            renumbered[w].push_back(at->second);
        }
        // Only the per-worker map and list are released; the call texts stay in the arena, where
        // index.calls views them.
        workers[w].numbers = {};
        workers[w].calls = {};
    }
    // Each file is rewritten by one task only, and `renumbered` is only read here, so files
    // proceed side by side without locking.
    parallel_for(index.files.size(), static_cast<unsigned>(workers.size()),
                 [&](unsigned, std::size_t f) {
                     // A file's records hold the local numbers of the worker that read it.
                     const std::vector<std::uint32_t>& to = renumbered[worker_of_file[f]];
                     for (IndexedRecord& record : index.files[f].records) {
                         if (record.values.worked != kNoCall) {
                             record.values.worked = to[record.values.worked];
                         }
                     }
                 });
}

}  // namespace

std::uint32_t ContestIndex::call_number(std::string_view call) const {
    const auto at = call_numbers.find(call);
    return at == call_numbers.end() ? kNoCall : at->second;
}

// What the files read tell of the folder, once every file is in the index.
void finish(ContestIndex& index, std::vector<Worker>& workers,
            std::vector<unsigned> worker_of_file) {
    // This must run before sorting, because worker_of_file is indexed by listing position.
    number_calls(index, workers, worker_of_file);
    // By name, whatever order the folder lists its entries in: a committee reads its outputs
    // alike on every machine.
    std::vector<std::size_t> order(index.files.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Files with equal names keep the listing order.
    std::stable_sort(order.begin(), order.end(), [&index](std::size_t a, std::size_t b) {
        return index.files[a].facts.path.filename() < index.files[b].facts.path.filename();
    });
    std::vector<IndexedFile> sorted;
    for (const std::size_t i : order) {
        sorted.push_back(std::move(index.files[i]));
    }
    index.files = std::move(sorted);
    std::stable_sort(index.unreadable.begin(), index.unreadable.end(),
                     [](const FileProblem& a, const FileProblem& b) {
                         return a.path.filename() < b.path.filename();
                     });
    // Positions in `facts` mirror index.files, so the file numbers handed to the duplicate search
    // index ContestLines correctly.
    std::vector<SourceFile> facts;
    for (const IndexedFile& file : index.files) {
        facts.push_back(file.facts);
    }
    index.stations_with_logs = stations_of(facts);
    // Logs handed in twice are rare: theirs are the only texts read again.
    ContestLines lines(index);
    index.folding =
        find_duplicate_logs(facts, [&lines](std::uint32_t file) -> std::optional<std::string_view> {
            const std::string_view text = lines.text(file);
            // An empty text gives nullopt, whether the file is unreadable, changed since indexing,
            // or truly empty.
            return text.empty() ? std::nullopt : std::optional(text);
        });
}

ContestIndex index_contest(const fs::path& folder, const ProgressSink& progress,
                           std::stop_token stop) {
    ContestIndex index;
    const FolderListing listing = list_log_folder(folder);
    index.unreadable = listing.problems;
    // Any listing problem marks the folder as not listed in full.
    index.folder_listed = listing.problems.empty();
    // One slot per entry, so each callback writes only its own file by entry number.
    index.files.resize(listing.entries.size());
    for (std::size_t i = 0; i < listing.entries.size(); ++i) {
        index.files[i].facts.path = listing.entries[i].path;
    }
    const unsigned threads = reading_workers();
    std::vector<Worker> workers(threads);
    // Files never indexed (failed or too large) keep worker 0, which is harmless because their
    // record spans are empty.
    std::vector<unsigned> worker_of_file(listing.entries.size(), 0);
    const std::vector<FileProblem> unreadable = read_listed_files(
        listing, threads,
        [&](unsigned worker, std::uint32_t entry, std::string_view text) {
            IndexedFile& file = index.files[entry];
            // Places in a file are counted in 32 bits.
            if (text.size() > std::numeric_limits<std::uint32_t>::max()) {
                workers[worker].too_large.push_back(
                    {.path = file.facts.path,
                     .error = std::make_error_code(std::errc::file_too_large)});
                return;
            }
            worker_of_file[entry] = worker;
            index_file(text, file, workers[worker]);
        },
        progress, stop);
    // Order here is listing problems, then read failures, then each worker's too-large files;
    // finish re-sorts all of them by file name.
    index.unreadable.insert(index.unreadable.end(), unreadable.begin(), unreadable.end());
    for (Worker& worker : workers) {
        index.unreadable.insert(index.unreadable.end(), worker.too_large.begin(),
                                worker.too_large.end());
    }
    finish(index, workers, worker_of_file);
    // The arenas move into the index only after finish, which still reads the workers' call lists.
    for (Worker& worker : workers) {
        index.memory.push_back(std::move(worker.memory));
    }
    return index;
}

ContestIndex index_texts(std::span<const fs::path> names, std::span<const std::string> texts) {
    ContestIndex index;
    index.files.resize(texts.size());
    // Texts are read in turn by one worker, so every file uses worker 0's numbering.
    std::vector<Worker> workers(1);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        index.files[i].facts.path = names[i];
        // A view of the caller's string, so `texts` must outlive any reading of it through
        // ContestLines.
        index.files[i].given_text = texts[i];
        index_file(texts[i], index.files[i], workers.front());
    }
    finish(index, workers, std::vector<unsigned>(texts.size(), 0));
    index.memory.push_back(std::move(workers.front().memory));
    return index;
}

std::string_view ContestLines::text(std::uint32_t file) {
    // A repeat request for the same file returns the cached text without reading it again.
    if (file == file_) {
        return text_;
    }
    // The file number is set before reading, so a failed read is cached as an empty text too.
    file_ = file;
    const IndexedFile& indexed = index_.files[file];
    if (!indexed.given_text.empty()) {
        text_ = indexed.given_text;
        return text_;
    }
    // The read counts only when read_whole_file returns no error and the length equals the indexed
    // size; any other length counts as changed.
    const bool same =
        !read_whole_file(indexed.facts.path, buffer_) && buffer_.size() == indexed.size;
    text_ = same ? std::string_view(buffer_) : std::string_view();
    return text_;
}

std::string_view ContestLines::line(std::uint32_t file, std::uint32_t record) {
    const std::string_view whole = text(file);
    const std::uint32_t start = index_.files[file].records[record].start;
    // A start past the end, as with a shorter file or an empty text, gives no line.
    if (start >= whole.size()) {
        return {};
    }
    // The line runs from the record's start to the end that line_end_from finds.
    const std::string_view line = whole.substr(start, line_end_from(whole, start) - start);
    // A file rewritten to the same size holds other lines there.
    return is_record_line(line) ? line : std::string_view();
}
