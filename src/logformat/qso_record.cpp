#include "logformat/qso_record.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#if defined(__SSE2__) && !defined(TAVRIN_NO_SIMD)
#include <emmintrin.h>
#endif

namespace {

constexpr char kSeparator = ';';
constexpr char kQuote = '"';

// A record whose fields together take at most this many bytes, and a piece copied at once.
constexpr std::size_t kShortRecordBytes = 96;
constexpr std::size_t kPieceBytes = 16;

// Whether a field holds a separator, a double quote, CR or LF, and must be quoted.
bool needs_quotes(std::string_view field) {
    bool found = false;
    for (const char c : field) {
        found |= (c == kSeparator) | (c == kQuote) | (c == '\r') | (c == '\n');
    }
    return found;
}

// needs_quotes of the first `size` bytes of `padded`, which holds zero bytes after them up to a
// whole number of pieces: sixteen bytes compared at once.
bool needs_quotes_padded(const char* padded, std::size_t size) {
#if defined(__SSE2__) && !defined(TAVRIN_NO_SIMD)
    const __m128i separator = _mm_set1_epi8(kSeparator);
    const __m128i quote = _mm_set1_epi8(kQuote);
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    __m128i found = _mm_setzero_si128();
    for (std::size_t at = 0; at < size; at += kPieceBytes) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(padded + at));
        found = _mm_or_si128(
            found, _mm_or_si128(
                       _mm_or_si128(_mm_cmpeq_epi8(bytes, separator), _mm_cmpeq_epi8(bytes, quote)),
                       _mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf))));
    }
    return _mm_movemask_epi8(found) != 0;
#else
    return needs_quotes(std::string_view(padded, size));
#endif
}

}  // namespace

QsoRecord::QsoRecord(const QsoFields& fields) {
    std::size_t total = 0;
    for (const std::string_view field : fields) {
        total += field.size();
    }
    total = std::min<std::size_t>(total, std::numeric_limits<std::uint32_t>::max());
    char* text = inline_.data();
    if (total > kInlineBytes) {
        heap_ = std::make_unique_for_overwrite<char[]>(total);
        text = heap_.get();
    }
    std::size_t at = 0;
    for (std::size_t i = 0; i < kQsoFieldCount; ++i) {
        at += fields[i].copy(text + at, total - at);
        ends_[i] = static_cast<std::uint32_t>(at);
    }
}

QsoRecord::QsoRecord(const QsoRecord& other) : ends_(other.ends_), inline_(other.inline_) {
    if (other.heap_) {
        heap_ = std::make_unique_for_overwrite<char[]>(ends_.back());
        std::copy_n(other.heap_.get(), ends_.back(), heap_.get());
    }
}

QsoRecord::QsoRecord(QsoRecord&& other) noexcept
    : heap_(std::move(other.heap_)), ends_(other.ends_), inline_(other.inline_) {
    other.ends_ = {};
}

QsoRecord& QsoRecord::operator=(const QsoRecord& other) {
    if (this != &other) {
        *this = QsoRecord(other);
    }
    return *this;
}

QsoRecord& QsoRecord::operator=(QsoRecord&& other) noexcept {
    heap_ = std::move(other.heap_);
    ends_ = std::exchange(other.ends_, {});
    inline_ = other.inline_;
    return *this;
}

std::vector<std::string> split_record(std::string_view line, std::size_t max_fields) {
    std::vector<std::string> fields;
    fields.reserve(std::min(max_fields, kQsoFieldCount));
    std::size_t pos = 0;
    while (true) {
        std::string field;
        if (pos < line.size() && line[pos] == kQuote) {
            ++pos;
            bool closed = false;
            while (pos < line.size()) {
                const char c = line[pos++];
                if (c != kQuote) {
                    field += c;
                } else if (pos < line.size() && line[pos] == kQuote) {
                    field += kQuote;
                    ++pos;
                } else {
                    closed = true;
                    break;
                }
            }
            if (!closed) {
                // The line end belongs to an unclosed quoted field.
                field += '\n';
                fields.push_back(std::move(field));
                return fields;
            }
        }
        const std::size_t end = line.find(kSeparator, pos);
        field.append(line.substr(pos, end == std::string_view::npos ? end : end - pos));
        fields.push_back(std::move(field));
        if (end == std::string_view::npos || fields.size() >= max_fields) {
            return fields;
        }
        pos = end + 1;
    }
}

void append_record(std::string& line, const QsoRecord& record) {
    // Nearly every record needs no quote and is short: its fields are copied from a copy of their
    // text in pieces of one fixed size, which take a move or two each where a copy of each field's
    // own size would call the library, and the separators put between them.
    if (const std::string_view joined = record.joined_fields();
        joined.size() <= kShortRecordBytes) {
        std::array<char, kShortRecordBytes + kPieceBytes> text{};
        std::copy(joined.begin(), joined.end(), text.begin());
        if (!needs_quotes_padded(text.data(), joined.size())) {
            const std::size_t at = line.size();
            line.resize(at + joined.size() + kQsoFieldCount - 1 + kPieceBytes);
            char* out = line.data() + at;
            std::size_t from = 0;
            for (std::size_t i = 0; i < kQsoFieldCount; ++i) {
                if (i > 0) {
                    *out++ = kSeparator;
                }
                const std::size_t size = record.field(i).size();
                if (size <= kPieceBytes) {
                    std::memcpy(out, text.data() + from, kPieceBytes);
                } else {
                    std::memcpy(out, text.data() + from, size);
                }
                out += size;
                from += size;
            }
            line.resize(static_cast<std::size_t>(out - line.data()));
            return;
        }
    }
    for (std::size_t i = 0; i < kQsoFieldCount; ++i) {
        if (i > 0) {
            line += kSeparator;
        }
        const std::string_view field = record.field(i);
        if (!needs_quotes(field)) {
            line += field;
            continue;
        }
        line += kQuote;
        for (const char c : field) {
            if (c == kQuote) {
                line += kQuote;
            }
            line += c;
        }
        line += kQuote;
    }
}

std::string join_record(const QsoRecord& record) {
    std::string line;
    append_record(line, record);
    return line;
}
