// The builder itself: it writes the same bytes on every run, and quickly.

#include <gtest/gtest.h>

#include <filesystem>

#include "ContentFixture.h"
#include "TestSupport.h"

using namespace content_test;

namespace {

TEST(ContentBuilder, TwoRunsWriteTheSameBytesAsTheBuild)
{
    testing_support::TempDir a, b;
    ASSERT_EQ(testing_support::RunProgram(QUILLMOOR_CONTENT_BUILDER, {a.Path().string()}).exitCode, 0);
    ASSERT_EQ(testing_support::RunProgram(QUILLMOOR_CONTENT_BUILDER, {b.Path().string()}).exitCode, 0);
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(a.Path()))
    {
        if (!entry.is_regular_file())
            continue;
        const std::filesystem::path rel = std::filesystem::relative(entry.path(), a.Path());
        SCOPED_TRACE(rel.string());
        const std::string first = ReadAll(entry.path());
        ++files;
        // Nothing names the folder it was built in: a build is the same everywhere.
        EXPECT_EQ(first.find(a.Path().string()), std::string::npos);
        EXPECT_EQ(first, ReadAll(b.Path() / rel));
        EXPECT_EQ(first, ReadAll(GameDir() / rel));
    }
    // media.wdx, strings.ykt, publishers.dat, splash.jpg, logo.png, about.html, play.url; the
    // sounds and the puzzles have builders of their own.
    EXPECT_EQ(files, 7);
}

}  // namespace
