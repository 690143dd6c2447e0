#include "rebuild/writer.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>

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

// Numeric order of two all-digit texts, leading zeros ignored.
bool numerically_less(std::string_view a, std::string_view b) {
    a.remove_prefix(std::min(a.find_first_not_of('0'), a.size()));
    b.remove_prefix(std::min(b.find_first_not_of('0'), b.size()));
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

bool sent_number_less(std::string_view a, std::string_view b) {
    const bool a_number = is_all_digits(a);
    const bool b_number = is_all_digits(b);
    if (a_number && b_number) {
        return numerically_less(a, b);
    }
    if (a_number != b_number) {
        return a_number;
    }
    return a < b;
}

}  // namespace

std::string most_frequent(const std::vector<std::string>& values) {
    std::unordered_map<std::string_view, std::size_t> counts;
    std::size_t top = 0;
    for (const std::string& value : values) {
        top = std::max(top, ++counts[value]);
    }
    // The first value in the list that reaches the top count wins a tie.
    for (const std::string& value : values) {
        if (counts[value] == top) {
            return value;
        }
    }
    return {};
}

void sort_by_sent_number(std::vector<QsoRecord>& records) {
    std::stable_sort(records.begin(), records.end(), [](const QsoRecord& a, const QsoRecord& b) {
        return sent_number_less(a.field(qso_field::kSentNumber), b.field(qso_field::kSentNumber));
    });
}

std::string format_rebuilt_log(const ScanResult& scan) {
    std::vector<QsoRecord> records = scan.records;
    sort_by_sent_number(records);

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
    for (const QsoRecord& record : records) {
        text.append(join_record(record)).append(kLineEnd);
    }
    return text;
}

std::optional<std::string> write_rebuilt_log(const std::filesystem::path& target,
                                             const ScanResult& scan) {
    return write_file_atomically(target, format_rebuilt_log(scan));
}
