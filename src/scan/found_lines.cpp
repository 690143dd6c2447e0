/*
 * Keeps each taken record line in the worker's arena, as a FoundLine header with the line's bytes
 * right behind it, pointing at a shared context instead of copying the call, locator and band into
 * every line.
 */
#include "scan/found_lines.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

const FoundLine* WorkerFinds::keep(std::string_view line, RecordOrigin origin,
                                   const SourceHeader& header, std::string_view band) {
    // A line over 4 GiB is cut, as a record's fields are.
    const auto size = static_cast<std::uint32_t>(
        std::min<std::size_t>(line.size(), std::numeric_limits<std::uint32_t>::max()));
    // Header and text come as one block, so text() finds the bytes at this + 1.
    void* const place = kept_.take(sizeof(FoundLine) + size, alignof(FoundLine));
    auto* const found =
        new (place) FoundLine{.origin = origin, .context = context_of(header, band), .size = size};
    std::memcpy(found + 1, line.data(), size);
    return found;
}

std::uint32_t WorkerFinds::context_of(const SourceHeader& header, std::string_view band) {
    // Only the last context is compared, so each run of records with equal band, pcall and pwwlo
    // shares one.
    if (contexts.empty() || contexts.back().band != band ||
        contexts.back().header.pcall != header.pcall ||
        contexts.back().header.pwwlo != header.pwwlo) {
        contexts.push_back(
            {.header = {.tdate = {}, .pcall = header.pcall, .pband = {}, .pwwlo = header.pwwlo},
             .band = std::string(band)});
    }
    return static_cast<std::uint32_t>(contexts.size() - 1);
}
