#include "rebuild/writer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "logformat/call_sign.h"
#include "logformat/serial_order.h"
#include "logformat/text.h"
#include "score/locator.h"
#include "score/points.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";

enum class HeaderValue {
    none,
    tname,
    tdate,
    pcall,
    pwwlo,
    pband,
    cqsos,
    cqsop,
    cwwls,
    ctosc,
    codxc
};

struct HeaderLine {
    std::string_view key;
    HeaderValue value = HeaderValue::none;
};

// Lines 1 to 37 of the header, each a key and the value written after it, if any: four of them
// in every rebuilt log, the rest only in a complete one.
constexpr std::array<HeaderLine, 37> kHeaderLines = {{
    {"[REG1TEST;1]"},
    {"TName=", HeaderValue::tname},
    {"TDate=", HeaderValue::tdate},
    {"PCall=", HeaderValue::pcall},
    {"PWWLo=", HeaderValue::pwwlo},
    {"PExch="},
    {"PAdr1="},
    {"PAdr2="},
    {"PSect="},
    {"PBand=", HeaderValue::pband},
    {"PClub="},
    {"RName="},
    {"RCall="},
    {"RAdr1="},
    {"RAdr2="},
    {"RPoCo="},
    {"RCity="},
    {"RCoun="},
    {"RPhon="},
    {"RHBBS="},
    {"MOpe1="},
    {"MOpe2="},
    {"STXEq="},
    {"SPowe="},
    {"SRXEq="},
    {"SAnte="},
    {"SAntH="},
    {"CQSOs=", HeaderValue::cqsos},
    {"CQSOP=", HeaderValue::cqsop},
    {"CWWLs=", HeaderValue::cwwls},
    {"CWWLB="},
    {"CExcs="},
    {"CExcB="},
    {"CDXCs="},
    {"CDXCB="},
    {"CToSc=", HeaderValue::ctosc},
    {"CODXC=", HeaderValue::codxc},
}};
constexpr std::string_view kBlankLine = " ";
constexpr std::string_view kRemarksLine = "[Remarks]";
constexpr std::string_view kRecordsLineStart = "[QSORecords;";
constexpr std::string_view kRecordsLineEnd = "]";
constexpr std::string_view kRebuiltRemarkStart = "Rebuilt by Tavrin Log from ";
constexpr std::string_view kOneStationsLog = " station's log";
constexpr std::string_view kStationsLogs = " stations' logs";
constexpr std::string_view kRebuiltRemarkEnd = "; not the station's own log.";
constexpr std::string_view kNewSquareMark = "N";
// A record's date is YYMMDD, "TDate=" gives YYYYMMDD: the years are this century's.
constexpr std::string_view kCentury = "20";
constexpr std::string_view kValueSeparator = ";";
// "CQSOs=" and "CWWLs=" end in the multipliers of a contest scored by distance: QSOs count once,
// squares bring no bonus points and multiply by 1.
constexpr std::string_view kQsoMultiplier = ";1";
constexpr std::string_view kSquareBonusAndMultiplier = ";0;1";
constexpr std::size_t kDateChars = 6;
constexpr std::size_t kBigSquareChars = 4;

// A header value stays on its line: a source field that ended in an unclosed quote brought the
// line end along, and written unquoted it would break the header in two.
std::string without_line_ends(std::string value) {
    std::erase_if(value, [](char c) { return c == '\r' || c == '\n'; });
    return value;
}

bool is_all_digits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), is_ascii_digit);
}

// A sent number as it sorts: an all-digit number by value (its text without leading zeros, shorter
// first), before any other text, which compares byte by byte.
struct SentNumberKey {
    bool number = false;
    std::string_view text;

    [[nodiscard]] bool operator<(const SentNumberKey& other) const {
        if (number != other.number) {
            return number;
        }
        if (number && text.size() != other.text.size()) {
            return text.size() < other.text.size();
        }
        return text < other.text;
    }
};

// The most digits whose value a 64-bit number always holds.
constexpr std::size_t kDigitsOfAValue = 19;

SentNumberKey sent_number_key(std::string_view sent) {
    if (!is_all_digits(sent)) {
        return {.number = false, .text = sent};
    }
    sent.remove_prefix(std::min(sent.find_first_not_of('0'), sent.size()));
    return {.number = true, .text = sent};
}

// What a log made ready to hand in claims, worked out from its records.
struct Claim {
    std::string tdate;                // "" when no record holds a date
    std::vector<std::string> points;  // by record place; "" where either locator is none
    std::vector<bool> new_square;     // by record place
    std::uint64_t total = 0;          // the points summed
    std::size_t squares = 0;          // the distinct big squares worked
    std::string best_dx;              // CALL;LOCATOR;KM, "" when no QSO has a distance
    std::size_t stations = 0;         // the distinct stations whose records it holds
};

// The claim of `records`, taken in `order` (their serial order), from the log's own locator.
Claim claim_of(const std::vector<QsoRecord>& records, std::span<const std::size_t> order,
               std::string_view own_locator) {
    namespace f = qso_field;
    Claim claim;
    claim.points.resize(records.size());
    claim.new_square.resize(records.size());
    std::string_view first_day;
    std::string_view last_day;
    std::unordered_set<std::string_view> squares;
    std::unordered_set<std::string_view> stations;
    std::optional<double> best_km;
    for (const std::size_t i : order) {
        const QsoRecord& record = records[i];
        const std::string_view date = record.field(f::kDate);
        if (date.size() == kDateChars && is_all_digits(date)) {
            first_day = first_day.empty() ? date : std::min(first_day, date);
            last_day = std::max(last_day, date);
        }
        if (const std::string_view station = plain_call(record.field(f::kCall)); !station.empty()) {
            stations.insert(station);
        }
        const std::string_view locator = record.field(f::kLocator);
        if (!locator_centre(locator)) {
            continue;
        }
        claim.new_square[i] = squares.insert(locator.substr(0, kBigSquareChars)).second;
        const std::optional<std::uint32_t> points =
            qso_points(PointsRule::distance, own_locator, locator);
        if (!points) {
            continue;
        }
        claim.points[i] = std::to_string(*points);
        claim.total += *points;
        // Points mean both are locators, so the distance is there. The first of equally far QSOs
        // in serial order is the best DX.
        const double km = *locator_distance_km(own_locator, locator);
        if (!best_km || km > *best_km) {
            best_km = km;
            claim.best_dx = std::string(record.field(f::kCall))
                                .append(kValueSeparator)
                                .append(locator)
                                .append(kValueSeparator)
                                .append(std::to_string(static_cast<std::uint64_t>(km)));
        }
    }
    if (!first_day.empty()) {
        claim.tdate = std::string(kCentury)
                          .append(first_day)
                          .append(kValueSeparator)
                          .append(kCentury)
                          .append(last_day);
    }
    claim.squares = squares.size();
    claim.stations = stations.size();
    return claim;
}

// The record as a complete log writes it: its points and new-square mark those of the claim.
QsoRecord claimed_record(const QsoRecord& record, const Claim& claim, std::size_t place) {
    QsoFields fields{};
    for (std::size_t i = 0; i < kQsoFieldCount; ++i) {
        fields[i] = record.field(i);
    }
    fields[qso_field::kPoints] = claim.points[place];
    fields[qso_field::kNewLocator] = claim.new_square[place] ? kNewSquareMark : "";
    return QsoRecord(fields);
}

}  // namespace

std::string most_frequent(const std::vector<std::string>& values) {
    std::unordered_map<std::string_view, std::size_t> counts;
    std::size_t top = 0;
    // Nearly all the stations write a call or locator alike: a run of equal values is counted at
    // once.
    for (std::size_t run = 0; run < values.size();) {
        std::size_t end = run + 1;
        while (end < values.size() && values[end] == values[run]) {
            ++end;
        }
        top = std::max(top, counts[values[run]] += end - run);
        run = end;
    }
    // The first value in the list that reaches the top count wins a tie.
    for (const std::string& value : values) {
        if (counts[value] == top) {
            return value;
        }
    }
    return {};
}

std::vector<std::size_t> sent_number_order(const std::vector<QsoRecord>& records) {
    std::vector<SentNumberKey> keys;
    keys.reserve(records.size());
    // Nearly every log's numbers are all digits, and short: then each is ordered by its value.
    std::vector<NumberedPlace> by_value;
    by_value.reserve(records.size());
    for (const QsoRecord& record : records) {
        keys.push_back(sent_number_key(record.field(qso_field::kSentNumber)));
        if (const SentNumberKey& key = keys.back();
            key.number && key.text.size() <= kDigitsOfAValue) {
            std::uint64_t value = 0;
            for (const char digit : key.text) {
                value = value * 10 + static_cast<std::uint64_t>(digit - '0');
            }
            by_value.push_back(
                {.number = value, .place = static_cast<std::uint32_t>(by_value.size())});
        }
    }
    std::vector<std::size_t> order(records.size());
    if (by_value.size() == records.size()) {
        order_by_number(by_value);
        std::transform(by_value.begin(), by_value.end(), order.begin(),
                       [](const NumberedPlace& valued) { return std::size_t{valued.place}; });
        return order;
    }
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    return order;
}

void sort_by_sent_number(std::vector<QsoRecord>& records) {
    std::vector<QsoRecord> sorted;
    sorted.reserve(records.size());
    for (const std::size_t i : sent_number_order(records)) {
        sorted.push_back(std::move(records[i]));
    }
    records = std::move(sorted);
}

std::string format_rebuilt_log(const ScanResult& scan, const RebuiltLogOptions& options) {
    const std::vector<QsoRecord>& records = scan.records;
    const std::vector<std::size_t> order = sent_number_order(records);
    const std::string own_locator = without_line_ends(most_frequent(scan.logged_locators));
    std::optional<Claim> claim;
    if (options.complete) {
        claim = claim_of(records, order, own_locator);
    }

    // The values that only a complete log writes are empty in any other.
    const auto value_of = [&](HeaderValue value) -> std::string {
        switch (value) {
            case HeaderValue::none:
                break;
            case HeaderValue::tname:
                return claim ? std::string(options.contest_name) : std::string();
            case HeaderValue::tdate:
                if (claim && !claim->tdate.empty()) {
                    return claim->tdate;
                }
                return scan.header.tdate.value_or(std::string());
            case HeaderValue::pcall:
                return most_frequent(scan.logged_calls);
            case HeaderValue::pwwlo:
                return own_locator;
            case HeaderValue::pband:
                return scan.header.pband.value_or(std::string());
            case HeaderValue::cqsos:
                return claim ? std::to_string(records.size()).append(kQsoMultiplier)
                             : std::string();
            case HeaderValue::cqsop:
            case HeaderValue::ctosc:
                return claim ? std::to_string(claim->total) : std::string();
            case HeaderValue::cwwls:
                return claim ? std::to_string(claim->squares).append(kSquareBonusAndMultiplier)
                             : std::string();
            case HeaderValue::codxc:
                return claim ? claim->best_dx : std::string();
        }
        return {};
    };

    std::string text;
    for (const HeaderLine& line : kHeaderLines) {
        text.append(line.key).append(without_line_ends(value_of(line.value))).append(kLineEnd);
    }
    text.append(kBlankLine).append(kLineEnd);
    text.append(kRemarksLine).append(kLineEnd);
    if (claim) {
        text.append(kRebuiltRemarkStart)
            .append(std::to_string(claim->stations))
            .append(claim->stations == 1 ? kOneStationsLog : kStationsLogs)
            .append(kRebuiltRemarkEnd)
            .append(kLineEnd);
    }
    text.append(kRecordsLineStart)
        .append(std::to_string(records.size()))
        .append(kRecordsLineEnd)
        .append(kLineEnd);
    // A record line is some 60 bytes: one allocation for them all, as a rule.
    constexpr std::size_t kRecordBytes = 80;
    text.reserve(text.size() + records.size() * kRecordBytes);
    for (const std::size_t i : order) {
        if (claim) {
            append_record(text, claimed_record(records[i], *claim, i));
        } else {
            append_record(text, records[i]);
        }
        text.append(kLineEnd);
    }
    return text;
}

std::variant<std::size_t, std::error_code> write_rebuilt_log(StagedFiles& staged,
                                                             const std::filesystem::path& target,
                                                             const ScanResult& scan,
                                                             const RebuiltLogOptions& options) {
    return staged.stage(target, format_rebuilt_log(scan, options));
}
