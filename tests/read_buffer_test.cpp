#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "files/file_io.h"
#include "temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;

// The shortest of three readings of every file in `files` into `buffer`.
Clock::duration fastest_read(const std::vector<std::filesystem::path>& files, std::string& buffer) {
    Clock::duration best = Clock::duration::max();
    for (int round = 0; round < 3; ++round) {
        const auto start = Clock::now();
        for (const auto& file : files) {
            EXPECT_FALSE(read_whole_file(file, buffer));
            EXPECT_EQ(buffer.size(), 1000U);
        }
        best = std::min(best, Clock::now() - start);
    }
    return best;
}

}  // namespace

// A buffer that once held a 64 MB log must not make every later small log cost 64 MB. Timed as a
// ratio on the same machine: the same small files, read with a fresh buffer and with one that
// read the large file first. Clearing 64 MB per file makes that ratio several hundred.
TEST(ReadWholeFile, CostFollowsTheFileNotTheLargestFileReadBefore) {
    TempFolder temp;
    std::vector<std::filesystem::path> small;
    for (int i = 0; i < 100; ++i) {
        small.push_back(temp.write("small-" + std::to_string(i) + ".edi", std::string(1000, 'x')));
    }
    const auto large = temp.write("large.edi", std::string(std::size_t{64} << 20, 'y'));

    std::string fresh;
    const auto with_fresh_buffer = fastest_read(small, fresh);

    std::string used;
    ASSERT_FALSE(read_whole_file(large, used));
    ASSERT_EQ(used.size(), std::size_t{64} << 20);
    const auto after_large_file = fastest_read(small, used);

    EXPECT_LT(after_large_file, 10 * with_fresh_buffer + std::chrono::milliseconds(20))
        << "fresh buffer "
        << std::chrono::duration_cast<std::chrono::microseconds>(with_fresh_buffer).count()
        << " us, after a 64 MB file "
        << std::chrono::duration_cast<std::chrono::microseconds>(after_large_file).count() << " us";
}

// The look at the start of each log: at most the bytes asked for, the file's own when it is
// shorter, a reason for a file that is not there, and no wait on a FIFO that took a log's place.
TEST(ReadFileHead, GivesAtMostTheBytesAskedForAndNeverWaits) {
    TempFolder temp;
    const auto log = temp.write("log.edi", "PCall=DL1ABC\n" + std::string(10000, 'x'));
    std::string buffer = "left from before";
    ASSERT_FALSE(read_file_head(log, buffer, 4096));
    EXPECT_EQ(buffer, "PCall=DL1ABC\n" + std::string(4096 - 13, 'x'));
    ASSERT_FALSE(read_file_head(log, buffer, 1 << 20));
    EXPECT_EQ(buffer.size(), 13U + 10000U);

    EXPECT_TRUE(read_file_head(temp.path() / "missing.edi", buffer, 4096));
    EXPECT_TRUE(buffer.empty());
#ifndef _WIN32  // Windows has no FIFOs
    const auto fifo = temp.path() / "fifo.edi";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    (void)read_file_head(fifo, buffer, 4096);  // returns at once, with or without a reason
    EXPECT_TRUE(buffer.empty());
#endif
}
