#include "rebuild/scan.h"

#include <algorithm>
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
    bool regular = false;
    std::error_code status_error;
};

// Everything directly inside `folder` that is not a folder, in listing order.
std::vector<ListedEntry> list_folder(const fs::path& folder, std::vector<FileProblem>& problems) {
    std::vector<ListedEntry> entries;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        // The listing knows the type of everything but links, so only links cost a look-up.
        ListedEntry entry{.path = it->path(), .regular = false, .status_error = {}};
        if (it->is_directory(entry.status_error)) {
            continue;
        }
        if (!entry.status_error) {
            entry.regular = it->is_regular_file(entry.status_error);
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
    if (!entry.regular) {
        return std::string(kNotRegularFile);
    }
    return std::nullopt;
}

bool is_line_end(char c) {
    return c == '\r' || c == '\n';
}

std::size_t line_start_before(std::string_view text, std::size_t pos) {
    while (pos > 0 && !is_line_end(text[pos - 1])) {
        --pos;
    }
    return pos;
}

std::size_t line_end_from(std::string_view text, std::size_t pos) {
    while (pos < text.size() && !is_line_end(text[pos])) {
        ++pos;
    }
    return pos;
}

// The start of the next line, at or after the line start `from`, whose sixth byte is "=": only
// such a line can hold one of the header keys. "=" is rare in a log, so this skips most of it.
std::size_t next_keyed_line(std::string_view text, std::size_t from) {
    constexpr std::size_t kKeyLetters = 5;
    for (auto equals = text.find('=', from + kKeyLetters); equals != std::string_view::npos;
         equals = text.find('=', equals + 1)) {
        const std::size_t start = equals - kKeyLetters;
        if ((start == 0 || is_line_end(text[start - 1])) && line_end_from(text, start) > equals) {
            return start;
        }
    }
    return std::string_view::npos;
}

// Finds the missing call in raw log text, a-z and A-Z alike, where it stands as a field: ";" before
// it, ";" or "/P;" after it. Most of the text is ruled out by comparing the call's first and last
// bytes over fixed blocks, a loop the compiler turns into vector instructions; the few candidates
// left are then compared byte by byte.
class CallFinder {
public:
    explicit CallFinder(std::string_view base) : base_(base) {
        // A call that holds a line end can never lie within one line.
        if (base_.empty() || base_.find_first_of("\r\n") != std::string::npos) {
            base_.clear();
            return;
        }
        first_ = anchor_for(base_.front());
        last_ = anchor_for(base_.back());
    }

    // The position of the next such call at or after `from`, or npos.
    [[nodiscard]] std::size_t next_field(std::string_view text, std::size_t from) const {
        for (auto pos = next_candidate(text, from); pos != std::string_view::npos;
             pos = next_candidate(text, pos + 1)) {
            if (pos > 0 && text[pos - 1] == ';' && ends_field(text.substr(pos + base_.size()))) {
                return pos;
            }
        }
        return std::string_view::npos;
    }

private:
    // A letter compares with its bit 0x20 masked off, so that its two cases alike give the
    // upper-case letter; every other byte compares whole.
    struct Anchor {
        unsigned char value;
        unsigned char mask;
    };
    static Anchor anchor_for(char c) {
        const bool letter = c >= 'A' && c <= 'Z';
        return {static_cast<unsigned char>(c), static_cast<unsigned char>(letter ? 0xDF : 0xFF)};
    }

    static bool ends_field(std::string_view rest) {
        return rest.starts_with(';') || (rest.size() >= 3 && rest[0] == '/' &&
                                         ascii_upper(rest[1]) == 'P' && rest[2] == ';');
    }

    // Zero when the call's first and last bytes stand where a call starting at `pos` puts them.
    [[nodiscard]] unsigned char anchor_mismatch(const unsigned char* bytes, std::size_t pos) const {
        return static_cast<unsigned char>(
            ((bytes[pos] & first_.mask) ^ first_.value) |
            ((bytes[pos + base_.size() - 1] & last_.mask) ^ last_.value));
    }

    [[nodiscard]] bool equals_at(std::string_view text, std::size_t pos) const {
        for (std::size_t i = 0; i < base_.size(); ++i) {
            if (ascii_upper(text[pos + i]) != base_[i]) {
                return false;
            }
        }
        return true;
    }

    [[nodiscard]] std::size_t next_candidate(std::string_view text, std::size_t from) const {
        if (base_.empty() || text.size() < base_.size()) {
            return std::string_view::npos;
        }
        const std::size_t end = text.size() - base_.size() + 1;  // one past the last start
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
        constexpr std::size_t kBlock = 64;
        std::size_t pos = from;
        for (; pos + kBlock <= end; pos += kBlock) {
            unsigned char least = 0xFF;
            for (std::size_t i = 0; i < kBlock; ++i) {
                least = std::min(least, anchor_mismatch(bytes, pos + i));
            }
            if (least != 0) {
                continue;
            }
            for (std::size_t i = pos; i < pos + kBlock; ++i) {
                if (anchor_mismatch(bytes, i) == 0 && equals_at(text, i)) {
                    return i;
                }
            }
        }
        for (; pos < end; ++pos) {
            if (anchor_mismatch(bytes, pos) == 0 && equals_at(text, pos)) {
                return pos;
            }
        }
        return std::string_view::npos;
    }

    std::string base_;  // empty when nothing can match
    Anchor first_{};
    Anchor last_{};
};

// Reads the files of one scan. Only two kinds of line matter: header lines that may hold one of
// the four keys, and record lines that name the missing call. Both are found without walking the
// text line by line, and taken in the order they stand in the file.
class LogScanner {
public:
    LogScanner(const MissingCall& call, ScanResult& result) : finder_(call.base), result_(result) {}

    void scan_file(std::string_view text) {
        result_.header.pcall.reset();
        result_.header.pwwlo.reset();
        file_band_.reset();
        std::size_t keyed = next_keyed_line(text, 0);
        std::size_t named = next_named_line(text, 0);
        while (keyed != std::string_view::npos || named != std::string_view::npos) {
            if (keyed < named) {
                const std::size_t end = line_end_from(text, keyed);
                remember_header_value(upper_cased(text.substr(keyed, end - keyed)));
                keyed = next_keyed_line(text, end);
            } else {
                const std::size_t end = line_end_from(text, named);
                take_record(upper_cased(text.substr(named, end - named)));
                named = next_named_line(text, end);
            }
        }
    }

private:
    // The start of the next record line that names the call, at or after `from`.
    std::size_t next_named_line(std::string_view text, std::size_t from) const {
        for (auto hit = finder_.next_field(text, from); hit != std::string_view::npos;
             hit = finder_.next_field(text, from)) {
            const std::size_t start = line_start_before(text, hit);
            if (is_record_line(text.substr(start))) {
                return start;
            }
            from = line_end_from(text, hit);
        }
        return std::string_view::npos;
    }

    std::string_view upper_cased(std::string_view line) {
        line_.assign(line);
        ascii_upper_in_place(line_);
        return line_;
    }

    void take_record(std::string_view upper_line) {
        if (!result_.header.pcall) {
            return;
        }
        const std::vector<std::string> fields = split_record(upper_line, kQsoFieldCount);
        result_.records.push_back(mirror_qso(fields, result_.header));
        result_.logged_calls.push_back(field_or_empty(fields, qso_field::kCall));
        result_.logged_locators.push_back(field_or_empty(fields, qso_field::kLocator));
        result_.record_bands.push_back(file_band_.value_or(std::string()));
    }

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

    CallFinder finder_;
    ScanResult& result_;
    std::optional<std::string> file_band_;
    std::string line_;  // the line being read, upper-cased; reused so that no line allocates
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
            scanner.scan_file(text);
        }
        percent += 100.0 / static_cast<double>(entries.size());
        if (progress) {
            progress(percent);
        }
    }
    return result;
}
