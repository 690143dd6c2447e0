#pragma once

#include <filesystem>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "files/folder_reader.h"
#include "logformat/call_sign.h"
#include "logformat/qso_record.h"
#include "scan/scan_result.h"

// The missing station's view of a counterpart's record: reports and numbers swapped, the
// counterpart's own call and locator as the worked station, a mixed mode turned round (3, sent SSB
// and received CW, becomes 4, and 4 becomes 3). Missing fields read as empty.
[[nodiscard]] QsoRecord mirror_qso(std::span<const std::string_view> fields,
                                   const SourceHeader& header);
[[nodiscard]] QsoRecord mirror_qso(const std::vector<std::string>& fields,
                                   const SourceHeader& header);

// Reads every file directly inside `folder` once, in listing order, and for each call mirrors
// every record that names it as a field, plainly or with "/P". A record met before its file's
// "PCALL=" line is skipped: its station is unknown. Records whose worked call is one edit from a
// call of three or more characters are kept as near misses. A log handed in twice with the same
// records is read once. Many calls are looked for with every core; one call with a search that
// skips most of the text. A call with an empty base finds nothing. Once `stop` is requested no
// further file is read, and what was found so far is returned.
[[nodiscard]] FolderScan scan_folder(const std::filesystem::path& folder,
                                     std::span<const MissingCall> calls,
                                     const ProgressSink& progress, std::stop_token stop = {});

// scan_folder for one call, without what it learnt of the folder.
[[nodiscard]] ScanResult scan_logs(const std::filesystem::path& folder, const MissingCall& call,
                                   const ProgressSink& progress);
