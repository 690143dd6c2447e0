#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "random.h"

// The mistakes that real contest logs carry, each at a rate of its own. The defaults are those of
// a real VHF contest: about one QSO in a hundred has a busted call and one in a hundred a mistyped
// serial, a few logs have a clock an hour or two off for part of the contest.
struct NoiseRates {
    double neighbours = 0.08;      // stations next to which another station takes a call one letter
                                   // off theirs (neighbours, club calls)
    double busted_calls = 0.01;    // records whose worked call is one edit off; a fifth of them
                                   // without the locator, the rest with the true station's
    double clocks_off = 0.03;      // logs in which a stretch of records is 1 or 2 hours off
    double serial_typos = 0.01;    // records whose received serial has a digit added, dropped, or
                                   // two swapped
    double empty_serials = 0.003;  // records whose received serial field is empty
    double locator_typos = 0.005;  // records whose received locator is one sub-square letter off

    // A clean contest: every record as both stations made it.
    static NoiseRates none() { return {0, 0, 0, 0, 0, 0}; }
};

enum class Fault { neighbour, busted_call, clock, serial_typo, empty_serial, locator_typo };

// The fault as the truth file names it: "busted_call", "serial_typo", ...
[[nodiscard]] std::string_view fault_name(Fault fault);

// One mistake planted, and what was meant.
struct Truth {
    Fault fault = Fault::busted_call;
    std::string file_name;    // the log that holds the record; "" for a neighbour
    std::uint32_t line = 0;   // the record's 1-based line; 0 for a neighbour
    std::string station;      // the log's own call; for a neighbour, the station beside it
    std::string logged_call;  // the worked call as written; for a neighbour, its own call
    std::string true_call;    // the station actually worked; for a neighbour, its own call
    std::string detail;       // "070 as 970", "+60 min", "JO22KD as JO22KE", "no locator"
};

// What of a record the noise may change, as it is about to be written.
struct NoisyFields {
    int minute = 0;  // from the first contest day's 00:00
    std::string call;
    std::string received_serial;
    std::string locator;
};

// Plants the mistakes, with draws of its own, so that a contest without noise is the same, byte
// for byte, as one generated before there was any, and one with noise differs only by them.
class Noise {
public:
    Noise(const NoiseRates& rates, std::uint64_t seed);

    // Pairs of distinct station indices below `stations`, (station, neighbour), none in two pairs.
    [[nodiscard]] std::vector<std::pair<std::size_t, std::size_t>> neighbour_pairs(
        std::size_t stations);
    // A call one suffix letter off `call` ("/P" kept as `portable` says) that is not `taken`, and
    // the truth of it; "" when none is found.
    [[nodiscard]] std::string neighbour_call(std::string_view call, bool portable,
                                             std::unordered_set<std::string>& taken);
    // A locator in the same square as `locator`: the same one, or one sub-square letter off.
    [[nodiscard]] std::string neighbour_locator(const std::string& locator);

    // Begins a log of `records` records by `station`; chooses whether its clock goes off.
    void start_log(const std::string& station, std::size_t records);
    // Plants the mistakes of the log's record `index`.
    void plant(std::size_t index, NoisyFields& fields);
    // Ends the log: its file and the line of its first record.
    void end_log(const std::string& file_name, std::uint32_t first_record_line);

    [[nodiscard]] std::vector<Truth> take_truth() { return std::move(truth_); }

private:
    NoiseRates rates_;
    Random random_;
    std::vector<Truth> truth_;
    std::size_t log_truth_ = 0;  // the first truth of the log being written
    std::string station_;
    std::size_t clock_first_ = 0;  // the stretch of records whose clock is off
    std::size_t clock_end_ = 0;
    int clock_offset_ = 0;
};

// Reads "off" (no noise) or "KIND=RATE,..." into `rates`, the kinds named as NoiseRates' members
// (busted_calls=0.02); kinds not named keep their rate. False for any other text.
[[nodiscard]] bool parse_noise(std::string_view text, NoiseRates& rates);

// The truth as CSV: "fault,file,line,station,logged_call,true_call,detail" and a row each.
[[nodiscard]] std::string truth_csv(std::span<const Truth> truth);
