#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t kQsoFieldCount = 15;

// Positions of the fields of a REG1TEST QSO record.
namespace qso_field {
inline constexpr std::size_t kDate = 0;
inline constexpr std::size_t kTime = 1;
inline constexpr std::size_t kCall = 2;
inline constexpr std::size_t kMode = 3;
inline constexpr std::size_t kSentRst = 4;
inline constexpr std::size_t kSentNumber = 5;
inline constexpr std::size_t kReceivedRst = 6;
inline constexpr std::size_t kReceivedNumber = 7;
inline constexpr std::size_t kReceivedExchange = 8;
inline constexpr std::size_t kLocator = 9;
inline constexpr std::size_t kPoints = 10;
inline constexpr std::size_t kNewExchange = 11;
inline constexpr std::size_t kNewLocator = 12;
inline constexpr std::size_t kNewDxcc = 13;
inline constexpr std::size_t kDuplicate = 14;
}  // namespace qso_field

using QsoFields = std::array<std::string_view, kQsoFieldCount>;

// One QSO record: 15 text fields in REG1TEST order. The fields share one block of text, kept in
// the record itself when it is short, as nearly every record's is, so that a run holding a whole
// contest's worth of records neither allocates for each nor looks elsewhere to read one. A
// record's fields together keep at most 4 GiB, and a field beyond that is cut.
class QsoRecord {
public:
    QsoRecord() = default;  // 15 empty fields
    explicit QsoRecord(const QsoFields& fields);
    QsoRecord(const QsoRecord& other);
    QsoRecord(QsoRecord&& other) noexcept;
    QsoRecord& operator=(const QsoRecord& other);
    QsoRecord& operator=(QsoRecord&& other) noexcept;
    ~QsoRecord() = default;

    [[nodiscard]] std::string_view field(std::size_t index) const {
        const std::uint32_t start = index == 0 ? 0 : ends_[index - 1];
        return joined_fields().substr(start, ends_[index] - start);
    }

    // The fields one after another, without separators.
    [[nodiscard]] std::string_view joined_fields() const {
        return {heap_ ? heap_.get() : inline_.data(), ends_.back()};
    }

    friend bool operator==(const QsoRecord& a, const QsoRecord& b) {
        return a.ends_ == b.ends_ && a.joined_fields() == b.joined_fields();
    }

private:
    static constexpr std::size_t kInlineBytes = 56;  // the record is then 128 bytes

    std::unique_ptr<char[]> heap_;                      // the text, when longer than kInlineBytes
    std::array<std::uint32_t, kQsoFieldCount> ends_{};  // where each field ends in the text
    std::array<char, kInlineBytes> inline_{};           // the text, when it fits
};

// Splits a record line (without its line end) at ";" into as many fields as it holds. A field that
// starts with a double quote runs to the next lone quote ("" stands for one); text after the
// closing quote joins the field; an unclosed quoted field ends with the line end, kept as one LF.
// With `max_fields` given, stops after that many and drops the rest of the line: a line of a
// million separators then costs no more than its first fields.
[[nodiscard]] std::vector<std::string> split_record(
    std::string_view line, std::size_t max_fields = std::numeric_limits<std::size_t>::max());

// Joins the fields with ";", quoting a field that holds ";", a double quote, CR or LF. The line end
// is the caller's to write.
[[nodiscard]] std::string join_record(const QsoRecord& record);

// join_record appended to `line`.
void append_record(std::string& line, const QsoRecord& record);
