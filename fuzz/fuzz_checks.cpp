/*
 * Fuzz checks that turn one input into either record fields or a folder of logs, run the rebuild,
 * the scan, the batch and the contest check on them, and hold what comes out to the rules it must
 * keep. check_whole_run writes the input's logs into workspace/Logs, and the three folder checks
 * after it read those files, so for one input they must be called after it. Each check returns the
 * first broken rule as text, or nothing. The private helpers walk a written log's 40 header lines
 * and its CR LF records, and count the fields of CSV rows.
 */
#include "fuzz_checks.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <system_error>
#include <vector>

#include "batch/batch.h"
#include "logformat/qso_record.h"
#include "rebuild/run.h"
#include "results/check_folder.h"
#include "scan/scan.h"

namespace fs = std::filesystem;

namespace {

// The entered call is cut to this many bytes.
constexpr std::size_t kMaxEntry = 64;
// At most this many log files are cut from one input; the last takes the rest, form feeds and all.
constexpr std::size_t kMaxFiles = 8;
// Only the batch's stations up to this count are rebuilt alone, one run each.
constexpr std::size_t kMostCallsAlone = 4;
constexpr std::string_view kCrLf = "\r\n";
// Header lines before the records; the last of them must be the [QSORecords;N] line.
constexpr std::size_t kHeaderLines = 40;
constexpr std::string_view kFirstLine = "[REG1TEST;1]";
constexpr std::string_view kRecordsLineStart = "[QSORecords;";
constexpr std::string_view kRecordsLineEnd = "]";

// The number N of a "[QSORecords;N]" line, or nothing when the line is not one.
std::optional<std::size_t> declared_records(std::string_view line) {
    if (!line.starts_with(kRecordsLineStart) || !line.ends_with(kRecordsLineEnd)) {
        return std::nullopt;
    }
    line.remove_prefix(kRecordsLineStart.size());
    line.remove_suffix(kRecordsLineEnd.size());
    std::size_t count = 0;
    // from_chars reads only digits into the unsigned count, so a sign, a trailing byte or too big
    // a number fails: "[QSORecords;12]" gives 12, while "[QSORecords;12x]" stops before the x and
    // "[QSORecords;-1]" reads nothing.
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), count);
    if (error != std::errc() || end != line.data() + line.size() || line.empty()) {
        return std::nullopt;
    }
    return count;
}

// The length of the record at the start of `text`, up to its CR LF. A quoted field may hold any
// byte, line ends included; outside quotes only CR LF ends the record.
std::optional<std::size_t> record_length(std::string_view text, std::string& failure) {
    // field_start is true at the record's first byte and right after each ';' outside quotes; only
    // there does a quote open a quoted field, elsewhere it is a plain byte.
    bool field_start = true;
    bool quoted = false;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (quoted) {
            // Inside quotes a doubled quote stands for one and is stepped over; a single one
            // closes the field.
            if (c == '"' && pos + 1 < text.size() && text[pos + 1] == '"') {
                ++pos;
            } else if (c == '"') {
                quoted = false;
            }
            continue;
        }
        if (field_start && c == '"') {
            quoted = true;
            field_start = false;
            continue;
        }
        field_start = c == ';';
        // Example: for the bytes quote, x, CR, LF, y, quote, ';', z, CR, LF, the CR LF at 2 lies
        // inside quotes and the result is 8, where the record's own CR LF starts.
        if (c == '\r' && text.substr(pos).starts_with(kCrLf)) {
            return pos;
        }
        // A lone CR or LF outside quotes ends nothing and fails the record.
        if (c == '\r' || c == '\n') {
            failure = "a record holds a line end outside quotes";
            return std::nullopt;
        }
    }
    // Reached too when a quote is never closed, since every later byte is then inside it.
    failure = "the last record has no CR LF";
    return std::nullopt;
}

// Checks one rebuilt log and adds its records to `records`.
CheckFailure check_rebuilt_log(std::string_view text, std::size_t& records) {
    std::optional<std::size_t> declared;
    // Each of the 40 header lines must end in CR LF before any record is read; a shorter text
    // fails at the line where its CR LF runs out.
    for (std::size_t number = 1; number <= kHeaderLines; ++number) {
        const auto end = text.find(kCrLf);
        if (end == std::string_view::npos) {
            return "the header ends at line " + std::to_string(number);
        }
        const std::string_view line = text.substr(0, end);
        // The text up to the first CR LF can still hold a lone CR or LF.
        if (line.find_first_of(kCrLf) != std::string_view::npos) {
            return "header line " + std::to_string(number) + " holds a line end";
        }
        if (number == 1 && line != kFirstLine) {
            return "the first line is " + std::string(line);
        }
        if (number == kHeaderLines && !(declared = declared_records(line))) {
            return "line 40 is " + std::string(line);
        }
        text.remove_prefix(end + kCrLf.size());
    }
    std::size_t found = 0;
    // A log may hold no records at all, which passes only under "[QSORecords;0]".
    while (!text.empty()) {
        std::string failure;
        const auto length = record_length(text, failure);
        if (!length) {
            return failure;
        }
        const std::vector<std::string> fields = split_record(text.substr(0, *length));
        // Each record must split into kQsoFieldCount fields, the last of them empty.
        if (fields.size() != kQsoFieldCount || !fields.back().empty()) {
            return "a record of " + std::to_string(fields.size()) +
                   " fields or with a duplicate mark";
        }
        text.remove_prefix(*length + kCrLf.size());
        ++found;
    }
    if (found != *declared) {
        return std::to_string(found) + " records under [QSORecords;" + std::to_string(*declared) +
               "]";
    }
    // Only a log that passes adds its records, so the total can be matched against the run's QSO
    // count.
    records += found;
    return std::nullopt;
}

// The whole file as bytes, line ends untouched; a file that cannot be opened reads as empty.
std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

CheckFailure check_record_round_trip(std::string_view input) {
    const std::vector<std::string> all = split_record(input);
    // A limit of 1 to 20 fields drawn from the input's length: 45 bytes give 1 + 45 % 20 = 6.
    const std::size_t max_fields = 1 + input.size() % 20;
    const auto kept = static_cast<std::ptrdiff_t>(std::min(max_fields, all.size()));
    // The limited split must give exactly the first fields of the whole split, or all of them when
    // there are fewer than the limit.
    if (split_record(input, max_fields) != std::vector(all.begin(), all.begin() + kept)) {
        return "a split stopped after " + std::to_string(max_fields) + " fields differs";
    }
    // Fields left when the input runs out stay empty.
    std::vector<std::string> want(kQsoFieldCount);
    std::string_view rest = input;
    for (std::string& field : want) {
        if (rest.empty()) {
            break;
        }
        // Each field takes its first byte as a length, clipped to the bytes after it: from the
        // bytes 3, a, b, c, d the field is "abc" and "d" is left, whose length byte 100 then clips
        // to 0.
        const std::size_t length =
            std::min<std::size_t>(static_cast<unsigned char>(rest.front()), rest.size() - 1);
        field = rest.substr(1, length);
        rest.remove_prefix(1 + length);
    }
    QsoFields fields;
    std::copy(want.begin(), want.end(), fields.begin());
    // The fields become a QsoRecord and are joined into one line, which must split back into the
    // same kQsoFieldCount fields, quotes and separators inside them included.
    const QsoRecord record(fields);
    const std::string line = join_record(record);
    if (split_record(line) != want) {
        return "join then split changed the fields of " + line;
    }
    return std::nullopt;
}

CheckFailure check_whole_run(std::string_view input, const fs::path& workspace) {
    // Without a line feed, min caps npos at kMaxEntry and the log part is empty.
    const auto entry_end = input.find('\n');
    // A longer entry names a file too long to create, which the run reports as it should.
    const std::string_view entered = input.substr(0, std::min(entry_end, kMaxEntry));
    const std::string_view log =
        entry_end == std::string_view::npos ? std::string_view() : input.substr(entry_end + 1);

    const fs::path logs = workspace / "Logs";
    const fs::path output = workspace / "out";
    std::error_code error;
    // The workspace is reused by every input, so both folders are emptied and made again; errors
    // here are not checked.
    fs::remove_all(output, error);
    fs::remove_all(logs, error);
    fs::create_directories(output, error);
    fs::create_directories(logs, error);
    std::string_view rest = log;
    // The loop runs at least once, so Logs always holds log0.edi, empty when the input has no
    // logs. Example: "a", form feed, "b", form feed gives log0 "a" and log1 "b"; the last form
    // feed leaves nothing, so there is no third file.
    for (std::size_t file = 0; file == 0 || !rest.empty(); ++file) {
        // The eighth file, index 7, looks for no form feed and takes all that is left.
        const std::size_t end = file + 1 < kMaxFiles ? rest.find('\f') : std::string_view::npos;
        const std::string_view text = rest.substr(0, end);
        // The temporary stream is written and closed within this statement, before the run reads
        // the folder.
        std::ofstream(logs / ("log" + std::to_string(file) + ".edi"),
                      std::ios::binary | std::ios::trunc)
            .write(text.data(), static_cast<std::streamsize>(text.size()));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }

    const RunOutcome outcome =
        run_rebuild(entered, {}, {.logs_folder = logs, .output_folder = output});
    if (!outcome.unreadable.empty()) {
        return "could not read " + outcome.unreadable.front().path.string() + ": " +
               outcome.unreadable.front().error.message();
    }
    if (!outcome.unwritten.empty()) {
        return "could not write " + outcome.unwritten.front().path.string() + ": " +
               outcome.unwritten.front().error.message();
    }
    std::size_t records = 0;
    for (const fs::path& path : outcome.written) {
        // Each written log must sit directly in out, not in a folder below or beside it.
        if (path.parent_path() != output) {
            return "wrote outside the output folder: " + path.string();
        }
        if (auto failure = check_rebuilt_log(read_bytes(path), records)) {
            return path.filename().string() + ": " + *failure;
        }
    }
    // The records across all written logs must add up to the QSOs the run says it found.
    if (records != outcome.qso_count) {
        return "found " + std::to_string(outcome.qso_count) + " QSOs but wrote " +
               std::to_string(records);
    }
    // The set drops paths reported twice; the run must report each once and leave exactly those
    // files in out.
    const std::set<fs::path> written(outcome.written.begin(), outcome.written.end());
    const auto left =
        std::distance(fs::directory_iterator(output, error), fs::directory_iterator());
    if (written.size() != outcome.written.size() ||
        static_cast<std::size_t>(left) != written.size()) {
        return "wrote " + std::to_string(outcome.written.size()) + " logs, " +
               std::to_string(written.size()) + " of them distinct, and left " +
               std::to_string(left) + " files";
    }
    return std::nullopt;
}

CheckFailure check_one_scan_for_many(std::string_view input, const fs::path& workspace) {
    const std::string_view entered = input.substr(0, std::min(input.find('\n'), kMaxEntry));
    const MissingCall call = normalize_missing_call(entered);
    // Calls shorter than two characters have no last two to swap, and the check passes them.
    if (call.base.size() < 2) {
        return std::nullopt;
    }
    // The call, the call with its last two characters swapped, and the call less its first; then
    // with calls enough added that every record line is read and looked up.
    std::string swapped = call.base;
    // G4ABC, for one, gives G4ACB here and 4ABC below.
    std::swap(swapped[swapped.size() - 1], swapped[swapped.size() - 2]);
    std::vector<MissingCall> calls = {call, normalize_missing_call(swapped),
                                      normalize_missing_call(call.base.substr(1))};
    // Only these first three are compared; the ten QQ0Q fillers added below are scanned but never
    // checked.
    const std::size_t sought = calls.size();
    const fs::path logs = workspace / "Logs";
    // One scan for the three calls alone, before the fillers are added.
    FolderScan few = scan_folder(logs, calls, {});
    for (char filler = 'A'; filler <= 'J'; ++filler) {
        calls.push_back(normalize_missing_call(std::string("QQ0Q") + filler));
    }
    FolderScan many = scan_folder(logs, calls, {});
    for (std::size_t i = 0; i < sought; ++i) {
        const ScanResult alone = scan_logs(logs, calls[i], {});
        // Result i of each folder scan is taken for the call at the same index.
        const ScanResult from_few = few.take_result(i);
        const ScanResult from_many = many.take_result(i);
        for (const ScanResult* got : {&from_few, &from_many}) {
            // Records, logged calls and locators, bands, origins, near misses and the header's
            // date and band must all match the single scan.
            if (got->records != alone.records || got->logged_calls != alone.logged_calls ||
                got->logged_locators != alone.logged_locators ||
                got->record_bands != alone.record_bands || got->origins != alone.origins ||
                got->near_misses != alone.near_misses || got->header.tdate != alone.header.tdate ||
                got->header.pband != alone.header.pband) {
                return "one scan for many calls differs from a scan for " + calls[i].base +
                       " alone";
            }
        }
    }
    return std::nullopt;
}

CheckFailure check_batch_against_single(const fs::path& workspace) {
    const fs::path logs = workspace / "Logs";
    const fs::path together = workspace / "batch";
    std::error_code error;
    // The batch writes into a folder of its own, emptied for each input.
    fs::remove_all(together, error);
    fs::create_directories(together, error);
    const BatchOutcome batch =
        run_batch({.run = {.logs_folder = logs, .output_folder = together}, .min_logs = 1}, {});
    // A file that two stations' logs are written to holds the last one's: it says nothing of
    // either.
    std::map<fs::path, std::size_t> writers;
    for (const RunOutcome& outcome : batch.rebuilt.calls) {
        for (const fs::path& path : outcome.written) {
            // Counted by file name, since the runs alone write under the same names into another
            // folder.
            ++writers[path.filename()];
        }
    }
    // batch.calls[i] and batch.rebuilt.calls[i] are read as the same station.
    for (std::size_t i = 0; i < batch.calls.size() && i < kMostCallsAlone; ++i) {
        const fs::path alone = workspace / "alone";
        // Each station alone gets a fresh folder, so an earlier station's files cannot be taken
        // for its own.
        fs::remove_all(alone, error);
        fs::create_directories(alone, error);
        const RunOutcome single =
            run_rebuild(batch.calls[i], {}, {.logs_folder = logs, .output_folder = alone});
        const RunOutcome& outcome = batch.rebuilt.calls[i];
        // A station the batch chose must have logs, and the run alone must write as many files as
        // the batch did for it.
        if (single.written.size() != outcome.written.size() || outcome.logs.empty()) {
            return batch.calls[i] + ": the batch wrote " + std::to_string(outcome.written.size()) +
                   " logs, alone " + std::to_string(single.written.size());
        }
        for (const fs::path& path : single.written) {
            // Only a file with one writer in the batch is compared byte for byte with the batch's
            // file of the same name.
            if (writers[path.filename()] == 1 &&
                read_bytes(path) != read_bytes(together / path.filename())) {
                return batch.calls[i] + ": " + path.filename().string() +
                       " differs between the batch and a run alone";
            }
        }
    }
    return std::nullopt;
}

namespace {

// The number of CSV rows of `csv` and whether each has `fields` fields; quoted fields may hold
// commas, quotes doubled, and line ends.
bool csv_rows_have(std::string_view csv, std::size_t fields, std::size_t& rows) {
    // in_row counts the current row's fields: one, plus one per comma outside quotes. Example: a,
    // comma, quote, b, comma, LF, quote, comma, c, LF is one row of 3 fields.
    std::size_t in_row = 1;
    bool quoted = false;
    rows = 0;
    for (std::size_t i = 0; i < csv.size(); ++i) {
        const char c = csv[i];
        if (quoted) {
            if (c == '"' && i + 1 < csv.size() && csv[i + 1] == '"') {
                ++i;
            } else if (c == '"') {
                quoted = false;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            ++in_row;
        } else if (c == '\n') {
            // A row is checked and counted only at its line feed; bytes after the last line feed
            // are neither counted nor checked.
            if (in_row != fields) {
                return false;
            }
            ++rows;
            in_row = 1;
        }
    }
    // An unclosed quote fails the text even when every row so far fit.
    return !quoted;
}

}  // namespace

CheckFailure check_contest_check(const fs::path& workspace) {
    const fs::path checked = workspace / "checked";
    std::error_code error;
    fs::remove_all(checked, error);
    fs::create_directories(checked, error);
    std::set<fs::path> before;
    // lexically_relative gives "." for checked itself and a plain name for what lies inside it,
    // and a path starting with ".." only for what lies outside, so only those paths are recorded.
    for (const auto& entry : fs::recursive_directory_iterator(workspace, error)) {
        if (!entry.path().lexically_relative(checked).string().starts_with("..") ||
            entry.path() == checked) {
            continue;
        }
        before.insert(entry.path());
    }
    const CheckFolderOutcome outcome = check_folder(
        {.logs_folder = workspace / "Logs", .output_folder = checked, .rules = {}}, {});
    if (!outcome.ok()) {
        return "the check could not read or write all it should";
    }
    std::set<fs::path> after;
    for (const auto& entry : fs::recursive_directory_iterator(workspace, error)) {
        if (!entry.path().lexically_relative(checked).string().starts_with("..") ||
            entry.path() == checked) {
            continue;
        }
        after.insert(entry.path());
    }
    // Only the set of paths is compared: a file added or removed outside checked fails, a file
    // rewritten in place does not.
    if (before != after) {
        return "the check changed what lies outside its output folder";
    }
    std::size_t qsos = 0;
    for (const CheckedLogSummary& log : outcome.logs) {
        qsos += log.qsos;
        if (log.credited > log.qsos) {
            return log.file_name + ": more QSOs credited than it holds";
        }
    }
    std::size_t rows = 0;
    // check.csv needs one row more than there are QSOs: two logs of 5 and 3 QSOs need 9 rows.
    if (!csv_rows_have(read_bytes(checked / "check.csv"), 11, rows) || rows != qsos + 1) {
        return "check.csv is not one row of 11 fields for each of the " + std::to_string(qsos) +
               " QSOs";
    }
    // results.csv likewise needs one row more than there are logs: 3 rows for 2 logs.
    if (!csv_rows_have(read_bytes(checked / "results.csv"), 12, rows) ||
        rows != outcome.logs.size() + 1) {
        return "results.csv is not one row of 12 fields for each of the " +
               std::to_string(outcome.logs.size()) + " logs";
    }
    // check.csv, results.csv and results.html, and each log's report as text and as a page.
    std::size_t files = 0;
    // Files in any folder below checked count too; folders do not.
    for (const auto& entry : fs::recursive_directory_iterator(checked, error)) {
        files += entry.is_regular_file() ? 1 : 0;
    }
    // The count written must match what lies there and be two per log plus three: 7 for 2 logs.
    if (files != outcome.written.size() || outcome.written.size() != 2 * outcome.logs.size() + 3) {
        return "the check wrote " + std::to_string(outcome.written.size()) + " files for " +
               std::to_string(outcome.logs.size()) + " logs, and left " + std::to_string(files);
    }
    return std::nullopt;
}
