#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/folder_reader.h"
#include "logformat/call_sign.h"
#include "scan/call_table.h"
#include "scan/duplicate_logs.h"
#include "scan/found_lines.h"
#include "scan/huge_pages.h"
#include "scan/scan.h"

// A whole contest read once, before anyone knows which calls will be rebuilt from it: every record
// line that may serve a call without a log is kept, filed under the calls it names. A batch counts
// the calls in the same reading, then takes the scan of the calls it chose from what was filed,
// without reading the folder again.

struct FiledContest;

// One worker's filing of the record lines it reads, in the order it reads them.
class CallFiler {
public:
    static constexpr std::uint32_t kNoCall = 0xFFFFFFFF;

    // `stations`, sorted, are the calls expected to hand in a log: no line is kept for them.
    explicit CallFiler(std::span<const std::string> stations) : stations_(stations) {}

    // The number of a call met in a worked-call field, upper-cased and without "/P"; kNoCall for
    // a station expected to hand in a log, whose lines are not filed under it.
    std::uint32_t worked_call(std::string_view call);

    // Files a record line, as written, under the call of its worked-call field (`worked`, from
    // worked_call) and under each call met in a worked-call field before that one of its other
    // fields names. A line filed under no call is not kept.
    void file(std::string_view line, std::uint32_t worked, RecordOrigin origin,
              const SourceHeader& header, std::string_view band);

private:
    friend std::vector<std::string> calls_named_elsewhere(const FiledContest& contest);
    friend FolderScan scan_filed_lines(FiledContest contest, std::span<const MissingCall> calls,
                                       std::vector<std::size_t>& untold);

    struct Filed {
        std::string call;
        bool station = false;              // expected to hand in a log: nothing filed under it
        bool worked = false;               // met in a worked-call field
        bool named_before_worked = false;  // met in another field before that
        bool named = false;                // met in a field other than the worked call's
    };
    // A line filed under a call, in the order the lines were read: one list for all calls, so
    // that filing a line writes where the last filing did.
    struct Filing {
        const FoundLine* line;
        std::uint32_t call;
        bool by_worked;  // its worked-call field names the call, not another field
    };

    std::uint32_t number_of(std::string_view call);

    std::span<const std::string> stations_;
    CallTable<std::uint32_t> numbers_;  // 1 + the place in calls_
    std::vector<Filed> calls_;
    std::vector<Filing, LargeAllocator<Filing>> filings_;
    WorkerFinds finds_;
    std::string upper_;
    std::vector<std::uint32_t> named_;  // scratch: the calls a line's other fields name
};

// What the one reading learnt and kept.
struct FiledContest {
    std::vector<std::string> expected_stations;  // sorted; the filers point into it
    std::vector<SourceFile> files;               // by entry, with their paths
    std::vector<SourceHeader> headers;           // by entry: each file's own last values
    std::vector<FileProblem> unreadable;
    DuplicateFolding folding;
    std::vector<CallFiler> filers;  // by worker
};

// Reads the start of each listed file, with every core, for the station it names first.
void guess_stations(const FolderListing& listing, FiledContest& contest);

// The scan of `calls` (none with an empty base) as scan_folder would give it, made from what was
// filed, less the calls whose records the filing cannot tell exactly, whose places in `calls`
// are put in `untold` (FolderScan::take_scan_of takes them from another reading): a call that no
// look-up would find in a field (one without the shape of a call: three characters or more,
// letters, digits and "/" only, a letter among the first two, a digit, and not the shape of a
// locator), one named in a field before it was met as
// a worked call, a station expected to hand in a log (of another band), and a call one edit from
// a station expected that handed in no log after all (a log whose call changed after its start).
[[nodiscard]] FolderScan scan_filed_lines(FiledContest contest, std::span<const MissingCall> calls,
                                          std::vector<std::size_t>& untold);

// The calls, sorted, that some record names in a field other than its worked call's: where a
// rebuild of them takes records that a count of worked calls does not see. Only fields with the
// shape of a call are looked at (filed_when_named).
[[nodiscard]] std::vector<std::string> calls_named_elsewhere(const FiledContest& contest);

// Whether the filing looks a field up when a record names it other than as its worked call: the
// shape of a call (less a final "/P"): three characters or more, letters, digits and "/" only, a
// letter among the first two, a digit, and not the shape of a locator.
[[nodiscard]] bool filed_when_named(std::string_view field);
