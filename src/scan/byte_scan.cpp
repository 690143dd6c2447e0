#include "scan/byte_scan.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__GNUC__) && defined(__x86_64__)
#define TAVRIN_AVX2_CLONES 1
#define TAVRIN_INLINE inline __attribute__((always_inline))
#else
#define TAVRIN_INLINE inline
#endif

namespace {

// Long blocks: the loop tests a whole block before it looks at one position, and only one block in
// thousands holds anything to look at.
constexpr std::size_t kBlock = 256;
// Short enough that a count of line ends within it fits in one byte.
constexpr std::size_t kCountBlock = 128;

// Counting in blocks keeps each count in one byte, which the compiler keeps in vector lanes.
TAVRIN_INLINE std::size_t count_line_ends_body(const unsigned char* bytes, std::size_t count) {
    std::size_t total = 0;
    std::size_t pos = 0;
    for (; pos + kCountBlock <= count; pos += kCountBlock) {
        unsigned char block = 0;
        for (std::size_t i = pos; i < pos + kCountBlock; ++i) {
            block = static_cast<unsigned char>(block + (bytes[i] == '\n') +
                                               ((bytes[i] == '\r') & (bytes[i + 1] != '\n')));
        }
        total += block;
    }
    for (; pos < count; ++pos) {
        total += static_cast<std::size_t>((bytes[pos] == '\n') +
                                          ((bytes[pos] == '\r') & (bytes[pos + 1] != '\n')));
    }
    return total;
}

TAVRIN_INLINE bool has_lone_cr_body(const unsigned char* bytes, std::size_t count) {
    std::size_t pos = 0;
    for (; pos + kBlock <= count; pos += kBlock) {
        unsigned char lone = 0;
        for (std::size_t i = pos; i < pos + kBlock; ++i) {
            lone |= static_cast<unsigned char>((bytes[i] == '\r') & (bytes[i + 1] != '\n'));
        }
        if (lone != 0) {
            return true;
        }
    }
    for (; pos < count; ++pos) {
        if (bytes[pos] == '\r' && bytes[pos + 1] != '\n') {
            return true;
        }
    }
    return false;
}

TAVRIN_INLINE unsigned char probe_mismatch(unsigned char byte, ByteProbe probe) {
    return static_cast<unsigned char>((byte & probe.mask) ^ probe.value);
}

// Zero exactly where an anchor holds at `pos`.
TAVRIN_INLINE unsigned char anchor_mismatch(const unsigned char* bytes, std::size_t pos,
                                            const FieldAnchors& a) {
    const unsigned char start =
        static_cast<unsigned char>((bytes[pos - 1] ^ ';') | probe_mismatch(bytes[pos], a.first) |
                                   probe_mismatch(bytes[pos + a.prefix_span], a.prefix_end));
    // ";" (0x3B) and "/" (0x2F) differ in bits 0x14 alone: with those masked off one compare
    // takes both, and lets "+" and "?" by too, which the closer look rules out.
    constexpr ByteProbe kFieldEnd{.value = 0x2B, .mask = 0xEB};
    const unsigned char end =
        static_cast<unsigned char>(probe_mismatch(bytes[pos], a.suffix_start) |
                                   probe_mismatch(bytes[pos + a.suffix_span], a.suffix_end) |
                                   probe_mismatch(bytes[pos + a.suffix_span + 1], kFieldEnd));
    return std::min(start, end);
}

TAVRIN_INLINE std::size_t next_anchor_body(const unsigned char* bytes, std::size_t from,
                                           std::size_t end, const FieldAnchors& anchors) {
    std::size_t pos = from;
    for (; pos + kBlock <= end; pos += kBlock) {
        unsigned char least = 0xFF;
        for (std::size_t i = pos; i < pos + kBlock; ++i) {
            least = std::min(least, anchor_mismatch(bytes, i, anchors));
        }
        if (least != 0) {
            continue;
        }
        unsigned char each[kBlock];
        for (std::size_t i = 0; i < kBlock; ++i) {
            each[i] = anchor_mismatch(bytes, pos + i, anchors);
        }
        return pos + static_cast<std::size_t>(
                         static_cast<const unsigned char*>(std::memchr(each, 0, kBlock)) - each);
    }
    for (; pos < end; ++pos) {
        if (anchor_mismatch(bytes, pos, anchors) == 0) {
            return pos;
        }
    }
    return std::string_view::npos;
}

std::size_t count_line_ends_plain(const unsigned char* bytes, std::size_t count) {
    return count_line_ends_body(bytes, count);
}

bool has_lone_cr_plain(const unsigned char* bytes, std::size_t count) {
    return has_lone_cr_body(bytes, count);
}

std::size_t next_anchor_plain(const unsigned char* bytes, std::size_t from, std::size_t end,
                              const FieldAnchors& anchors) {
    return next_anchor_body(bytes, from, end, anchors);
}

#ifdef TAVRIN_AVX2_CLONES
__attribute__((target("avx2"))) std::size_t count_line_ends_avx2(const unsigned char* bytes,
                                                                 std::size_t count) {
    return count_line_ends_body(bytes, count);
}

__attribute__((target("avx2"))) bool has_lone_cr_avx2(const unsigned char* bytes,
                                                      std::size_t count) {
    return has_lone_cr_body(bytes, count);
}

__attribute__((target("avx2"))) std::size_t next_anchor_avx2(const unsigned char* bytes,
                                                             std::size_t from, std::size_t end,
                                                             const FieldAnchors& anchors) {
    return next_anchor_body(bytes, from, end, anchors);
}

bool has_avx2() {
    static const bool avx2 = __builtin_cpu_supports("avx2") != 0;
    return avx2;
}
#endif

const unsigned char* bytes_of(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace

std::size_t count_line_ends(std::string_view text, std::size_t from, std::size_t to) {
    if (from >= to) {
        return 0;
    }
    // The body looks one byte past each byte it counts, so the last byte is counted here.
    const std::size_t body = to - from - 1;
    const char last = text[to - 1];
    const bool last_ends =
        last == '\n' || (last == '\r' && (to == text.size() || text[to] != '\n'));
#ifdef TAVRIN_AVX2_CLONES
    if (has_avx2()) {
        return count_line_ends_avx2(bytes_of(text) + from, body) + (last_ends ? 1 : 0);
    }
#endif
    return count_line_ends_plain(bytes_of(text) + from, body) + (last_ends ? 1 : 0);
}

bool has_lone_cr(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    // The body looks one byte past each byte it reads, so the last byte is looked at here.
    if (text.back() == '\r') {
        return true;
    }
#ifdef TAVRIN_AVX2_CLONES
    if (has_avx2()) {
        return has_lone_cr_avx2(bytes_of(text), text.size() - 1);
    }
#endif
    return has_lone_cr_plain(bytes_of(text), text.size() - 1);
}

std::size_t next_anchor(std::string_view text, std::size_t from, std::size_t end,
                        const FieldAnchors& anchors) {
#ifdef TAVRIN_AVX2_CLONES
    if (has_avx2()) {
        return next_anchor_avx2(bytes_of(text), from, end, anchors);
    }
#endif
    return next_anchor_plain(bytes_of(text), from, end, anchors);
}
