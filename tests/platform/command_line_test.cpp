/*
 * Checks how a list of wide-string arguments turns into a CommandLine. Each test passes its
 * arguments through Parse, which hands them to the framework's parser, and then reads the fields
 * of the result. Between them the tests fix the grammar: a flag starts with one - or /, its case
 * does not matter, a value follows a colon, and an argument that breaks these rules changes
 * nothing and does not stop the ones after it. No state passes between tests, as every parse
 * yields a new object.
 */
#include <gtest/gtest.h>

#include "platform/internal/Framework.h"

using plat::CommandLine;
using plat::ParseCommandLine;

namespace {

CommandLine Parse(std::initializer_list<const wchar_t*> args)
{
    std::vector<std::wstring> v;
    for (const wchar_t* a : args)
        v.emplace_back(a);
    return ParseCommandLine(v);
}

}  // namespace

TEST(CommandLine, EveryFlagWithEitherPrefixAndAnyCase)
{
    CommandLine cl = Parse({L"-WINDOWED", L"/forceref", L"-ForcePureHWVP", L"/forcehwvp", L"-forceswvp",
                            L"/Width:1024", L"-height:768", L"/startx:10", L"-STARTY:-20", L"/adapter:1",
                            L"-quitafterframe:250", L"/NoErrorMsgBoxes", L"-constantframetime:0.02"});
    EXPECT_TRUE(cl.windowed);
    EXPECT_FALSE(cl.fullScreen);
    EXPECT_TRUE(cl.forceRef);
    EXPECT_FALSE(cl.forceHal);
    // The three vertex processing flags do not exclude one another, unlike the pairs in the next
    // test: given together, all of them stay set.
    EXPECT_TRUE(cl.forcePureHwvp);
    EXPECT_TRUE(cl.forceHwvp);
    EXPECT_TRUE(cl.forceSwvp);
    EXPECT_EQ(cl.width, 1024);
    EXPECT_EQ(cl.height, 768);
    EXPECT_EQ(cl.startX, 10);
    // A start position may be negative, while a width of -800 is refused further down.
    EXPECT_EQ(cl.startY, -20);
    EXPECT_EQ(cl.adapter, 1);
    EXPECT_EQ(cl.quitAfterFrame, 250);
    EXPECT_TRUE(cl.noErrorMsgBoxes);
    EXPECT_TRUE(cl.constantFrameTime);
    EXPECT_FLOAT_EQ(cl.frameTime, 0.02f);
}

TEST(CommandLine, TheLaterOfTwoExclusiveFlagsWins)
{
    CommandLine a = Parse({L"-windowed", L"-fullscreen"});
    EXPECT_TRUE(a.fullScreen);
    EXPECT_FALSE(a.windowed);
    CommandLine b = Parse({L"-forceref", L"/FORCEHAL"});
    EXPECT_TRUE(b.forceHal);
    EXPECT_FALSE(b.forceRef);
}

TEST(CommandLine, ConstantFrameTimeWithoutValueUsesTheDefault)
{
    CommandLine cl = Parse({L"-constantframetime"});
    EXPECT_TRUE(cl.constantFrameTime);
    EXPECT_NEAR(cl.frameTime, 0.0333f, 1e-6);
}

TEST(CommandLine, UnknownAndMalformedFlagsAreIgnored)
{
    const CommandLine defaults;
    // Each of these must leave every setting as it was.
    const wchar_t* ignored[] = {
        L"windowed",          // no prefix
        L"-",                 // prefix alone
        L"-window",           // a prefix of a flag is not the flag
        L"-windowedx",        // nor is a longer word
        L"-windowed:1",       // a flag without a value given one
        L"-width",            // a value flag without its value
        L"-width:",           // an empty value
        L"-width:abc",        // not a number
        L"-width:12px",       // trailing rubbish
        L"-width:-800",       // negative size
        L"-width:0",          // zero size
        L"-height:99999999999",  // out of range
        L"-quitafterframe:x",
        L"-constantframetime:fast",
        L"-constantframetime:-1",
        L"-adapter:",
        L"--fullscreen",
        L"-startx:1-2",
        L"/bogus:3",
    };
    for (const wchar_t* arg : ignored) {
        // A failure is labelled with the argument's length in characters, so 1 means the lone
        // prefix.
        SCOPED_TRACE(std::wstring(arg).size());
        CommandLine cl = Parse({arg});
        EXPECT_EQ(cl.windowed, defaults.windowed);
        EXPECT_EQ(cl.fullScreen, defaults.fullScreen);
        EXPECT_EQ(cl.width, defaults.width);
        EXPECT_EQ(cl.height, defaults.height);
        EXPECT_EQ(cl.startX, defaults.startX);
        EXPECT_EQ(cl.quitAfterFrame, defaults.quitAfterFrame);
        EXPECT_EQ(cl.constantFrameTime, defaults.constantFrameTime);
        EXPECT_EQ(cl.adapter, defaults.adapter);
    }
}

TEST(CommandLine, GoodFlagsAroundBadOnesStillCount)
{
    // The refused width leaves the field for the later 900 to set, and the bare word in between
    // does not end the parsing.
    CommandLine cl = Parse({L"-width:abc", L"-width:900", L"junk", L"/quitafterframe:5"});
    EXPECT_EQ(cl.width, 900);
    EXPECT_EQ(cl.quitAfterFrame, 5);
}
