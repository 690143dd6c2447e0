#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stop_token>
#include <string_view>
#include <system_error>
#include <vector>

#include "files/file_io.h"

// Receives the scan's progress as a percentage from 0 to 100, once after each file.
using ProgressSink = std::function<void(double percent)>;

// An entry of the folder that is not a folder, as the listing gave it.
struct ListedEntry {
    std::filesystem::path path;
    bool regular = false;
    std::error_code status_error;
};

// The entries directly inside a folder that are not folders, in listing order, and the folder
// itself in `problems` when it cannot be listed.
struct FolderListing {
    std::vector<ListedEntry> entries;
    std::vector<FileProblem> problems;
};

[[nodiscard]] FolderListing list_log_folder(const std::filesystem::path& folder);

// How many workers read a folder side by side: one per core, at most eight.
[[nodiscard]] unsigned reading_workers();

// Receives each file's whole text: the worker that read it (0 to threads - 1), its index in the
// listing, and the text, valid only during the call.
using FileReader = std::function<void(unsigned worker, std::uint32_t entry, std::string_view text)>;

// Reads every regular file of the listing, links followed, each whole and closed before the same
// worker opens the next, and returns the entries that could not be read, in listing order. With
// one thread the files are read in listing order and the sink hears of each entry in turn, the
// k-th time with the sum of k steps of 100 / n; with more, each worker takes the next entry not
// yet taken, and the sink hears from the calling thread only. FIFOs, sockets, devices, broken
// links and files that cannot be opened are never waited on, and still count for progress. Once
// `stop` is requested no further file is opened.
[[nodiscard]] std::vector<FileProblem> read_listed_files(const FolderListing& listing,
                                                         unsigned threads,
                                                         const FileReader& on_file,
                                                         const ProgressSink& progress,
                                                         std::stop_token stop = {});
