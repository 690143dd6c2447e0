#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "scan/scan.h"

// The value that occurs most often; among equally frequent values the one that occurs first.
// An empty list gives an empty text.
[[nodiscard]] std::string most_frequent(const std::vector<std::string>& values);

// Orders records by the missing station's sent number: all-digit numbers by value, before any
// other text, which compares byte by byte. Records with equal numbers keep their order.
void sort_by_sent_number(std::vector<QsoRecord>& records);

// The whole rebuilt log as REG1TEST text: the 40 header lines, then the records sorted by sent
// number. Every line ends with CR LF.
[[nodiscard]] std::string format_rebuilt_log(const ScanResult& scan);

// Writes the rebuilt log to `target`, replacing an earlier file only by a complete new one.
// Returns the reason on failure; the earlier file then stays as it was.
[[nodiscard]] std::optional<std::string> write_rebuilt_log(const std::filesystem::path& target,
                                                           const ScanResult& scan);
