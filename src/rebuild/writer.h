#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "scan/scan.h"

// The value that occurs most often; among equally frequent values the one that occurs first.
// An empty list gives an empty text.
[[nodiscard]] std::string most_frequent(const std::vector<std::string>& values);

// The places of the records in the order of the missing station's sent number: all-digit numbers
// by value, before any other text, which compares byte by byte. Records with equal numbers keep
// their order.
[[nodiscard]] std::vector<std::size_t> sent_number_order(const std::vector<QsoRecord>& records);

// Puts records into sent_number_order.
void sort_by_sent_number(std::vector<QsoRecord>& records);

// The whole rebuilt log as REG1TEST text: the 40 header lines, then the records sorted by sent
// number. Every line ends with CR LF.
[[nodiscard]] std::string format_rebuilt_log(const ScanResult& scan);
