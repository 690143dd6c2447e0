/*
 * Plants the mistakes of generated contest logs and keeps a truth row for each one, then writes
 * truths and verdicts as CSV and reads the noise option. A Noise object draws from two Random
 * engines seeded from one seed: random_ for neighbours, clocks and record fields, and qso_random_
 * for whole-QSO mistakes and reports, so raising one group's rates leaves the other group's draws
 * where they were. For each log, start_log comes first. Then plant, clock_of_added, plant_report
 * and note handle its records, by 0-based record number. Last, end_log stamps the file name and
 * turns those numbers into file lines.
 */
#include "noise.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace {

// The noise's draws are its own: a stream apart from the contest's.
constexpr std::uint64_t kStreamOfNoise = 0x9e3779b97f4a7c15ULL;
// The mistakes of whole QSOs and of reports came later: their draws are apart from both, so that
// the records' mistakes of a contest stay where they were.
constexpr std::uint64_t kStreamOfQsoNoise = 0xd1b54a32d192ed03ULL;
// Outside QSOs fall 1 to 30 minutes before the start, or 0 to 29 minutes after the end.
constexpr int kOutsideMinutes = 30;
constexpr std::string_view kPortable = "/P";
// Every search for a change gives up after this many draws, so it ends even when no change exists.
constexpr int kTriesForAChange = 8;

// The letters after a call's last digit, where neighbours' calls differ: "DL1ABC" gives 3.
std::size_t suffix_start(std::string_view call) {
    const auto digit = call.find_last_of("0123456789");
    return digit == std::string_view::npos ? 0 : digit + 1;
}

// A shift of 1 to 25 round the alphabet always gives another letter: 'Y' shifted by 3 gives (24 +
// 3) % 26 = 1, which is 'B'.
char other_letter(char letter, Random& random) {
    const auto shift = static_cast<char>(1 + random.below(25));
    return static_cast<char>('A' + (letter - 'A' + shift) % 26);
}

// Leading zeros do not change the value, so "070" and "70" both give 70.
std::uint64_t value_of(std::string_view digits) {
    std::uint64_t value = 0;
    for (const char c : digits) {
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

// `serial` with a digit added, dropped, or two neighbours swapped, so that its value changes; ""
// when no such typo was found.
std::string serial_typo(const std::string& serial, Random& random) {
    // Each attempt edits `serial` afresh, so at most one edit is kept. An edit that keeps the
    // value, like inserting '0' before "070" or swapping the zeros of "007", is drawn again.
    for (int attempt = 0; attempt < kTriesForAChange; ++attempt) {
        std::string typo = serial;
        const double roll = random.unit();
        // Four rolls in ten insert, three erase and the rest swap. A one-digit serial can only
        // take the insert, so a roll of 0.4 or more leaves it unchanged for that attempt.
        if (roll < 0.4) {
            const auto digit = static_cast<char>('0' + random.below(10));
            typo.insert(typo.begin() + static_cast<std::ptrdiff_t>(random.below(typo.size() + 1)),
                        digit);
        } else if (roll < 0.7 && typo.size() > 1) {
            typo.erase(random.below(typo.size()), 1);
        } else if (typo.size() > 1) {
            const std::size_t at = random.below(typo.size() - 1);
            std::swap(typo[at], typo[at + 1]);
        }
        if (value_of(typo) != value_of(serial)) {
            return typo;
        }
    }
    return {};
}

// `call` one edit off, as an operator mishears it: a letter changed, two neighbours swapped, a
// letter dropped or added; "/P" kept.
std::string busted(const std::string& call, Random& random) {
    // The edit works on the call without "/P", which is put back afterwards.
    const bool portable = call.ends_with(kPortable);
    const std::string base = portable ? call.substr(0, call.size() - kPortable.size()) : call;
    const std::size_t suffix = suffix_start(base);
    for (int attempt = 0; attempt < kTriesForAChange; ++attempt) {
        std::string typo = base;
        const double roll = random.unit();
        const std::size_t letters = base.size() - suffix;
        // Below 0.6 a suffix letter changes, up to 0.8 two neighbours swap, up to 0.9 a suffix
        // letter drops, and otherwise a letter is inserted. A branch whose condition fails passes
        // the roll on: with no suffix letters, a roll of 0.3 swaps.
        if (roll < 0.6 && letters > 0) {
            const std::size_t at = suffix + random.below(letters);
            typo[at] = other_letter(typo[at], random);
        } else if (roll < 0.8 && base.size() > 1) {
            const std::size_t at = random.below(base.size() - 1);
            std::swap(typo[at], typo[at + 1]);
        } else if (roll < 0.9 && letters > 1) {
            typo.erase(suffix + random.below(letters), 1);
        } else {
            typo.insert(
                typo.begin() + static_cast<std::ptrdiff_t>(suffix + random.below(letters + 1)),
                static_cast<char>('A' + random.below(26)));
        }
        if (typo != base) {
            return portable ? typo + std::string(kPortable) : typo;
        }
    }
    return call;
}

}  // namespace

std::string_view fault_name(Fault fault) {
    switch (fault) {
        case Fault::neighbour:
            return "neighbour";
        case Fault::busted_call:
            return "busted_call";
        case Fault::clock:
            return "clock";
        case Fault::serial_typo:
            return "serial_typo";
        case Fault::empty_serial:
            return "empty_serial";
        case Fault::locator_typo:
            return "locator_typo";
        case Fault::one_sided:
            return "one_sided";
        case Fault::report_typo:
            return "report_typo";
        case Fault::duplicate:
            return "duplicate";
        case Fault::outside_period:
            return "outside_period";
    }
    return "";
}

std::string_view true_verdict_name(TrueVerdict verdict) {
    switch (verdict) {
        case TrueVerdict::outside_contest:
            return "outside_contest";
        case TrueVerdict::duplicate:
            return "duplicate";
        case TrueVerdict::busted_call:
            return "busted_call";
        case TrueVerdict::not_in_log:
            return "not_in_log";
        case TrueVerdict::time_off:
            return "time_off";
        case TrueVerdict::wrong_serial:
            return "wrong_serial";
        case TrueVerdict::serial_does_not_fit:
            return "serial_does_not_fit";
        case TrueVerdict::wrong_report:
            return "wrong_report";
        case TrueVerdict::wrong_locator:
            return "wrong_locator";
        case TrueVerdict::no_log:
            return "no_log";
        case TrueVerdict::confirmed:
            return "confirmed";
    }
    return "";
}

// One seed XORed with two different constants gives two engines, so draws from one never shift the
// other.
Noise::Noise(const NoiseRates& rates, std::uint64_t seed)
    : rates_(rates), random_(seed ^ kStreamOfNoise), qso_random_(seed ^ kStreamOfQsoNoise) {}

// The chance is drawn for every QSO, before `both_hand_in` is looked at. Only a planted one-sided
// QSO draws again, to pick the side.
int Noise::one_sided(bool both_hand_in) {
    if (!qso_random_.chance(rates_.one_sided) || !both_hand_in) {
        return -1;
    }
    return static_cast<int>(qso_random_.below(2));
}

// A QSO at minute 100 of 120 draws below 19 and repeats at 101 to 119. One in the last minute has
// no later minute and gets no repeat, though its chance is still drawn.
std::optional<int> Noise::worked_again(int minute, int contest_minutes) {
    if (!qso_random_.chance(rates_.duplicates) || minute + 1 >= contest_minutes) {
        return std::nullopt;
    }
    return minute + 1 +
           static_cast<int>(
               qso_random_.below(static_cast<std::size_t>(contest_minutes - minute - 1)));
}

std::optional<OutsideQso> Noise::outside_qso(
    std::size_t stations, int contest_minutes,
    const std::function<bool(std::size_t, std::size_t)>& unworked) {
    if (!qso_random_.chance(rates_.outside_period) || stations < 2) {
        return std::nullopt;
    }
    // The minute is drawn before the pair, so its draws are spent even when no pair is found.
    const int early = 1 + static_cast<int>(qso_random_.below(kOutsideMinutes));
    const int late = static_cast<int>(qso_random_.below(kOutsideMinutes));
    const int minute = qso_random_.chance(0.5) ? -early : contest_minutes + late;
    // Up to eight random pairs are tried. A pair of the same station twice, or one that `unworked`
    // rejects, is dropped; after eight misses no QSO is made.
    for (int attempt = 0; attempt < kTriesForAChange; ++attempt) {
        const std::size_t first = qso_random_.below(stations);
        const std::size_t second = qso_random_.below(stations);
        if (first != second && unworked(first, second)) {
            return OutsideQso{.first = first, .second = second, .minute = minute};
        }
    }
    return std::nullopt;
}

std::vector<std::pair<std::size_t, std::size_t>> Noise::neighbour_pairs(std::size_t stations) {
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    if (rates_.neighbours <= 0 || stations < 2) {
        return pairs;
    }
    std::vector<bool> paired(stations, false);
    // One greedy pass: a station whose chance hits draws one partner, and drawing itself or an
    // already paired station leaves it unpaired with no retry. A partner may have a lower index,
    // giving a pair such as (5, 2).
    for (std::size_t station = 0; station < stations; ++station) {
        if (paired[station] || !random_.chance(rates_.neighbours)) {
            continue;
        }
        const std::size_t neighbour = random_.below(stations);
        if (neighbour == station || paired[neighbour]) {
            continue;
        }
        paired[station] = paired[neighbour] = true;
        pairs.emplace_back(station, neighbour);
    }
    return pairs;
}

std::string Noise::neighbour_call(std::string_view call, bool portable,
                                  std::unordered_set<std::string>& taken) {
    const std::string base(call.ends_with(kPortable) ? call.substr(0, call.size() - 2) : call);
    const std::size_t suffix = suffix_start(base);
    if (suffix >= base.size()) {
        return {};
    }
    for (int attempt = 0; attempt < kTriesForAChange; ++attempt) {
        std::string neighbour = base;
        const std::size_t at = suffix + random_.below(base.size() - suffix);
        neighbour[at] = other_letter(neighbour[at], random_);
        // `taken` holds calls without "/P". Inserting reserves the new call, and a call already
        // taken costs an attempt.
        if (!taken.insert(neighbour).second) {
            continue;
        }
        if (portable) {
            neighbour += kPortable;
        }
        truth_.push_back({.fault = Fault::neighbour,
                          .file_name = {},
                          .line = 0,
                          .station = std::string(call),
                          .logged_call = neighbour,
                          .true_call = neighbour,
                          .detail = {}});
        return neighbour;
    }
    return {};
}

// Half the time the locator comes back unchanged. Otherwise letter 4 or 5 goes up by one, or 'X'
// goes down to 'W', so it stays within A to X. `locator` needs six characters.
std::string Noise::neighbour_locator(const std::string& locator) {
    std::string near = locator;
    if (random_.chance(0.5)) {
        const std::size_t at = 4 + random_.below(2);
        near[at] = near[at] == 'X' ? 'W' : static_cast<char>(near[at] + 1);
    }
    return near;
}

void Noise::start_log(const std::string& station, std::size_t made) {
    station_ = station;
    log_truth_ = truth_.size();
    clock_first_ = clock_end_ = 0;
    // An empty log takes no draw from random_.
    if (made == 0 || !random_.chance(rates_.clocks_off)) {
        return;
    }
    // From some QSO on, for a quarter of the log or more: a clock set wrong after a break.
    clock_first_ = random_.below(made);
    // With made = 40, a first QSO of 30 and an extra 5, the stretch ends at min(40, 30 + 10 + 5)
    // and covers QSOs 30 to 39. A late start can leave it shorter than a quarter.
    const std::size_t at_least = std::max<std::size_t>(1, made / 4);
    clock_end_ = std::min(made, clock_first_ + at_least + random_.below(made));
    // Four logs in five are one hour off and the rest two, either way: +60, -60, +120 or -120
    // minutes.
    const int hours = random_.chance(0.8) ? 1 : 2;
    clock_offset_ = (random_.chance(0.5) ? 60 : -60) * hours;
}

void Noise::plant(std::size_t index, std::optional<std::size_t> record, NoisyFields& fields) {
    // Copied before any change, so each note names the station actually worked.
    const std::string true_call = fields.call;
    const auto note = [&](Fault fault, std::string logged, std::string detail) {
        // An unlogged QSO still runs every draw below, so later QSOs take the same draws whether
        // or not this one was logged; only its notes are dropped.
        if (!record) {
            return;
        }
        truth_.push_back({.fault = fault,
                          .file_name = {},
                          .line = static_cast<std::uint32_t>(*record),
                          .station = station_,
                          .logged_call = std::move(logged),
                          .true_call = true_call,
                          .detail = std::move(detail)});
    };
    if (index >= clock_first_ && index < clock_end_) {
        fields.minute += clock_offset_;
        note(Fault::clock, true_call,
             (clock_offset_ > 0 ? "+" : "") + std::to_string(clock_offset_) + " min");
    }
    if (random_.chance(rates_.busted_calls)) {
        std::string logged = busted(true_call, random_);
        // A busted call loses its locator one time in five; otherwise the record keeps the worked
        // station's locator.
        const bool no_locator = random_.chance(0.2);
        if (no_locator) {
            fields.locator.clear();
        }
        note(Fault::busted_call, logged, no_locator ? "no locator" : "");
        fields.call = std::move(logged);
    }
    // The empty-serial draw is made only when the typo draw misses, so a record never gets both. A
    // typo search that finds no change notes nothing.
    if (random_.chance(rates_.serial_typos)) {
        std::string typo = serial_typo(fields.received_serial, random_);
        if (!typo.empty()) {
            note(Fault::serial_typo, fields.call, fields.received_serial + " as " + typo);
            fields.received_serial = std::move(typo);
        }
    } else if (random_.chance(rates_.empty_serials)) {
        note(Fault::empty_serial, fields.call, fields.received_serial + " as empty");
        fields.received_serial.clear();
    }
    // The size test comes first, so a locator emptied above takes no draw. The letter goes down by
    // one, or 'A' goes up to 'B': "JO22KE" gives "JO22KD" at index 5.
    if (fields.locator.size() == 6 && random_.chance(rates_.locator_typos)) {
        std::string typo = fields.locator;
        const std::size_t at = 4 + random_.below(2);
        typo[at] = typo[at] == 'A' ? 'B' : static_cast<char>(typo[at] - 1);
        note(Fault::locator_typo, fields.call, fields.locator + " as " + typo);
        fields.locator = std::move(typo);
    }
}

void Noise::clock_of_added(std::size_t made_before, std::size_t record, NoisyFields& fields) {
    // The added record lies between QSOs made_before - 1 and made_before, and is shifted only if
    // both are in the stretch: for QSOs 30 to 39, that is made_before 31 to 39. It takes no draws.
    if (made_before <= clock_first_ || made_before >= clock_end_) {
        return;
    }
    fields.minute += clock_offset_;
    note(Fault::clock, record, fields.call, fields.call,
         (clock_offset_ > 0 ? "+" : "") + std::to_string(clock_offset_) + " min");
}

void Noise::plant_report(std::size_t record, NoisyFields& fields,
                         std::span<const std::string_view> reports) {
    if (reports.size() < 2 || !qso_random_.chance(rates_.report_typos)) {
        return;
    }
    std::string typo = fields.received_report;
    // Reports are drawn from the mode's list until one differs from the received report.
    while (typo == fields.received_report) {
        typo = reports[qso_random_.below(reports.size())];
    }
    note(Fault::report_typo, record, fields.call, fields.call,
         fields.received_report + " as " + typo);
    fields.received_report = std::move(typo);
}

void Noise::note(Fault fault, std::size_t record, std::string logged_call, std::string true_call,
                 std::string detail) {
    truth_.push_back({.fault = fault,
                      .file_name = {},
                      .line = static_cast<std::uint32_t>(record),
                      .station = station_,
                      .logged_call = std::move(logged_call),
                      .true_call = std::move(true_call),
                      .detail = std::move(detail)});
}

void Noise::end_log(const std::string& file_name, std::uint32_t first_record_line) {
    for (std::size_t i = log_truth_; i < truth_.size(); ++i) {
        truth_[i].file_name = file_name;
        truth_[i].line += first_record_line;
    }
}

std::string truth_csv(std::span<const Truth> truth) {
    std::string csv = "fault,file,line,station,logged_call,true_call,detail\n";
    for (const Truth& row : truth) {
        csv += std::string(fault_name(row.fault)) + ',' + row.file_name + ',' +
               (row.line == 0 ? "" : std::to_string(row.line)) + ',' + row.station + ',' +
               row.logged_call + ',' + row.true_call + ',' + row.detail + '\n';
    }
    return csv;
}

std::string record_truth_csv(std::span<const RecordTruth> records) {
    std::string csv = "file,line,station,band,worked,verdict\n";
    for (const RecordTruth& row : records) {
        csv += row.file_name + ',' + std::to_string(row.line) + ',' + row.station + ',' + row.band +
               ',' + row.worked + ',' + std::string(true_verdict_name(row.verdict)) + '\n';
    }
    return csv;
}

bool parse_noise(std::string_view text, NoiseRates& rates) {
    if (text == "off") {
        rates = NoiseRates::none();
        return true;
    }
    const std::array<std::pair<std::string_view, double*>, 10> kinds = {{
        {"neighbours", &rates.neighbours},
        {"busted_calls", &rates.busted_calls},
        {"clocks_off", &rates.clocks_off},
        {"serial_typos", &rates.serial_typos},
        {"empty_serials", &rates.empty_serials},
        {"locator_typos", &rates.locator_typos},
        {"one_sided", &rates.one_sided},
        {"report_typos", &rates.report_typos},
        {"duplicates", &rates.duplicates},
        {"outside_period", &rates.outside_period},
    }};
    // Rates are set as items are read, so a failure on a later item leaves the earlier rates
    // changed. Empty text, or a trailing comma, ends the loop with true.
    while (!text.empty()) {
        const std::string_view item = text.substr(0, text.find(','));
        text.remove_prefix(std::min(text.size(), item.size() + 1));
        const auto equals = item.find('=');
        const auto kind = std::find_if(kinds.begin(), kinds.end(), [&](const auto& entry) {
            return entry.first == item.substr(0, equals);
        });
        if (equals == std::string_view::npos || kind == kinds.end()) {
            return false;
        }
        double rate = 0;
        const std::string_view value = item.substr(equals + 1);
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), rate);
        // The whole value must parse and lie within 0 to 1, so "busted_calls=0.02x" and
        // "busted_calls=2" both fail.
        if (error != std::errc() || end != value.data() + value.size() || rate < 0 || rate > 1) {
            return false;
        }
        *kind->second = rate;
    }
    return true;
}
