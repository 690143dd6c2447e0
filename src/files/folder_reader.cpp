#include "files/folder_reader.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <optional>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Reads one entry into `buffer`; the reason when it cannot. FIFOs and devices are never opened:
// reading one could wait forever.
std::optional<std::string> read_entry(const ListedEntry& entry, std::string& buffer) {
    if (entry.status_error) {
        return entry.status_error.message();
    }
    if (!entry.regular) {
        return std::string(kNotRegularFile);
    }
    return read_whole_file(entry.path, buffer);
}

}  // namespace

unsigned reading_workers() {
    constexpr unsigned kMostWorkers = 8;
    return std::clamp(std::thread::hardware_concurrency(), 1U, kMostWorkers);
}

FolderListing list_log_folder(const fs::path& folder) {
    FolderListing listing;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        // The listing knows the type of everything but links, so only links cost a look-up.
        ListedEntry entry{.path = it->path(), .regular = false, .status_error = {}};
        if (it->is_directory(entry.status_error)) {
            continue;
        }
        if (!entry.status_error) {
            entry.regular = it->is_regular_file(entry.status_error);
        }
        listing.entries.push_back(std::move(entry));
    }
    if (error) {
        listing.problems.push_back({.path = folder, .reason = error.message()});
    }
    return listing;
}

std::vector<FileProblem> read_listed_files(const FolderListing& listing, unsigned threads,
                                           const FileReader& on_file, const ProgressSink& progress,
                                           std::stop_token stop) {
    const auto count = static_cast<std::uint32_t>(listing.entries.size());
    std::vector<std::optional<std::string>> reasons(count);
    const auto read_one = [&](unsigned worker, std::uint32_t entry, std::string& buffer) {
        reasons[entry] = read_entry(listing.entries[entry], buffer);
        if (!reasons[entry]) {
            on_file(worker, entry, buffer);
        }
    };

    if (threads <= 1 || count <= 1) {
        std::string buffer;
        double percent = 0.0;
        for (std::uint32_t entry = 0; entry < count && !stop.stop_requested(); ++entry) {
            read_one(0, entry, buffer);
            percent += 100.0 / static_cast<double>(count);
            if (progress) {
                progress(percent);
            }
        }
    } else {
        std::atomic<std::uint32_t> next{0};
        std::atomic<std::uint32_t> done{0};
        std::vector<std::exception_ptr> failures(threads);
        const auto work = [&](unsigned worker) {
            // Whatever goes wrong in a helper (memory running out, say) reaches the caller.
            try {
                std::string buffer;
                for (auto entry = next++; entry < count && !stop.stop_requested(); entry = next++) {
                    read_one(worker, entry, buffer);
                    const std::uint32_t finished = ++done;
                    if (worker == 0 && progress) {
                        progress(100.0 * finished / count);
                    }
                }
            } catch (...) {
                failures[worker] = std::current_exception();
                next = count;
            }
        };
        std::vector<std::thread> helpers;
        for (unsigned worker = 1; worker < threads; ++worker) {
            helpers.emplace_back(work, worker);
        }
        work(0);
        for (std::thread& helper : helpers) {
            helper.join();
        }
        for (const std::exception_ptr& failure : failures) {
            if (failure) {
                std::rethrow_exception(failure);
            }
        }
        if (progress) {
            progress(100.0);
        }
    }

    std::vector<FileProblem> unreadable;
    for (std::uint32_t entry = 0; entry < count; ++entry) {
        if (reasons[entry]) {
            unreadable.push_back(
                {.path = listing.entries[entry].path, .reason = std::move(*reasons[entry])});
        }
    }
    return unreadable;
}
