#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>
#include <vector>

#include "rebuild/file_io.h"
#include "rebuild/scan.h"

// Where a run reads the source logs and writes the rebuilt log; the defaults are the working
// directory's "Logs" folder and the working directory itself.
struct RunOptions {
    std::filesystem::path logs_folder = "Logs";
    std::filesystem::path output_folder;
};

// What a run did: the QSOs found, the files written, and every file it could not read or write.
struct RunOutcome {
    std::size_t qso_count = 0;
    std::vector<std::filesystem::path> written;
    std::vector<FileProblem> unreadable;
    std::vector<FileProblem> unwritten;

    [[nodiscard]] bool ok() const { return unreadable.empty() && unwritten.empty(); }
};

// Rebuilds the log of the entered call: scans the logs, and when it finds QSOs writes CALL.txt
// (the base made safe as a file name) into the output folder. When the QSOs found span two or more
// bands it writes one log per band, CALL_BAND.txt, instead. Finding nothing writes nothing.
[[nodiscard]] RunOutcome run_rebuild(std::string_view entered, const ProgressSink& progress,
                                     const RunOptions& options = {});
