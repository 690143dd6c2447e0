#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scan/arena.h"
#include "scan/scan_result.h"

// The record lines a scan took, kept as read until a call's result is made from them: a line is
// a third of the size of its mirrored record and the near misses it gives, and one line serves
// every call it names or is near.

// What a record is mirrored with besides its own fields: its file's call and locator so far
// (pcall, pwwlo), and the band its file named so far.
struct LineContext {
    SourceHeader header;
    std::string band;
};

// A record line taken for a call: where it stands, its context among those of the worker that
// read it, and its text upper-cased, kept right after it.
struct FoundLine {
    RecordOrigin origin;
    std::uint32_t context = 0;
    std::uint32_t size = 0;

    [[nodiscard]] std::string_view text() const {
        return {reinterpret_cast<const char*>(this + 1), size};
    }
};

// The lines one worker took for one call, each list in the order the worker read them.
struct FoundForCall {
    std::vector<const FoundLine*> records;
    std::vector<const FoundLine*> near_misses;
};

// What one worker took: its lines, their contexts and, call by call, what it took them for.
struct WorkerFinds {
    std::vector<LineContext> contexts;
    std::vector<FoundForCall> by_call;

    // Keeps a line read from `entry`, with its context, once for every call it serves.
    const FoundLine* keep(std::string_view line, RecordOrigin origin, const SourceHeader& header,
                          std::string_view band);

private:
    // The place of a context among `contexts`: the last one when the record's is the same, as it
    // is for every record of a file but the first.
    std::uint32_t context_of(const SourceHeader& header, std::string_view band);

    Arena kept_;
};
