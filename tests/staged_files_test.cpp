#include <gtest/gtest.h>

#include <cerrno>
#include <system_error>
#include <variant>

#include "files/file_io.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

// Two runs' logs of one file name end as they would one run after the other, whichever way they
// go on the disc; logs staged but never put in place leave the folder as it was.
TEST(StagedFiles, PutsFilesInPlaceInTheOrderStagedOrLeavesNothing) {
    for (const StagedFiles::Flush flush :
         {StagedFiles::Flush::each_file, StagedFiles::Flush::together}) {
        SCOPED_TRACE(flush == StagedFiles::Flush::together ? "together" : "each file");
        const TempFolder temp;
        temp.write("A.txt", "before");
        {
            StagedFiles staged(temp.path(), flush);
            EXPECT_EQ(std::get<std::size_t>(staged.stage(temp.path() / "A.txt", "never")), 0U);
            EXPECT_EQ(std::get<std::size_t>(staged.stage(temp.path() / "B.txt", "never")), 1U);
            EXPECT_EQ(names_in(temp.path()).size(), 3U);  // A.txt and the two temporary files
        }
        EXPECT_EQ(names_in(temp.path()), (std::vector<std::string>{"A.txt"}));
        EXPECT_EQ(read_file(temp.path() / "A.txt"), "before");

        // A target staged twice ends with what was staged last.
        StagedFiles staged(temp.path(), flush);
        ASSERT_TRUE(
            std::holds_alternative<std::size_t>(staged.stage(temp.path() / "A.txt", "first")));
        ASSERT_TRUE(
            std::holds_alternative<std::size_t>(staged.stage(temp.path() / "A.txt", "second")));
        const auto missing = staged.stage(temp.path() / "no-folder" / "C.txt", "lost");
        ASSERT_TRUE(std::holds_alternative<std::error_code>(missing));
        EXPECT_EQ(std::get<std::error_code>(missing).message(),
                  std::generic_category().message(ENOENT));
        EXPECT_EQ(staged.commit(), (std::vector<std::error_code>(2)));
        EXPECT_EQ(read_file(temp.path() / "A.txt"), "second");
        EXPECT_EQ(names_in(temp.path()), (std::vector<std::string>{"A.txt"}));
    }
}
