#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/folder_reader.h"
#include "logformat/call_sign.h"
#include "logformat/qso_record.h"
#include "scan/duplicate_logs.h"
#include "scan/found_lines.h"
#include "scan/scan_result.h"

// The missing station's view of a counterpart's record: reports and numbers swapped, the
// counterpart's own call and locator as the worked station, a mixed mode turned round (3, sent SSB
// and received CW, becomes 4, and 4 becomes 3). Missing fields read as empty.
[[nodiscard]] QsoRecord mirror_qso(std::span<const std::string_view> fields,
                                   const SourceHeader& header);
[[nodiscard]] QsoRecord mirror_qso(const std::vector<std::string>& fields,
                                   const SourceHeader& header);

struct FiledContest;

// What a scan found in the folder, for every call it looked for at once. A call's records and
// near misses are made from the lines taken for it only when its result is taken, so that those
// of a whole contest's calls need not lie in memory at once.
class FolderScan {
public:
    std::vector<SourceFile> files;         // every entry but folders, in listing order
    std::vector<FileProblem> unreadable;   // the folder or files that could not be read
    std::vector<DuplicateLog> duplicates;  // logs handed in twice; identical copies read once
    std::vector<std::string> stations_with_logs;  // the stations of `files`, sorted, each once

    // The calls asked for.
    [[nodiscard]] std::size_t calls() const { return calls_; }

    // What the scan found for call `index`, in listing order, as one reading in that order would
    // have found it, less the near misses whose call is a station with a log: a station of its
    // own, no busted call. Each call's result is taken once: its lines are let go. Results of
    // different calls may be taken side by side.
    [[nodiscard]] ScanResult take_result(std::size_t index);

    // The distinct stations whose records the scan found for call `index`, by band (band_key of
    // the band their file named so far), sorted by band: each station counted where a rebuild of
    // the call takes its records. Leaves the call's result to be taken.
    [[nodiscard]] std::vector<std::pair<std::string, std::size_t>> stations_by_band(
        std::size_t index) const;

    // Keeps what the scan found for the calls at `indexes` only, renumbered in that order.
    void keep_only(std::span<const std::size_t> indexes);

    // Takes what `other`, a scan of the same folder for the calls at `indexes` (in that order),
    // found for them; this scan found nothing for those calls: each call's lines come from one
    // reading.
    void take_scan_of(FolderScan other, std::span<const std::size_t> indexes);

private:
    friend FolderScan scan_folder(const std::filesystem::path& folder,
                                  std::span<const MissingCall> calls, const ProgressSink& progress,
                                  std::stop_token stop,
                                  std::span<const std::string> stations_with_logs);
    friend FolderScan scan_filed_lines(FiledContest contest, std::span<const MissingCall> calls,
                                       std::vector<std::size_t>& untold);

    std::size_t calls_ = 0;
    std::vector<WorkerFinds> finds_;  // by worker
    SourceHeader header_;             // as it stands at the end of the scan
    DuplicateFolding folding_;        // its duplicates moved into `duplicates`
};

// The stations of `files`, sorted, each once.
[[nodiscard]] std::vector<std::string> stations_of(std::span<const SourceFile> files);

// The header values a reading of `files` ends with, from each file's own (`headers`, by entry,
// taken from): tdate and pband the last met in any file read, pcall and pwwlo the last file's.
[[nodiscard]] SourceHeader last_header_values(std::span<SourceHeader> headers,
                                              std::span<const SourceFile> files);

// Reads every file directly inside `folder` once, in listing order, and for each call mirrors
// every record that names it as a field, plainly or with "/P". A record met before its file's
// "PCALL=" line is skipped: its station is unknown. Records whose worked call is one edit from a
// call of three or more characters, and is no station with a log of its own, are its near misses
// (FolderScan::take_result). A log handed in twice with the same
// records is read once. Many calls are looked for with every core; one call with a search that
// skips most of the text. A call with an empty base finds nothing. Once `stop` is requested no
// further file is read, and what was found so far is returned. `stations_with_logs`, sorted, are
// stations already known to have handed in a log (a census of the folder knows them): the lines
// that only come near one of them are then never kept.
[[nodiscard]] FolderScan scan_folder(const std::filesystem::path& folder,
                                     std::span<const MissingCall> calls,
                                     const ProgressSink& progress, std::stop_token stop = {},
                                     std::span<const std::string> stations_with_logs = {});

// scan_folder for one call, without what it learnt of the folder.
[[nodiscard]] ScanResult scan_logs(const std::filesystem::path& folder, const MissingCall& call,
                                   const ProgressSink& progress);
