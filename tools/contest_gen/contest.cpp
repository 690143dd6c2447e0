/*
 * Generates a whole synthetic contest from one seeded Random stream. Stations are drawn by
 * weighted country, given calls, locators, power and section, and a share are marked as handing in
 * no log, before add_neighbours rewrites some into near-identical calls beside others. For each
 * band, make_qsos pairs a subset of stations into QSOs, add_qso_noise appends whole-QSO faults,
 * number_qsos assigns serials in time order, and write_log renders each logging station's REG1TEST
 * text while recording a verdict per written record. Random and Noise are shared along this path,
 * so the order of calls fixes every draw and reordering them changes the output.
 */
#include "contest.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <string_view>
#include <unordered_set>

#include "noise.h"
#include "random.h"

namespace {

// A "#" in a prefix stands for the call area digit.
struct Country {
    std::string_view name;
    // Four slots drawn uniformly, so a prefix repeated across slots is drawn more often: the
    // Netherlands' "PA#" fills two of four and comes up half the time.
    std::array<std::string_view, 4> prefixes;
    // Bounding box in degrees; a station's position is drawn uniformly inside it and then snapped
    // to its locator's centre.
    double lat_low, lat_high, lon_low, lon_high;
    // Relative share of stations: a country is picked with probability weight over the sum of all
    // weights.
    int weight;
};

// The weights add up to 106, so Germany, at 25, supplies about 24% of the stations and each
// country of weight 1 under 1%.
constexpr std::array<Country, 26> kCountries = {{
    {"Germany", {"DL#", "DK#", "DJ#", "DG#"}, 47.6, 54.8, 6.2, 14.8, 25},
    {"Netherlands", {"PA#", "PE#", "PD#", "PA#"}, 51.4, 53.3, 4.0, 6.9, 6},
    {"Belgium", {"ON#", "ON#", "ON#", "ON#"}, 49.6, 51.4, 2.7, 6.2, 4},
    {"France", {"F#", "F#", "F#", "F#"}, 43.5, 50.5, -1.0, 7.5, 8},
    {"England", {"G#", "M#", "G#", "G#"}, 50.6, 54.5, -3.5, 1.5, 8},
    {"Czech Republic", {"OK#", "OK#", "OL#", "OK#"}, 48.7, 50.9, 12.3, 18.6, 8},
    {"Slovakia", {"OM#", "OM#", "OM#", "OM#"}, 47.8, 49.4, 17.1, 22.4, 3},
    {"Poland", {"SP#", "SQ#", "SP#", "SO#"}, 49.4, 54.4, 14.3, 23.8, 6},
    {"Hungary", {"HA#", "HG#", "HA#", "HA#"}, 45.8, 48.4, 16.3, 22.7, 4},
    {"Austria", {"OE#", "OE#", "OE#", "OE#"}, 46.5, 48.9, 9.7, 16.9, 4},
    {"Switzerland", {"HB9", "HB9", "HB9", "HB3"}, 46.0, 47.7, 6.1, 10.3, 3},
    {"Italy", {"I#", "IK#", "IZ#", "IW#"}, 38.0, 46.5, 7.5, 16.5, 7},
    {"Slovenia", {"S5#", "S5#", "S5#", "S5#"}, 45.5, 46.8, 13.6, 16.4, 2},
    {"Croatia", {"9A#", "9A#", "9A#", "9A#"}, 43.0, 46.4, 14.0, 19.0, 2},
    {"Romania", {"YO#", "YO#", "YO#", "YO#"}, 44.0, 48.0, 21.5, 28.5, 2},
    {"Bulgaria", {"LZ#", "LZ#", "LZ#", "LZ#"}, 41.5, 44.0, 22.5, 28.5, 1},
    {"Denmark", {"OZ#", "OZ#", "OZ#", "5P#"}, 54.7, 57.6, 8.2, 12.6, 2},
    {"Sweden", {"SM#", "SA#", "SM#", "SM#"}, 55.4, 62.5, 11.8, 18.9, 2},
    {"Norway", {"LA#", "LB#", "LA#", "LA#"}, 58.1, 63.0, 5.5, 11.5, 1},
    {"Finland", {"OH#", "OH#", "OG#", "OH#"}, 60.0, 64.5, 21.5, 29.5, 1},
    {"Latvia", {"YL#", "YL#", "YL#", "YL#"}, 56.0, 57.9, 21.0, 28.0, 1},
    {"Lithuania", {"LY#", "LY#", "LY#", "LY#"}, 54.0, 56.3, 21.2, 26.5, 1},
    {"Estonia", {"ES#", "ES#", "ES#", "ES#"}, 57.6, 59.5, 22.0, 28.0, 1},
    {"Spain", {"EA#", "EB#", "EA#", "EC#"}, 37.0, 43.5, -8.5, 2.5, 2},
    {"Portugal", {"CT#", "CT#", "CS#", "CT#"}, 37.2, 41.8, -8.8, -6.5, 1},
    {"Ireland", {"EI#", "EI#", "EI#", "EI#"}, 51.6, 55.2, -9.8, -6.2, 1},
}};

constexpr std::string_view kContestName = "Spring VHF-UHF Contest";
constexpr std::string_view kContestDates = "20260502;20260503";
constexpr std::string_view kFirstDay = "260502";
constexpr std::string_view kSecondDay = "260503";
constexpr int kStartMinute = 14 * 60;  // 14:00 UTC on the first day
// Serves both as the contest length and as the minutes in a day: day_and_time_text and write_log
// take clock times modulo it and split days on it, so changing it alone would move the day
// boundary.
constexpr int kContestMinutes = 24 * 60;
constexpr double kEarthRadiusKm = 6371.0;
constexpr double kPi = 3.14159265358979323846;
// Mode codes written into each record's mode field: phone for SSB, telegraphy for CW.
constexpr char kSsb = '1';
constexpr char kCw = '2';

struct Station {
    std::string call;  // "/P" included when portable
    std::size_t country = 0;
    std::string locator;
    double lat = 0;  // the locator's centre
    double lon = 0;
    // Cleared for a drawn share by make_stations; such a station still appears in others' logs but
    // gets no file of its own.
    bool hands_in_log = true;
    bool multi_operator = false;
    int power_watts = 100;
    std::size_t serial_digits = 3;  // some logging programs write "0012"
};

// Marks a QSO that repeats no earlier one, in Qso::first.
constexpr std::uint32_t kNoQso = UINT32_MAX;

struct Qso {
    // Indices into the one stations vector shared by all bands.
    std::uint32_t station[2];      // the two sides
    std::uint32_t serial[2] = {};  // each side's own QSO number
    // Stored through a uint16_t cast by make_qsos, so only noise-added QSOs fall outside 0..1439.
    std::int32_t minute = 0;       // from the contest's start; outside it for a few
    // Rounded great-circle distance in km between the two locator centres, never below 1.
    std::uint16_t points = 0;
    std::uint8_t report[2] = {};  // index into the mode's reports: what side i sent
    bool cw = false;
    bool drops_portable[2] = {};   // side i logged the other without its "/P"
    bool unlogged[2] = {};         // side i did not log it
    bool added = false;            // made by the noise, not by the contest's own draws
    std::uint32_t first = kNoQso;  // for the pair's second QSO on the band: their first
};

// Shifts to non-negative degrees, then takes 20x10 degree letters, 2x1 degree digits and
// sub-square letters of 1/12 by 1/24 degree. Example: lat 52.5, lon 13.4 gives x 193.4 and y
// 142.5, hence J, O, 6, 2, then 1.4*12 = 16 as Q and 0.5*24 = 12 as M: "JO62QM".
std::string make_locator(double lat, double lon) {
    const double x = lon + 180.0;
    const double y = lat + 90.0;
    std::string locator(6, ' ');
    locator[0] = static_cast<char>('A' + static_cast<int>(x / 20));
    locator[1] = static_cast<char>('A' + static_cast<int>(y / 10));
    locator[2] = static_cast<char>('0' + static_cast<int>(std::fmod(x, 20) / 2));
    locator[3] = static_cast<char>('0' + static_cast<int>(std::fmod(y, 10)));
    locator[4] = static_cast<char>('A' + static_cast<int>(std::fmod(x, 2) * 12));
    locator[5] = static_cast<char>('A' + static_cast<int>(std::fmod(y, 1) * 24));
    return locator;
}

// The centre of a six-character locator, in degrees.
void locator_centre(const std::string& locator, double& lat, double& lon) {
    // The 0.5 puts the point in the middle of the sub-square rather than on its lower-left corner,
    // which is what make_locator truncated down to.
    lon = -180.0 + (locator[0] - 'A') * 20 + (locator[2] - '0') * 2 + (locator[4] - 'A' + 0.5) / 12;
    lat = -90.0 + (locator[1] - 'A') * 10 + (locator[3] - '0') + (locator[5] - 'A' + 0.5) / 24;
}

// Spherical haversine on the locator centres, so two stations in the same sub-square are 0 km
// apart and their QSO scores the floor of 1 point.
double distance_km(const Station& a, const Station& b) {
    const double to_rad = kPi / 180.0;
    const double dlat = (b.lat - a.lat) * to_rad;
    const double dlon = (b.lon - a.lon) * to_rad;
    const double h = std::sin(dlat / 2) * std::sin(dlat / 2) +
                     std::cos(a.lat * to_rad) * std::cos(b.lat * to_rad) * std::sin(dlon / 2) *
                         std::sin(dlon / 2);
    return 2 * kEarthRadiusKm * std::asin(std::sqrt(h));
}

std::string random_letters(Random& random, std::size_t count) {
    std::string letters;
    for (std::size_t i = 0; i < count; ++i) {
        // Uniform capital letters A to Z.
        letters += static_cast<char>('A' + random.below(26));
    }
    return letters;
}

std::vector<Station> make_stations(const ContestOptions& options, Random& random) {
    const int total_weight =
        std::accumulate(kCountries.begin(), kCountries.end(), 0,
                        [](int sum, const Country& c) { return sum + c.weight; });
    std::unordered_set<std::string> taken;
    std::vector<Station> stations;
    while (stations.size() < options.stations) {
        Station station;
        // Walks the table subtracting weights: a pick of 30 passes Germany (25), leaving 5, which
        // is below the Netherlands' 6, so the station is Dutch.
        int pick = static_cast<int>(random.below(static_cast<std::size_t>(total_weight)));
        while (pick >= kCountries[station.country].weight) {
            pick -= kCountries[station.country].weight;
            ++station.country;
        }
        const Country& country = kCountries[station.country];
        std::string call(country.prefixes[random.below(country.prefixes.size())]);
        // Only a trailing "#" is replaced by a random digit; "HB9" and "HB3" have none and keep
        // their own digit.
        if (call.back() == '#') {
            call.back() = static_cast<char>('0' + random.below(10));
        }
        const double length_roll = random.unit();
        // Suffix length 1 with chance 5%, 2 with 25%, 3 with 70%.
        call += random_letters(random, length_roll < 0.05 ? 1 : length_roll < 0.3 ? 2 : 3);
        // Uniqueness is checked on the call before "/P" is added, so a portable and a fixed
        // station never share a base call; a duplicate is redrawn from scratch.
        if (!taken.insert(call).second) {
            continue;
        }
        const bool portable = random.chance(0.15);
        station.call = portable ? call + "/P" : call;
        station.locator = make_locator(random.between(country.lat_low, country.lat_high),
                                       random.between(country.lon_low, country.lon_high));
        locator_centre(station.locator, station.lat, station.lon);
        // Portable stations run multi-operator three times as often as fixed ones.
        station.multi_operator = random.chance(portable ? 0.6 : 0.2);
        constexpr std::array<int, 6> kPowers = {25, 50, 100, 300, 500, 750};
        station.power_watts = kPowers[random.below(kPowers.size())];
        station.serial_digits = random.chance(0.05) ? 4 : 3;
        stations.push_back(std::move(station));
    }
    std::vector<std::size_t> order(stations.size());
    std::iota(order.begin(), order.end(), 0);
    // The shuffle decides which stations hand in no log, independent of country or call.
    random.shuffle(order);
    // An explicit count wins over the percentage, which is truncated: 105 stations at 10% give
    // 10.5, so 10 stations without a log.
    const std::size_t missing = options.missing.value_or(static_cast<std::size_t>(
        static_cast<double>(stations.size()) * options.missing_percent / 100));
    // The bound on order.size() clamps a count larger than the field to all stations.
    for (std::size_t i = 0; i < missing && i < order.size(); ++i) {
        stations[order[i]].hands_in_log = false;
    }
    return stations;
}

// Pairs the band's stations into QSOs, each station up to its own target. Near stations are
// worked more readily than far ones, and no two stations work each other twice on a band.
std::vector<Qso> make_qsos(const std::vector<Station>& stations,
                           const std::vector<std::uint32_t>& on_band, std::size_t mean_qsos,
                           Random& random) {
    const std::size_t n = stations.size();
    std::vector<std::size_t> wanted(n, 0);
    std::vector<std::uint32_t> open = on_band;
    for (const std::uint32_t s : open) {
        // Each target is the mean times a uniform factor in 0.5..1.5, truncated: a mean of 200
        // gives 100 to 299.
        wanted[s] =
            static_cast<std::size_t>(static_cast<double>(mean_qsos) * random.between(0.5, 1.5));
    }
    // Stations with a target of zero never enter the draw; open shrinks as targets are met.
    std::erase_if(open, [&wanted](std::uint32_t s) { return wanted[s] == 0; });
    // An n-by-n matrix over all stations, not just those on the band, so station indices can be
    // used directly.
    std::vector<bool> worked(n * n, false);
    std::vector<Qso> qsos;
    // Gives up after 2000 rejected draws in a row, so leftover stations whose only partners are
    // far or already worked end the loop instead of spinning.
    constexpr int kGiveUpAfter = 2000;
    int misses = 0;
    while (open.size() >= 2 && misses < kGiveUpAfter) {
        const std::size_t ia = random.below(open.size());
        const std::size_t ib = random.below(open.size());
        const std::uint32_t a = open[ia];
        const std::uint32_t b = open[ib];
        const double km = distance_km(stations[a], stations[b]);
        // Acceptance falls with distance as exp(-km/500): about 0.82 at 100 km, 0.37 at 500 km and
        // 0.14 at 1000 km. Drawing the same slot twice also counts as a miss.
        if (a == b || worked[std::size_t{a} * n + b] || !random.chance(std::exp(-km / 500.0))) {
            ++misses;
            continue;
        }
        misses = 0;
        worked[std::size_t{a} * n + b] = worked[std::size_t{b} * n + a] = true;
        Qso qso{.station = {a, b}};
        // A minute inside the contest, 0 to 1439.
        qso.minute = static_cast<std::uint16_t>(random.below(kContestMinutes));
        qso.points = static_cast<std::uint16_t>(std::max(1.0, std::round(km)));
        qso.cw = random.chance(0.12);
        for (int side = 0; side < 2; ++side) {
            const double roll = random.unit();
            // Report index 0 with chance 70%, 1 with 20%, 2 with 10%, in each side's mode table.
            qso.report[side] = static_cast<std::uint8_t>(roll < 0.7 ? 0 : roll < 0.9 ? 1 : 2);
            qso.drops_portable[side] = random.chance(0.1);
        }
        qsos.push_back(qso);
        // Remove the higher index first so that the lower one still names the right station.
        for (const std::size_t index : {std::max(ia, ib), std::min(ia, ib)}) {
            if (--wanted[open[index]] == 0) {
                open[index] = open.back();
                open.pop_back();
            }
        }
    }
    return qsos;
}

// Whole QSOs gone wrong: one side not logging it, a pair working again later, a QSO outside the
// period between two of the band's stations that have not worked each other.
void add_qso_noise(const std::vector<Station>& stations, const std::vector<std::uint32_t>& on_band,
                   std::vector<Qso>& qsos, Noise& noise) {
    // The matrix is rebuilt from the contest's own QSOs so that outside QSOs go only to pairs that
    // have not worked each other.
    const std::size_t n = stations.size();
    std::vector<bool> worked(n * n, false);
    for (const Qso& qso : qsos) {
        worked[std::size_t{qso.station[0]} * n + qso.station[1]] = true;
        worked[std::size_t{qso.station[1]} * n + qso.station[0]] = true;
    }
    const auto unworked = [&](std::size_t i, std::size_t j) {
        return !worked[std::size_t{on_band[i]} * n + on_band[j]];
    };
    // Fixed before the loop so that only the contest's own QSOs are visited, never the repeats and
    // extras appended below.
    const std::size_t made = qsos.size();
    for (std::uint32_t q = 0; q < made; ++q) {
        // A copy, not a reference: push_back below can reallocate qsos.
        const Qso qso = qsos[q];
        const bool both_hand_in =
            stations[qso.station[0]].hands_in_log && stations[qso.station[1]].hands_in_log;
        // A non-negative result names the side whose log leaves this QSO out.
        const int side = noise.one_sided(both_hand_in);
        if (side >= 0) {
            qsos[q].unlogged[side] = true;
        }
        // A pair of which one side left out the first QSO could not tell which of the two
        // counts: only pairs that both logged the first work again.
        const std::optional<int> again = noise.worked_again(qso.minute, kContestMinutes);
        if (again && side < 0) {
            Qso second = qso;
            second.minute = *again;
            second.added = true;
            // Links the repeat to its first QSO, which verdict_of turns into a duplicate verdict
            // and write_log into a note with the first QSO's time.
            second.first = q;
            qsos.push_back(second);
        }
        const std::optional<OutsideQso> outside =
            noise.outside_qso(on_band.size(), kContestMinutes, unworked);
        if (outside) {
            // Mode and reports as those of the QSO it follows, to take no draws of the contest.
            Qso extra = qso;
            extra.station[0] = on_band[outside->first];
            extra.station[1] = on_band[outside->second];
            extra.minute = outside->minute;
            extra.points = static_cast<std::uint16_t>(std::max(
                1.0,
                std::round(distance_km(stations[extra.station[0]], stations[extra.station[1]]))));
            // The copy would otherwise carry any unlogged mark planted on the QSO it follows.
            extra.unlogged[0] = extra.unlogged[1] = false;
            extra.added = true;
            extra.first = kNoQso;
            // Marked at once so a later outside QSO in this loop picks a different pair.
            worked[std::size_t{extra.station[0]} * n + extra.station[1]] = true;
            worked[std::size_t{extra.station[1]} * n + extra.station[0]] = true;
            qsos.push_back(extra);
        }
    }
}

// Numbers each station's QSOs 1, 2, ... in time order; returns each station's QSOs in that order,
// those it did not log included. A QSO left out of the log takes no number of its own: the
// station gave the number again to its next QSO.
std::vector<std::vector<std::uint32_t>> number_qsos(std::vector<Qso>& qsos, std::size_t stations) {
    std::vector<std::vector<std::uint32_t>> log_of(stations);
    for (std::uint32_t q = 0; q < qsos.size(); ++q) {
        // Each QSO goes into both sides' lists, so every index appears exactly twice overall.
        log_of[qsos[q].station[0]].push_back(q);
        log_of[qsos[q].station[1]].push_back(q);
    }
    for (std::size_t s = 0; s < stations; ++s) {
        auto& log = log_of[s];
        // Stable, so QSOs in the same minute keep their index order and serials come out the same
        // for the same seed.
        std::stable_sort(log.begin(), log.end(), [&qsos](std::uint32_t x, std::uint32_t y) {
            return qsos[x].minute < qsos[y].minute;
        });
        std::uint32_t logged = 0;
        for (const std::uint32_t q : log) {
            Qso& qso = qsos[q];
            const int side = qso.station[0] == s ? 0 : 1;
            // Example: logged at minute 5 gets 1, unlogged at minute 9 gets 2 without advancing,
            // and the next QSO at minute 12 gets 2 again.
            qso.serial[side] = logged + 1;
            logged += qso.unlogged[side] ? 0 : 1;
        }
    }
    return log_of;
}

std::string band_text(const std::string& band) {
    // Only these two band names get their own GHz text; any other name has " MHz" appended, as 432
    // becomes "432 MHz".
    if (band == "1296") {
        return "1,3 GHz";
    }
    if (band == "2320") {
        return "2,3 GHz";
    }
    return band + " MHz";
}

// Pads with zeros up to the width and never truncates: 12 at 3 digits is "012", 1234 stays "1234".
std::string serial_text(std::uint32_t serial, std::size_t digits) {
    std::string text = std::to_string(serial);
    return text.size() < digits ? std::string(digits - text.size(), '0') + text : text;
}

constexpr std::array<std::string_view, 3> kPhoneReports = {"59", "57", "55"};
constexpr std::array<std::string_view, 3> kTelegraphyReports = {"599", "579", "559"};

std::string report_text(const Qso& qso, int side) {
    // What the given side sent, taken from the table of the QSO's mode.
    return std::string((qso.cw ? kTelegraphyReports : kPhoneReports)[qso.report[side]]);
}

// Four digits, HHMM, with no separator; correct only for 0 to 1439.
std::string clock_text(int minute_of_day) {
    const int hours = minute_of_day / 60;
    const int minutes = minute_of_day % 60;
    return std::string{static_cast<char>('0' + hours / 10), static_cast<char>('0' + hours % 10),
                       static_cast<char>('0' + minutes / 10),
                       static_cast<char>('0' + minutes % 10)};
}

std::string file_name_for(const std::string& call, const std::string& band, bool several_bands) {
    std::string name;
    for (const char c : call) {
        // ASCII capitals are lowercased and "/" becomes "_": "DL1ABC/P" on 432 with several bands
        // gives "dl1abc_p_432.edi".
        name += c == '/' ? '_' : static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return name + (several_bands ? "_" + band : "") + ".edi";
}

std::string day_and_time_text(int minute_of_contest) {
    const int minute = kStartMinute + minute_of_contest;
    // Example: minute 700 of the contest is 840 + 700 = 1540, past 1440, so the second day at 1540
    // % 1440 = 100, "0140". Minute -10 is 830, the first day at "1350".
    return std::string(minute < kContestMinutes ? kFirstDay : kSecondDay) + ' ' +
           clock_text(minute % kContestMinutes);
}

// What a committee makes of a record, from what really happened to it: its fields as written
// against those it was meant to have, and whether the other station has a log that holds it.
TrueVerdict verdict_of(const Qso& qso, int mine, const Station& other, const NoisyFields& meant,
                       const NoisyFields& written) {
    // Checks run in order and the first match wins: a repeat whose call is also busted is judged a
    // duplicate.
    if (qso.minute < 0 || qso.minute >= kContestMinutes) {
        return TrueVerdict::outside_contest;
    }
    if (qso.first != kNoQso) {
        return TrueVerdict::duplicate;
    }
    if (written.call != meant.call) {
        return TrueVerdict::busted_call;
    }
    // Not in log needs a log to look in; without one the record falls through to
    // serial_does_not_fit or no_log.
    if (other.hands_in_log && qso.unlogged[1 - mine]) {
        return TrueVerdict::not_in_log;
    }
    if (written.minute != meant.minute) {
        return TrueVerdict::time_off;
    }
    if (written.received_serial != meant.received_serial) {
        return other.hands_in_log ? TrueVerdict::wrong_serial : TrueVerdict::serial_does_not_fit;
    }
    if (written.received_report != meant.received_report) {
        return TrueVerdict::wrong_report;
    }
    if (written.locator != meant.locator) {
        return TrueVerdict::wrong_locator;
    }
    return other.hands_in_log ? TrueVerdict::confirmed : TrueVerdict::no_log;
}

// The band of a log being written, and its file.
struct LogPlace {
    std::string band;
    std::string file_name;
    bool several_bands = false;
};

std::string write_log(const std::vector<Station>& stations, std::uint32_t own,
                      const std::vector<std::uint32_t>& log, const std::vector<Qso>& qsos,
                      const LogPlace& place, bool crlf, Random& random, Noise& noise,
                      std::vector<RecordTruth>& verdicts) {
    const Station& me = stations[own];
    const auto made = static_cast<std::size_t>(
        std::count_if(log.begin(), log.end(), [&qsos](std::uint32_t q) { return !qsos[q].added; }));
    noise.start_log(me.call, made);
    const std::string_view eol = crlf ? "\r\n" : "\n";
    std::string records;
    std::size_t written = 0;
    // Where this log's verdicts begin, so their line numbers can be shifted once the header length
    // is known.
    const std::size_t first_verdict = verdicts.size();
    std::unordered_set<std::string> squares;
    std::unordered_set<std::size_t> countries;
    std::size_t total_points = 0;
    const Qso* odx = nullptr;
    std::size_t made_so_far = 0;
    for (const std::uint32_t q : log) {
        const Qso& qso = qsos[q];
        const int mine = qso.station[0] == own ? 0 : 1;
        const Station& other = stations[qso.station[1 - mine]];
        std::string other_call = other.call;
        // The "/P" is dropped only when the other station really has one.
        if (qso.drops_portable[mine] && other_call.ends_with("/P")) {
            other_call.resize(other_call.size() - 2);
        }
        const NoisyFields meant{
            .minute = kStartMinute + qso.minute,
            .call = other_call,
            .received_serial = serial_text(qso.serial[1 - mine], me.serial_digits),
            .locator = other.locator,
            .received_report = report_text(qso, 1 - mine)};
        NoisyFields noisy = meant;
        const bool logged = !qso.unlogged[mine];
        // Position among the records actually written, which skips QSOs this side left out.
        const std::size_t record = written;
        if (!qso.added) {
            // Own QSOs advance made_so_far even when unlogged, and pass no record then; added QSOs
            // only take a clock shift at the current position without advancing it.
            noise.plant(made_so_far++, logged ? std::optional(record) : std::nullopt, noisy);
        } else {
            noise.clock_of_added(made_so_far, record, noisy);
        }
        if (!logged) {
            // An unlogged QSO still took its noise draws above and a serial in number_qsos, but
            // gets no record and no verdict.
            continue;
        }
        ++written;
        // Report typos are planted only when the other station hands in a log.
        if (other.hands_in_log) {
            noise.plant_report(record, noisy, qso.cw ? kTelegraphyReports : kPhoneReports);
        }
        if (other.hands_in_log && qso.unlogged[1 - mine]) {
            noise.note(Fault::one_sided, record, noisy.call, other_call,
                       "not in " + file_name_for(other.call, place.band, place.several_bands));
        }
        if (qso.first != kNoQso) {
            noise.note(Fault::duplicate, record, noisy.call, other_call,
                       "first QSO at " + day_and_time_text(qsos[qso.first].minute));
        }
        if (qso.minute < 0) {
            noise.note(Fault::outside_period, record, noisy.call, other_call,
                       std::to_string(-qso.minute) + " min before the start");
        } else if (qso.minute >= kContestMinutes) {
            noise.note(Fault::outside_period, record, noisy.call, other_call,
                       std::to_string(qso.minute - kContestMinutes) + " min after the end");
        }
        verdicts.push_back({.file_name = place.file_name,
                            .line = static_cast<std::uint32_t>(record),
                            .station = me.call,
                            .band = place.band,
                            .worked = noisy.call,
                            .verdict = verdict_of(qso, mine, other, meant, noisy)});
        // New square and new country come from the true locator and country, not from the possibly
        // noisy written fields.
        const bool new_square = squares.insert(other.locator.substr(0, 4)).second;
        const bool new_country = countries.insert(other.country).second;
        total_points += qso.points;
        // Strictly greater, so the first of equal-point QSOs stays the ODX; the pointer stays
        // valid because qsos is not changed here.
        if (odx == nullptr || qso.points > odx->points) {
            odx = &qso;
        }
        // The day follows the noisy minute, so a clock shifted across midnight also moves the
        // record to the other day.
        records += noisy.minute < kContestMinutes ? kFirstDay : kSecondDay;
        records += ';' + clock_text(noisy.minute % kContestMinutes) + ';' + noisy.call + ';';
        records += qso.cw ? kCw : kSsb;
        // Sent report and serial come from this side untouched; received report, received serial,
        // locator and call come from the noisy fields.
        records += ';' + report_text(qso, mine) + ';' +
                   serial_text(qso.serial[mine], me.serial_digits) + ';' + noisy.received_report +
                   ';' + noisy.received_serial + ";;" + noisy.locator + ';' +
                   std::to_string(qso.points) + ";;" + (new_square ? "N" : "") + ';' +
                   (new_country ? "N" : "") + ';';
        records += eol;
    }

    // Without "/P", for the responsible call and the operator list.
    const std::string base_call =
        me.call.ends_with("/P") ? me.call.substr(0, me.call.size() - 2) : me.call;
    std::string odx_text;
    if (odx != nullptr) {
        const Station& far = stations[odx->station[odx->station[0] == own ? 1 : 0]];
        odx_text = far.call + ';' + far.locator + ';' + std::to_string(odx->points);
    }
    // The counts and point totals cover only written records, so a left-out QSO scores nothing for
    // this side.
    const std::vector<std::pair<std::string_view, std::string>> header = {
        {"TName=", std::string(kContestName)},
        {"TDate=", std::string(kContestDates)},
        {"PCall=", me.call},
        {"PWWLo=", me.locator},
        {"PExch=", ""},
        {"PAdr1=", ""},
        {"PAdr2=", ""},
        {"PSect=", me.multi_operator ? "MULTI" : "SINGLE"},
        {"PBand=", band_text(place.band)},
        {"PClub=", ""},
        {"RName=", ""},
        {"RCall=", base_call},
        {"RAdr1=", ""},
        {"RAdr2=", ""},
        {"RPoCo=", ""},
        {"RCity=", ""},
        {"RCoun=", std::string(kCountries[me.country].name)},
        {"RPhon=", ""},
        {"RHBBS=", ""},
        {"MOpe1=", me.multi_operator ? base_call : ""},
        {"MOpe2=", ""},
        {"STXEq=", ""},
        {"SPowe=", std::to_string(me.power_watts)},
        {"SRXEq=", ""},
        {"SAnte=", ""},
        {"SAntH=", ""},
        {"CQSOs=", std::to_string(written) + ";1"},
        {"CQSOP=", std::to_string(total_points)},
        {"CWWLs=", std::to_string(squares.size()) + ";0;1"},
        {"CWWLB=", "0"},
        {"CExcs=", "0;0;1"},
        {"CExcB=", "0"},
        {"CDXCs=", std::to_string(countries.size()) + ";0;1"},
        {"CDXCB=", "0"},
        {"CToSc=", std::to_string(total_points)},
        {"CODXC=", odx_text},
    };
    std::string text = "[REG1TEST;1]";
    text += eol;
    for (const auto& [key, value] : header) {
        text += std::string(key) + value;
        text += eol;
    }
    text += "[Remarks]";
    text += eol;
    const bool remark = random.chance(0.3);
    if (remark) {
        text += "Tnx for the QSOs, 73";
        text += eol;
    }
    // [REG1TEST;1], the header, [Remarks], the remark if any and [QSORecords;N] come first.
    const auto first_record_line = static_cast<std::uint32_t>(header.size() + (remark ? 5 : 4));
    // Called only after every record, once the first record line is known.
    noise.end_log(place.file_name, first_record_line);
    for (std::size_t i = first_verdict; i < verdicts.size(); ++i) {
        verdicts[i].line += first_record_line;
    }
    text += "[QSORecords;" + std::to_string(written) + "]";
    text += eol;
    // Records are built first because the header needs their count, points and squares.
    return text + records;
}

// Stations one edit apart that both take part: a neighbour, a club mate, who lives near and took
// a call one letter off.
void add_neighbours(std::vector<Station>& stations, Noise& noise) {
    std::unordered_set<std::string> taken;
    // Holds base calls without "/P", as make_stations compared them.
    for (const Station& station : stations) {
        taken.insert(station.call.ends_with("/P") ? station.call.substr(0, station.call.size() - 2)
                                                  : station.call);
    }
    for (const auto& [station, neighbour] : noise.neighbour_pairs(stations.size())) {
        Station& near = stations[neighbour];
        std::string call =
            noise.neighbour_call(stations[station].call, near.call.ends_with("/P"), taken);
        // An empty call means no free call one edit away was found, and the station keeps its own.
        if (call.empty()) {
            continue;
        }
        near.call = std::move(call);
        // The neighbour moves into the same country and near the other's locator, then its centre
        // is recomputed for distances.
        near.country = stations[station].country;
        near.locator = noise.neighbour_locator(stations[station].locator);
        locator_centre(near.locator, near.lat, near.lon);
    }
}

}  // namespace

ContestSummary generate_contest(const ContestOptions& options,
                                const std::function<void(const GeneratedLog&)>& on_log) {
    Random random(options.seed);
    std::vector<Station> stations = make_stations(options, random);
    // Built after make_stations so its own seeding leaves the station draws untouched.
    Noise noise(options.noise, options.seed);
    add_neighbours(stations, noise);
    ContestSummary summary;
    // Filled only for stations without a log, summed over every band they were on.
    std::vector<std::size_t> worked(stations.size(), 0);
    for (std::size_t b = 0; b < options.bands.size(); ++b) {
        const std::string& band = options.bands[b];
        // Fewer stations and fewer QSOs the higher the band.
        std::vector<std::uint32_t> on_band;
        for (std::uint32_t s = 0; s < stations.size(); ++s) {
            // Band b keeps each station with chance 1/(b+1): all on the first band, about half on
            // the second, a third on the third.
            if (b == 0 || random.chance(1.0 / static_cast<double>(b + 1))) {
                on_band.push_back(s);
            }
        }
        std::vector<Qso> qsos =
            make_qsos(stations, on_band, options.qsos_per_log / (b + 1), random);
        add_qso_noise(stations, on_band, qsos, noise);
        const auto log_of = number_qsos(qsos, stations.size());
        for (const std::uint32_t s : on_band) {
            if (!stations[s].hands_in_log) {
                // Counts every QSO of the station on this band, those the other side left out
                // included.
                worked[s] += log_of[s].size();
                continue;
            }
            // Line endings: CRLF in about 95% of logs, bare LF in the rest.
            const bool crlf = !random.chance(0.05);
            const LogPlace place{
                .band = band,
                .file_name = file_name_for(stations[s].call, band, options.bands.size() > 1),
                .several_bands = options.bands.size() > 1};
            const std::size_t verdicts = summary.records.size();
            GeneratedLog log;
            log.file_name = place.file_name;
            log.text = write_log(stations, s, log_of[s], qsos, place, crlf, random, noise,
                                 summary.records);
            on_log(log);
            ++summary.logs;
            // Each written record adds one verdict, so the growth of records is this log's record
            // count.
            summary.qso_lines += summary.records.size() - verdicts;
        }
    }
    for (std::size_t s = 0; s < stations.size(); ++s) {
        if (!stations[s].hands_in_log) {
            summary.missing.push_back({.call = stations[s].call, .worked = worked[s]});
        }
    }
    // Taken once at the end, after every log has reported its planted mistakes.
    summary.truth = noise.take_truth();
    return summary;
}
