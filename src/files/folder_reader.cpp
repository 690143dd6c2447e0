/*
 * Lists a folder's entries that are not folders, then reads each regular one whole, possibly on
 * several workers, and hands the text to a callback. list_log_folder records for each entry
 * whether it is regular and any status error. read_listed_files turns those into errors without
 * opening the file, reads the rest through read_whole_file, and stores every error by index.
 * Progress is a running sum with one worker and a shared counter with several.
 */
#include "files/folder_reader.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>

#include "files/parallel_for.h"

namespace fs = std::filesystem;

namespace {

// Reads one entry into `buffer`; the error when it cannot. FIFOs and devices are never opened:
// reading one could wait forever.
std::error_code read_entry(const ListedEntry& entry, std::string& buffer) {
    if (entry.status_error) {
        return entry.status_error;
    }
    if (!entry.regular) {
        return FileError::not_regular_file;
    }
    return read_whole_file(entry.path, buffer);
}

}  // namespace

unsigned reading_workers() {
    constexpr unsigned kMostWorkers = 8;
    // hardware_concurrency may be 0 when it is unknown; the clamp gives at least 1 and at most 8.
    return std::clamp(std::thread::hardware_concurrency(), 1U, kMostWorkers);
}

FolderListing list_log_folder(const fs::path& folder) {
    FolderListing listing;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        // The listing knows the type of everything but links, so only links cost a look-up.
        ListedEntry entry{.path = it->path(), .regular = false, .status_error = {}};
        // is_directory follows links, so a link to a folder is skipped too. If it fails, the entry
        // is kept with its status_error, which read_entry reports later.
        if (it->is_directory(entry.status_error)) {
            continue;
        }
        if (!entry.status_error) {
            entry.regular = it->is_regular_file(entry.status_error);
        }
        listing.entries.push_back(std::move(entry));
    }
    if (error) {
        listing.problems.push_back({.path = folder, .error = error});
    }
    return listing;
}

std::vector<FileProblem> read_listed_files(const FolderListing& listing, unsigned threads,
                                           const FileReader& on_file, const ProgressSink& progress,
                                           std::stop_token stop) {
    const auto count = static_cast<std::uint32_t>(listing.entries.size());
    std::vector<std::error_code> errors(count);
    const bool in_order = threads <= 1 || count <= 1;
    // One buffer per worker, reused from file to file so its capacity carries over. Each worker
    // touches only its own.
    std::vector<std::string> buffers(in_order ? 1 : threads);
    double percent = 0.0;
    std::atomic<std::uint32_t> done{0};
    parallel_for(
        count, threads,
        [&](unsigned worker, std::size_t index) {
            const auto entry = static_cast<std::uint32_t>(index);
            errors[entry] = read_entry(listing.entries[entry], buffers[worker]);
            if (!errors[entry]) {
                on_file(worker, entry, buffers[worker]);
            }
            if (in_order) {
                // Each entry adds 100 / n: with 4 entries the sink hears 25, 50, 75 and 100.
                percent += 100.0 / static_cast<double>(count);
                if (progress) {
                    progress(percent);
                }
                return;
            }
            // Every worker counts, but only worker 0 reports. With 10 entries, if worker 0
            // finishes the third overall, the sink hears 30.
            const std::uint32_t finished = ++done;
            if (worker == 0 && progress) {
                progress(100.0 * finished / count);
            }
        },
        stop);
    // Worker 0 may finish before the others, so the final 100 is sent after parallel_for returns.
    if (!in_order && progress) {
        progress(100.0);
    }

    std::vector<FileProblem> unreadable;
    // Errors were stored by index, so problems come out in listing order whatever order the
    // workers finished in.
    for (std::uint32_t entry = 0; entry < count; ++entry) {
        if (errors[entry]) {
            unreadable.push_back({.path = listing.entries[entry].path, .error = errors[entry]});
        }
    }
    return unreadable;
}
