#include "scan/filed_lines.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <string>

#include "files/parallel_for.h"
#include "logformat/qso_record.h"
#include "logformat/text.h"
#include "scan/call_fields.h"
#include "scan/call_index.h"
#include "scan/log_text.h"
#include "scan/log_walk.h"

namespace {

// Enough for the header of any log seen so far: its "PCall=" line comes long before the records.
constexpr std::size_t kLogStartBytes = 4096;

// Two letters and two digits, then perhaps two letters, then perhaps two digits.
bool locator_shaped(std::string_view text) {
    if (text.size() != 4 && text.size() != 6 && text.size() != 8) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool letters_here = (i / 2) % 2 == 0;
        if (letters_here ? !is_ascii_letter(text[i]) : !is_ascii_digit(text[i])) {
            return false;
        }
    }
    return true;
}

// False for most fields that filed_when_named rejects, at the cost of a few comparisons: too
// short, or no letter among the first two characters.
bool may_be_filed(std::string_view field) {
    return field.size() >= 3 && (is_ascii_letter(field[0]) || is_ascii_letter(field[1]));
}

}  // namespace

// Dates, times, reports, serials, points, flags and locators never have a call's shape, and cost
// no look-up.
bool filed_when_named(std::string_view field) {
    if (field.size() >= 2 && field[field.size() - 2] == '/' && ascii_upper(field.back()) == 'P') {
        field.remove_suffix(2);
    }
    if (!may_be_filed(field)) {
        return false;
    }
    bool digit = false;
    for (const char c : field) {
        if (is_ascii_digit(c)) {
            digit = true;
        } else if (!is_ascii_letter(c) && c != '/') {
            return false;
        }
    }
    return digit && !locator_shaped(field);
}

namespace {

// The station a log names before its first record line ("" when its first bytes do not hold
// both): a guess at its station before the whole file is read.
std::string station_named_first(std::string_view log_start) {
    // Only whole lines: a "PCall=" line cut short would name another call.
    log_start = log_start.substr(0, log_start.rfind('\n') + 1);
    EveryRecordLine finder(log_start);
    SourceHeader header;
    std::string line;
    std::optional<std::string> pcall;
    bool record_met = false;
    (void)walk_log<RecordCase::as_written>(log_start, finder, header, line,
                                           [&](std::string_view, const RecordContext& context) {
                                               if (!record_met) {
                                                   record_met = true;
                                                   pcall = context.header.pcall;
                                               }
                                           });
    return record_met ? describe_file(pcall, {}, true).station : std::string();
}

#if defined(__SSE2__) && !defined(TAVRIN_NO_SIMD)
// Bit i set where line[i] is a letter, for a line of 16 to 64 bytes.
std::uint64_t letter_bits(std::string_view line) {
    const __m128i before_a = _mm_set1_epi8('a' - 1);
    const __m128i after_z = _mm_set1_epi8('z' + 1);
    const __m128i lower = _mm_set1_epi8(0x20);
    return byte_bits(line, [&](__m128i bytes) {
        const __m128i folded = _mm_or_si128(bytes, lower);
        return _mm_and_si128(_mm_cmpgt_epi8(folded, before_a), _mm_cmplt_epi8(folded, after_z));
    });
}
#endif

// Calls on_field(field) for each field of a record line with a ";" on both sides, other than
// the worked-call field, that may_be_filed. A record line's fields are picked from two bit masks,
// without a look at most of them: the fields with a letter first or second are few.
template <typename OnField>
void for_each_field_looked_up(std::string_view line, OnField&& on_field) {
#if defined(__SSE2__) && !defined(TAVRIN_NO_SIMD)
    if (line.size() >= kVectorBytes && line.size() <= 64) {
        const std::uint64_t separators = separator_bits(line);
        const std::uint64_t letters = letter_bits(line);
        std::uint64_t starts = (separators << 1) & (letters | letters >> 1);
        // The worked-call field starts after the second separator.
        if (const std::uint64_t rest = separators & (separators - 1); rest != 0) {
            const auto worked_start = static_cast<unsigned>(std::countr_zero(rest)) + 1;
            if (worked_start < 64) {
                starts &= ~(std::uint64_t{1} << worked_start);
            }
        }
        for (; starts != 0; starts &= starts - 1) {
            const auto start = static_cast<unsigned>(std::countr_zero(starts));
            const std::uint64_t after = separators >> start;
            if (after == 0) {
                continue;  // the last field: no ";" after it
            }
            const std::string_view field =
                line.substr(start, static_cast<std::size_t>(std::countr_zero(after)));
            if (field.size() >= 3) {
                on_field(field);
            }
        }
        return;
    }
#endif
    for_each_inner_field(line, [&](std::string_view field, std::size_t index) {
        if (index != qso_field::kCall && may_be_filed(field)) {
            on_field(field);
        }
    });
}

}  // namespace

void guess_stations(const FolderListing& listing, FiledContest& contest) {
    const unsigned workers = reading_workers();
    std::vector<std::string> buffers(workers);
    std::vector<std::string> named(listing.entries.size());
    parallel_for(listing.entries.size(), workers, [&](unsigned worker, std::size_t entry) {
        const ListedEntry& listed = listing.entries[entry];
        if (listed.regular && !listed.status_error &&
            !read_file_head(listed.path, buffers[worker], kLogStartBytes)) {
            named[entry] = station_named_first(buffers[worker]);
        }
    });
    for (std::string& station : named) {
        if (!station.empty()) {
            contest.expected_stations.push_back(std::move(station));
        }
    }
    std::sort(contest.expected_stations.begin(), contest.expected_stations.end());
    contest.expected_stations.erase(
        std::unique(contest.expected_stations.begin(), contest.expected_stations.end()),
        contest.expected_stations.end());
}

std::uint32_t CallFiler::number_of(std::string_view call) {
    std::uint32_t& number = numbers_[call];
    if (number == 0) {
        calls_.push_back({.call = std::string(call),
                          .station = std::binary_search(stations_.begin(), stations_.end(), call),
                          .worked = false,
                          .named_before_worked = false,
                          .named = false});
        number = static_cast<std::uint32_t>(calls_.size());
    }
    return number - 1;
}

std::uint32_t CallFiler::worked_call(std::string_view call) {
    const std::uint32_t number = number_of(call);
    calls_[number].worked = true;
    return calls_[number].station ? kNoCall : number;
}

void CallFiler::file(std::string_view line, std::uint32_t worked, RecordOrigin origin,
                     const SourceHeader& header, std::string_view band) {
    named_.clear();
    for_each_field_looked_up(line, [&](std::string_view field) {
        if (!filed_when_named(field)) {
            return;
        }
        upper_.assign(field);
        ascii_upper_in_place(upper_);
        const std::uint32_t number = number_of(plain_call(upper_));
        Filed& filed = calls_[number];
        filed.named = true;
        if (!filed.worked) {
            filed.named_before_worked = true;
        } else if (!filed.station && number != worked &&
                   std::find(named_.begin(), named_.end(), number) == named_.end()) {
            named_.push_back(number);
        }
    });
    if (worked == kNoCall && named_.empty()) {
        return;
    }
    upper_.assign(line);
    ascii_upper_in_place(upper_);
    const FoundLine* const kept = finds_.keep(upper_, origin, header, band);
    if (worked != kNoCall) {
        filings_.push_back({.line = kept, .call = worked, .by_worked = true});
    }
    for (const std::uint32_t number : named_) {
        filings_.push_back({.line = kept, .call = number, .by_worked = false});
    }
}

std::vector<std::string> calls_named_elsewhere(const FiledContest& contest) {
    std::vector<std::string> named;
    for (const CallFiler& filer : contest.filers) {
        for (const CallFiler::Filed& filed : filer.calls_) {
            if (filed.named) {
                named.push_back(filed.call);
            }
        }
    }
    std::sort(named.begin(), named.end());
    named.erase(std::unique(named.begin(), named.end()), named.end());
    return named;
}

FolderScan scan_filed_lines(FiledContest contest, std::span<const MissingCall> calls,
                            std::vector<std::size_t>& untold) {
    FolderScan scan;
    scan.calls_ = calls.size();
    scan.stations_with_logs = stations_of(contest.files);
    // A call guessed to hand in a log that handed in none: its lines, which were not kept, are
    // near misses of the calls one edit from it.
    std::vector<std::string_view> wrong_guesses;
    for (const std::string& guess : contest.expected_stations) {
        if (!std::binary_search(scan.stations_with_logs.begin(), scan.stations_with_logs.end(),
                                guess)) {
            wrong_guesses.push_back(guess);
        }
    }
    std::vector<bool> told(calls.size(), true);
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const std::string& base = calls[i].base;
        // A station with a log of one band may be sought for another, but its lines were not kept.
        if (base.ends_with("/P") || !filed_when_named(base) ||
            std::binary_search(contest.expected_stations.begin(), contest.expected_stations.end(),
                               base) ||
            std::any_of(wrong_guesses.begin(), wrong_guesses.end(),
                        [&base](std::string_view guess) { return one_edit_apart(guess, base); })) {
            told[i] = false;
        }
        for (const CallFiler& filer : contest.filers) {
            const std::uint32_t* const number = filer.numbers_.find(base);
            if (number != nullptr && filer.calls_[*number - 1].named_before_worked) {
                told[i] = false;
            }
        }
        if (!told[i]) {
            untold.push_back(i);
        }
    }
    const CallIndex index(calls, scan.stations_with_logs);
    constexpr std::uint32_t kNotSought = CallFiler::kNoCall;
    scan.finds_.resize(contest.filers.size());
    // Each worker's filings are its own: they are sorted out side by side.
    parallel_for(contest.filers.size(), reading_workers(), [&](unsigned, std::size_t w) {
        CallFiler& filer = contest.filers[w];
        // For each call the worker filed under: the call sought it is, and those it is near.
        std::vector<std::uint32_t> sought(filer.calls_.size(), kNotSought);
        for (std::uint32_t i = 0; i < calls.size(); ++i) {
            const std::uint32_t* const number = filer.numbers_.find(calls[i].base);
            if (told[i] && number != nullptr) {
                sought[*number - 1] = i;
            }
        }
        std::vector<std::vector<std::uint32_t>> near(filer.calls_.size());
        for (std::size_t number = 0; number < filer.calls_.size(); ++number) {
            const CallFiler::Filed& filed = filer.calls_[number];
            if (filed.worked && !filed.station && index.may_be_near(filed.call)) {
                near[number] = index.near_to(filed.call);
                std::erase_if(near[number], [&told](std::uint32_t i) { return !told[i]; });
            }
        }
        WorkerFinds& finds = scan.finds_[w];
        finds = std::move(filer.finds_);
        finds.by_call.resize(calls.size());
        for (const CallFiler::Filing& filing : filer.filings_) {
            if (const std::uint32_t i = sought[filing.call]; i != kNotSought) {
                std::vector<const FoundLine*>& records = finds.by_call[i].records;
                if (records.empty() || records.back() != filing.line) {
                    records.push_back(filing.line);
                }
            }
            if (filing.by_worked) {
                for (const std::uint32_t i : near[filing.call]) {
                    finds.by_call[i].near_misses.push_back(filing.line);
                }
            }
        }
    });
    scan.header_ = last_header_values(contest.headers, contest.files);
    scan.files = std::move(contest.files);
    scan.unreadable = std::move(contest.unreadable);
    scan.folding_ = std::move(contest.folding);
    scan.duplicates = std::move(scan.folding_.duplicates);
    return scan;
}
