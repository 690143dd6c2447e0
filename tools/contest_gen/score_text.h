#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What the scoring tools share: reading the files they are given, their CSV, their figures.

// The whole file at a UTF-8 path; false when it cannot be read.
[[nodiscard]] bool read_all(const std::string& path, std::string& text);

// The rows of a CSV text, each its fields, quotes taken off.
[[nodiscard]] std::vector<std::vector<std::string>> csv_rows(std::string_view csv);

// A whole number of digits only; 0 for any other text.
[[nodiscard]] std::uint32_t whole_number(const std::string& text);

// part / whole, and 1 for nothing of nothing.
[[nodiscard]] double share(std::size_t part, std::size_t whole);
