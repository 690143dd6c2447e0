#pragma once

#include <optional>

// The steps of writing a file in place (write_file_atomically, StagedFiles), so that a test can
// make one of them fail. The sync step puts the bytes on the disc: one file's, or together those of
// all the files staged.
enum class WriteStep { create, write, sync, close, rename };

// Makes writing a file fail at `step` with the system error `error`, as a read-only folder
// or a full disc would. The write step stores half the bytes first, the close step closes the file
// first. A default WriteFault turns it off.
struct WriteFault {
    std::optional<WriteStep> step;
    int error = 0;
};

// Only in builds with the tests (TAVRIN_WRITE_FAULTS): the programs a user runs have no such hook.
void set_write_fault(const WriteFault& fault);

// The error set for `step`, or 0.
[[nodiscard]] int injected_write_fault(WriteStep step);
