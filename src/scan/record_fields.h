#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "logformat/qso_record.h"
#include "scan/log_text.h"

// A record line's fields as split_record gives them, at most `most` (up to kQsoFieldCount): views
// into the line itself when it holds no quote, as nearly every line does, so that taking it
// allocates nothing.
class RecordFields {
public:
    explicit RecordFields(std::string_view line, std::size_t most = kQsoFieldCount) {
        if (line.find('"') != std::string_view::npos) {
            unquoted_ = split_record(line, most);
            for (const std::string& field : unquoted_) {
                views_[count_++] = field;
            }
            return;
        }
        std::size_t start = 0;
        for_each_separator(line, [&](std::size_t separator) {
            views_[count_++] = line.substr(start, separator - start);
            start = separator + 1;
            return count_ < most;
        });
        if (count_ < most) {
            views_[count_++] = line.substr(start);
        }
    }
    RecordFields(const RecordFields&) = delete;
    RecordFields& operator=(const RecordFields&) = delete;

    [[nodiscard]] std::span<const std::string_view> views() const {
        return std::span(views_).first(count_);
    }
    // Field `index`, or "" when the line holds fewer.
    [[nodiscard]] std::string_view operator[](std::size_t index) const {
        return index < count_ ? views_[index] : std::string_view();
    }
    [[nodiscard]] std::size_t size() const { return count_; }

private:
    std::vector<std::string> unquoted_;
    std::array<std::string_view, kQsoFieldCount> views_{};
    std::size_t count_ = 0;
};
