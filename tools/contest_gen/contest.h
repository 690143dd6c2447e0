#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "noise.h"

// What to generate. The same options always give the same logs, byte for byte.
struct ContestOptions {
    std::uint64_t seed = 1;
    std::size_t stations = 100;      // taking part, those without a log included
    std::size_t qsos_per_log = 200;  // on average, on the first band
    // Stations that appear in others' logs but hand in none: `missing` of them when set, else
    // `missing_percent` of all, rounded down, as in a real contest where most worked stations
    // send no log.
    std::optional<std::size_t> missing;
    double missing_percent = 10;
    std::vector<std::string> bands = {"144"};  // band names in MHz; the first has every station
    NoiseRates noise;                          // the mistakes the logs carry
};

// One log a station handed in: its file name and its REG1TEST text.
struct GeneratedLog {
    std::string file_name;
    std::string text;
};

// A station that handed in no log and how often the others logged it.
struct MissingStation {
    std::string call;
    std::size_t worked = 0;
};

struct ContestSummary {
    std::size_t logs = 0;
    std::size_t qso_lines = 0;  // record lines over all logs
    std::vector<MissingStation> missing;
    std::vector<Truth> truth;          // every mistake planted
    std::vector<RecordTruth> records;  // every record line written, with its verdict
};

// Generates a synthetic VHF/UHF contest and hands each log to `on_log`, one at a time. Each QSO is
// logged alike by both stations (same minute, numbers and reports swapped, points from the
// distance between their locators), except that a missing station's own side is never written and
// that the noise plants its mistakes, each recorded in the truth. The contest runs for 24 hours
// from 14:00 UTC on 2026-05-02.
ContestSummary generate_contest(const ContestOptions& options,
                                const std::function<void(const GeneratedLog&)>& on_log);
