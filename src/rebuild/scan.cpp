#include "rebuild/scan.h"

#include <string_view>
#include <system_error>

#include "logformat/text.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTdateKey = "TDATE=";
constexpr std::string_view kPcallKey = "PCALL=";
constexpr std::string_view kPbandKey = "PBAND=";
constexpr std::string_view kPwwloKey = "PWWLO=";

// Field `index` of a split line; a short line's missing fields read as empty.
std::string field_or_empty(const std::vector<std::string>& fields, std::size_t index) {
    return index < fields.size() ? fields[index] : std::string();
}

// The last `count` characters of `text`, or all of it when shorter.
std::string last_chars(const std::string& text, std::size_t count) {
    return text.size() > count ? text.substr(text.size() - count) : text;
}

// A serial number longer than three digits loses leading zeros only, down to three: "0012" gives
// "012", while "1234" and "12" stay as they are.
std::string trim_serial(std::string serial) {
    constexpr std::size_t kSerialDigits = 3;
    std::size_t zeros = 0;
    while (serial.size() - zeros > kSerialDigits && serial[zeros] == '0') {
        ++zeros;
    }
    serial.erase(0, zeros);
    return serial;
}

struct ListedEntry {
    fs::path path;
    fs::file_status status;
    std::error_code status_error;
};

// Everything directly inside `folder` that is not a folder, in listing order.
std::vector<ListedEntry> list_folder(const fs::path& folder, std::vector<FileProblem>& problems) {
    std::vector<ListedEntry> entries;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        ListedEntry entry{.path = it->path(), .status = {}, .status_error = {}};
        entry.status = it->status(entry.status_error);
        if (fs::is_directory(entry.status)) {
            continue;
        }
        entries.push_back(std::move(entry));
    }
    if (error) {
        problems.push_back({.path = folder, .reason = error.message()});
    }
    return entries;
}

// Why an entry is not read, or nothing when it is a regular file. FIFOs and devices are never
// opened: reading one could wait forever.
std::optional<std::string> unreadable_reason(const ListedEntry& entry) {
    if (entry.status_error) {
        return entry.status_error.message();
    }
    if (!fs::is_regular_file(entry.status)) {
        return std::string(kNotRegularFile);
    }
    return std::nullopt;
}

class LogScanner {
public:
    LogScanner(const MissingCall& call, ScanResult& result) : call_(call), result_(result) {}

    void start_file() {
        result_.header.pcall.reset();
        result_.header.pwwlo.reset();
        file_band_.reset();
    }

    void scan_line(std::string_view upper_line) {
        remember_header_value(upper_line);
        if (!matches_missing_call(upper_line, call_) || !result_.header.pcall) {
            return;
        }
        const std::vector<std::string> fields = split_record(upper_line, kQsoFieldCount);
        result_.records.push_back(mirror_qso(fields, result_.header));
        result_.logged_calls.push_back(field_or_empty(fields, qso_field::kCall));
        result_.logged_locators.push_back(field_or_empty(fields, qso_field::kLocator));
        result_.record_bands.push_back(file_band_.value_or(std::string()));
    }

private:
    void remember_header_value(std::string_view line) {
        const auto store = [&line](std::string_view key, std::optional<std::string>& slot) {
            if (!line.starts_with(key)) {
                return false;
            }
            slot = std::string(line.substr(key.size()));
            return true;
        };
        SourceHeader& header = result_.header;
        if (store(kTdateKey, header.tdate) || store(kPcallKey, header.pcall) ||
            store(kPwwloKey, header.pwwlo)) {
            return;
        }
        if (store(kPbandKey, header.pband)) {
            file_band_ = header.pband;
        }
    }

    const MissingCall& call_;
    ScanResult& result_;
    std::optional<std::string> file_band_;
};

}  // namespace

QsoRecord mirror_qso(const std::vector<std::string>& fields, const SourceHeader& header) {
    const auto field = [&fields](std::size_t index) { return field_or_empty(fields, index); };
    constexpr std::size_t kDateChars = 6;
    namespace f = qso_field;
    QsoRecord mirrored;
    auto& out = mirrored.fields;
    out[f::kDate] = last_chars(field(f::kDate), kDateChars);
    out[f::kTime] = field(f::kTime);
    out[f::kCall] = header.pcall.value_or(std::string());
    out[f::kMode] = field(f::kMode);
    out[f::kSentRst] = field(f::kReceivedRst);
    out[f::kSentNumber] = trim_serial(field(f::kReceivedNumber));
    out[f::kReceivedRst] = field(f::kSentRst);
    out[f::kReceivedNumber] = trim_serial(field(f::kSentNumber));
    out[f::kReceivedExchange] = field(f::kReceivedExchange);
    out[f::kLocator] = header.pwwlo.value_or(std::string());
    out[f::kPoints] = field(f::kPoints);
    out[f::kNewExchange] = field(f::kNewExchange);
    out[f::kNewLocator] = field(f::kNewLocator);
    out[f::kNewDxcc] = field(f::kNewDxcc);
    return mirrored;
}

ScanResult scan_logs(const fs::path& folder, const MissingCall& call,
                     const ProgressSink& progress) {
    ScanResult result;
    if (call.base.empty()) {
        return result;
    }
    const std::vector<ListedEntry> entries = list_folder(folder, result.unreadable);
    LogScanner scanner(call, result);
    std::string text;
    double percent = 0.0;
    for (const ListedEntry& entry : entries) {
        auto reason = unreadable_reason(entry);
        if (!reason) {
            reason = read_whole_file(entry.path, text);
        }
        if (reason) {
            result.unreadable.push_back({.path = entry.path, .reason = std::move(*reason)});
        } else {
            ascii_upper_in_place(text);
            scanner.start_file();
            for_each_line(text, [&scanner](std::string_view line) { scanner.scan_line(line); });
        }
        percent += 100.0 / static_cast<double>(entries.size());
        if (progress) {
            progress(percent);
        }
    }
    return result;
}
