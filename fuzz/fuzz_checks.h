#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// What went wrong with one fuzz input, or nothing when it was handled soundly.
using CheckFailure = std::optional<std::string>;

// Splits any bytes as a record line, whole and stopping after a few fields: both must agree on
// those. Then joins 15 fields taken from the same bytes (each a length byte and that many bytes)
// and splits the line again: the fields must come back unchanged.
[[nodiscard]] CheckFailure check_record_round_trip(std::string_view input);

// Runs a whole rebuild in `workspace` (a folder of its own, reused from input to input): the first
// line of `input`, up to 64 bytes of it, is the entered call, the rest the files of "Logs", one
// after another, each ended by a form feed (up to eight, the last one taking what is left): so
// that a station's two copies, two bands and a file without a band meet in one folder.
// Every log written must be 40 header lines and as many records as its "[QSORecords;N]" line says,
// each of 15 fields, every line ending in CR LF outside quotes; together they hold the count
// found, and nothing else is left in the output folder.
[[nodiscard]] CheckFailure check_whole_run(std::string_view input,
                                           const std::filesystem::path& workspace);

// Scans the file that check_whole_run left in `workspace` for the entered call and for calls one
// edit from it, all at once and each alone: the one scan must find for each exactly what its own
// scan finds, near misses and where each record stands included.
[[nodiscard]] CheckFailure check_one_scan_for_many(std::string_view input,
                                                   const std::filesystem::path& workspace);

// Runs the committee's batch over the files that check_whole_run left in `workspace`, every
// station that one log names, and rebuilds the first few stations it chose one by one: each must
// hold QSOs and be written byte for byte as alone.
[[nodiscard]] CheckFailure check_batch_against_single(const std::filesystem::path& workspace);

// Checks the contest that check_whole_run left in `workspace` as a committee does: every file is
// read, every output written into its own folder and nothing beside it; check.csv holds a row of
// 11 fields for every QSO of every log checked, and there is a report for every log.
[[nodiscard]] CheckFailure check_contest_check(const std::filesystem::path& workspace);
