#include "rebuild/writer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "logformat/serial_order.h"
#include "logformat/text.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";

enum class HeaderValue { none, tdate, pcall, pwwlo, pband };

struct HeaderLine {
    std::string_view key;
    HeaderValue value = HeaderValue::none;
};

// Lines 1 to 37 of the header, each a key and, for four of them, the value written after it.
constexpr std::array<HeaderLine, 37> kHeaderLines = {{
    {"[REG1TEST;1]"},
    {"TName="},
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
    {"CQSOs="},
    {"CQSOP="},
    {"CWWLs="},
    {"CWWLB="},
    {"CExcs="},
    {"CExcB="},
    {"CDXCs="},
    {"CDXCB="},
    {"CToSc="},
    {"CODXC="},
}};
constexpr std::string_view kBlankLine = " ";
constexpr std::string_view kRemarksLine = "[Remarks]";
constexpr std::string_view kRecordsLineStart = "[QSORecords;";
constexpr std::string_view kRecordsLineEnd = "]";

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

std::string format_rebuilt_log(const ScanResult& scan) {
    const std::vector<QsoRecord>& records = scan.records;

    const auto value_of = [&scan](HeaderValue value) -> std::string {
        switch (value) {
            case HeaderValue::tdate:
                return scan.header.tdate.value_or(std::string());
            case HeaderValue::pcall:
                return most_frequent(scan.logged_calls);
            case HeaderValue::pwwlo:
                return most_frequent(scan.logged_locators);
            case HeaderValue::pband:
                return scan.header.pband.value_or(std::string());
            case HeaderValue::none:
                break;
        }
        return {};
    };

    std::string text;
    for (const HeaderLine& line : kHeaderLines) {
        text.append(line.key).append(without_line_ends(value_of(line.value))).append(kLineEnd);
    }
    text.append(kBlankLine).append(kLineEnd);
    text.append(kRemarksLine).append(kLineEnd);
    text.append(kRecordsLineStart)
        .append(std::to_string(records.size()))
        .append(kRecordsLineEnd)
        .append(kLineEnd);
    // A record line is some 60 bytes: one allocation for them all, as a rule.
    constexpr std::size_t kRecordBytes = 80;
    text.reserve(text.size() + records.size() * kRecordBytes);
    for (const std::size_t i : sent_number_order(records)) {
        append_record(text, records[i]);
        text.append(kLineEnd);
    }
    return text;
}
