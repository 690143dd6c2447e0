#pragma once

#include <filesystem>
#include <string>
#include <vector>

// What a program run to its end printed, and its exit status.
struct ProgramResult {
    int status = -1;  // 127 when it could not be started, -1 when it did not exit normally
    std::string out;  // standard output, with the platform's console line ends read as "\n"
    std::string err;  // standard error, likewise
};

// Runs `program` with `arguments` (UTF-8, passed as they are, no shell) in the working directory
// `folder`, waits for it and returns what it printed.
[[nodiscard]] ProgramResult run_program(const std::filesystem::path& program,
                                        const std::vector<std::string>& arguments,
                                        const std::filesystem::path& folder);
