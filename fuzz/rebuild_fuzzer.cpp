/*
 * A libFuzzer target that makes one temporary folder per process and runs the four folder checks
 * on each input in it, in the order they depend on, aborting with the first failure's text.
 */
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz_checks.h"

namespace fs = std::filesystem;

namespace {

// One folder per fuzzing process, reused by every input and removed at exit.
fs::path workspace;

void remove_workspace() {
    std::error_code ignored;
    fs::remove_all(workspace, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    // mkdtemp replaces the six X's in place, so the path is built as a std::string and handed over
    // through data().
    std::string folder = (fs::temp_directory_path() / "tavrin-fuzz-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    workspace = folder;
    std::atexit(remove_workspace);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // A braced list evaluates its elements left to right, so check_whole_run fills Logs before the
    // other three read it; all four run before any result is looked at.
    for (const CheckFailure& failure :
         {check_whole_run(input, workspace), check_one_scan_for_many(input, workspace),
          check_batch_against_single(workspace), check_contest_check(workspace)}) {
        // The first failure in that order is printed and stops the process.
        if (failure) {
            std::fprintf(stderr, "%s\n", failure->c_str());
            std::abort();
        }
    }
    return 0;
}
