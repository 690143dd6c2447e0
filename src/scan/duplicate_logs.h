#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "scan/scan_result.h"

// The logs handed in twice in a folder, and which of their records are read.
struct DuplicateFolding {
    std::vector<DuplicateLog> duplicates;  // by file
    // Places whose records are not read: (file, 0) for a whole file, (file, line) for one line.
    std::set<std::pair<std::uint32_t, std::uint32_t>> dropped;

    [[nodiscard]] bool drops(std::uint32_t file, std::uint32_t line) const {
        return dropped.contains({file, 0}) || dropped.contains({file, line});
    }
};

// Finds the logs handed in twice among `files` (paths set, as a scan read them): files whose
// station and band are the same. Each is read again and its QSO records compared with the earlier
// files of its station and band; a copy with the same records, case and line ends aside, gives
// nothing (its QSOs were made once). Of copies that differ, each serial the station sent is read
// from one copy only, as DuplicateLog says.
[[nodiscard]] DuplicateFolding find_duplicate_logs(std::span<const SourceFile> files);

// A file's whole text by its index, valid until the next call; nothing when it cannot be had.
using TextOfFile = std::function<std::optional<std::string_view>(std::uint32_t file)>;

// find_duplicate_logs with each file's text from `text_of` instead of the disc.
[[nodiscard]] DuplicateFolding find_duplicate_logs(std::span<const SourceFile> files,
                                                   const TextOfFile& text_of);
