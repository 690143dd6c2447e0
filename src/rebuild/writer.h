#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

#include "files/file_io.h"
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

// How a rebuilt log is written. As found, its header holds only what the other logs tell of the
// station, and its records what they logged. Made ready to hand in (`complete`), it names the
// contest, gives the first and last day of its QSOs (the logs' own "TDate=" when no record holds
// a date), gives each QSO its points by distance from the log's own locator (empty where either
// is no 6-character locator), marks "N" the first QSO with each big square in its own serial
// order, claims its QSOs, points, big squares, best DX and score, and says in its remarks that it
// was rebuilt and from how many stations' logs.
struct RebuiltLogOptions {
    bool complete = false;
    std::string_view contest_name;  // "TName=" of a complete log
};

// The whole rebuilt log as REG1TEST text: the 40 header lines (41 when complete, the remark
// added), then the records sorted by sent number. Every line ends with CR LF.
[[nodiscard]] std::string format_rebuilt_log(const ScanResult& scan,
                                             const RebuiltLogOptions& options = {});

// Writes one rebuilt log: format_rebuilt_log's text, staged for `target` among `staged`, to be put
// in place with the others. Returns its place among the staged files, or why it was not written.
[[nodiscard]] std::variant<std::size_t, std::error_code> write_rebuilt_log(
    StagedFiles& staged, const std::filesystem::path& target, const ScanResult& scan,
    const RebuiltLogOptions& options = {});
