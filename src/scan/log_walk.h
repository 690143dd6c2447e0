#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "logformat/text.h"
#include "scan/log_text.h"
#include "scan/scan.h"

// What a walk over one log knows when it meets a record line.
struct RecordContext {
    const SourceHeader& header;  // pcall and pwwlo of this file so far
    std::string_view band;       // this file's last "PBand=" value so far, "" when none yet
    std::uint32_t line = 0;      // the record line's 1-based number
};

// What a walk keeps of the header of the file it reads, beside the scan's own header values.
struct FileHeaderValues {
    std::optional<std::string> band;  // its last "PBAND=" value so far
    std::string contest_name;         // its last "TNAME=" value so far, "" when none
};

// Stores the value of an upper-cased header line in `header` when its key is one of the four a
// scan keeps; "PBAND=" goes to `file.band` too, and "TNAME=" to `file.contest_name` alone.
void remember_header_line(std::string_view upper_line, SourceHeader& header,
                          FileHeaderValues& file);

// What a walk learnt of a file, from its last "PCALL=", "PBAND=" and "TNAME=" values and whether
// it held a record line.
[[nodiscard]] SourceFile describe_file(const std::optional<std::string>& pcall,
                                       const FileHeaderValues& file, bool has_record);

// Walks one log's text: its header lines and the record lines `finder` picks, in the order they
// stand, each upper-cased into `line` (kept from file to file, so that no line allocates).
// `header` is the scan's own: pcall and pwwlo start empty for this file, tdate and pband carry on
// from the files before it. Calls on_record(upper_line, context) for each record line picked, and
// returns what the walk learnt of the file, its path left empty.
//
// Record lines reach on_record upper-cased, or as written for a reader that upper-cases only the
// few bytes it looks at.
enum class RecordCase { upper, as_written };

// A finder has `LineSpan next_line(std::string_view text, std::size_t from)`: the next record line
// to read at or after the line start `from`, numbered when it knows the number; it may skip
// record lines.
// Calls on_header(upper_line) for every header line, besides keeping the four keys in `header`.
template <RecordCase kCase = RecordCase::upper, typename Finder, typename OnRecord,
          typename OnHeader>
SourceFile walk_log(std::string_view text, Finder& finder, SourceHeader& header, std::string& line,
                    OnRecord&& on_record, OnHeader&& on_header) {
    header.pcall.reset();
    header.pwwlo.reset();
    FileHeaderValues file;
    bool record_seen = false;
    const auto upper = [&line](std::string_view raw) -> std::string_view {
        line.resize(raw.size());
        std::transform(raw.begin(), raw.end(), line.begin(), [](char c) { return ascii_upper(c); });
        return line;
    };

    LineCounter lines(text);
    std::size_t keyed = next_keyed_line(text, 0);
    LineSpan picked = finder.next_line(text, 0);
    while (keyed != std::string_view::npos || picked.start != std::string_view::npos) {
        if (keyed < picked.start) {
            const std::size_t end = line_end_from(text, keyed);
            const std::string_view header_line = upper(text.substr(keyed, end - keyed));
            remember_header_line(header_line, header, file);
            on_header(header_line);
            keyed = next_keyed_line(text, next_line_start(text, end));
            continue;
        }
        record_seen = true;
        const RecordContext context{
            .header = header,
            .band = file.band ? std::string_view(*file.band) : "",
            .line = picked.number != 0 ? picked.number : lines.line_at(picked.start)};
        const std::string_view record = text.substr(picked.start, picked.end - picked.start);
        on_record(kCase == RecordCase::upper ? upper(record) : record, context);
        picked = finder.next_line(text, next_line_start(text, picked.end));
    }
    // A finder that skips lines may have passed the only record lines of a file without a call.
    if (!record_seen && !header.pcall) {
        record_seen = EveryRecordLine(text).next_line(text, 0).start != std::string_view::npos;
    }
    return describe_file(header.pcall, file, record_seen);
}

template <RecordCase kCase = RecordCase::upper, typename Finder, typename OnRecord>
SourceFile walk_log(std::string_view text, Finder& finder, SourceHeader& header, std::string& line,
                    OnRecord&& on_record) {
    return walk_log<kCase>(text, finder, header, line, std::forward<OnRecord>(on_record),
                           [](std::string_view) {});
}
