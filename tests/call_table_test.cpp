#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "scan/call_table.h"

namespace {

// Every key hashes alike: each look-up walks the keys filed before it and tells them apart by
// their bytes alone.
struct OneHash {
    std::uint64_t operator()(std::string_view /*key*/) const { return 7; }
};

// Keys a slot holds itself (up to eight bytes) and keys kept in the table's text, with pairs that
// differ only in their middle, their last byte, or their length.
const std::vector<std::string> kAwkwardKeys = {
    "",
    "A",
    "AB",
    "ABA",
    "ABB",
    "DL1A",
    "DL1B",
    "DL1ABC",
    "DL1ABD",
    "DL1XBC",
    "DL1ABC/P",
    "DL1ABC/M",
    "ABCDEFGH",
    "ABCDEFGHI",
    "ABCDEFGHJ",
    "XBCDEFGHI",
    "ABCD1WXYZ",
    "ABCD2WXYZ",
    std::string("A\0B", 3),
    std::string("A\0C", 3),
    "\xe9T\xe9",
    "144 MHz",
    "1,3 GHz",
    "A VERY LONG TEXT THAT NO CALL IS, ONE",
    "A VERY LONG TEXT THAT NO CALL IS, TWO",
    "A VERY LONG TEXT THAT NO CALM IS, ONE",
};

template <typename Table>
void expect_awkward_keys_apart() {
    Table table;
    for (std::size_t i = 0; i < kAwkwardKeys.size(); ++i) {
        table[kAwkwardKeys[i]] = static_cast<int>(i) + 1;
    }
    for (std::size_t i = 0; i < kAwkwardKeys.size(); ++i) {
        SCOPED_TRACE(kAwkwardKeys[i]);
        const int* const found = table.find(kAwkwardKeys[i]);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(*found, static_cast<int>(i) + 1);
        EXPECT_EQ(&table[kAwkwardKeys[i]], found);  // filed once, not again
    }
    for (const std::string_view unknown : {"B", "DL1AB", "DL1ABC/", "ABCDEFG", "ABCD3WXYZ"}) {
        SCOPED_TRACE(unknown);
        EXPECT_EQ(table.find(unknown), nullptr);
    }
}

}  // namespace

TEST(CallTable, TellsApartKeysThatShareMostOfTheirBytes) {
    expect_awkward_keys_apart<CallTable<int>>();
}

TEST(CallTable, TellsApartKeysWhoseHashesCollide) {
    expect_awkward_keys_apart<CallTable<int, OneHash>>();
}

// A contest's worth of calls and longer texts, filed and looked up as they come, many of them
// again: the table holds what std::unordered_map holds after each step, through every growth.
TEST(CallTable, HoldsWhatTheStandardMapHoldsAsItGrows) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> length(0, 20);
    std::uniform_int_distribution<int> letter('A', 'F');  // few letters: many keys met again
    CallTable<std::uint32_t> table;
    std::unordered_map<std::string, std::uint32_t> plain;
    for (std::uint32_t step = 1; step <= 40'000; ++step) {
        std::string key(static_cast<std::size_t>(length(random) % 9 == 0 ? length(random) : 5),
                        ' ');
        for (char& c : key) {
            c = static_cast<char>(letter(random));
        }
        const std::uint32_t* const found = table.find(key);
        const auto plain_found = plain.find(key);
        ASSERT_EQ(found != nullptr, plain_found != plain.end()) << key;
        if (found != nullptr) {
            ASSERT_EQ(*found, plain_found->second) << key;
        }
        table[key] += step;
        plain[key] += step;
    }
    std::size_t filed = 0;
    table.for_each([&](std::string_view key, std::uint32_t value) {
        ++filed;
        EXPECT_EQ(value, plain.at(std::string(key))) << key;
    });
    EXPECT_EQ(filed, plain.size());
}
