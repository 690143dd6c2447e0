#include "scan/found_lines.h"

#include <algorithm>
#include <cstring>

std::string_view LineStore::keep(std::string_view line) {
    if (blocks_.empty() || capacity_ - used_ < line.size()) {
        capacity_ = std::max(kBlockSize, line.size());
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(capacity_));
        used_ = 0;
    }
    char* const kept = blocks_.back().get() + used_;
    std::memcpy(kept, line.data(), line.size());
    used_ += line.size();
    return {kept, line.size()};
}

std::uint32_t WorkerFinds::context_of(const SourceHeader& header, std::string_view band) {
    if (contexts.empty() || contexts.back().band != band ||
        contexts.back().header.pcall != header.pcall ||
        contexts.back().header.pwwlo != header.pwwlo) {
        contexts.push_back(
            {.header = {.tdate = {}, .pcall = header.pcall, .pband = {}, .pwwlo = header.pwwlo},
             .band = std::string(band)});
    }
    return static_cast<std::uint32_t>(contexts.size() - 1);
}
