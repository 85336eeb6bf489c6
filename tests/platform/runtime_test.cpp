/*
 * Checks that the platform layer's forms of Microsoft runtime and Windows calls behave on a POSIX
 * system as the game relies on. Files are written through the calls under test and then read back
 * as raw bytes, so a wrong newline or encoding can't be hidden by a reader that makes the same
 * mistake. Paths start as UTF-8 under a temporary folder and are widened for the calls that take
 * wide strings. The folder and shortcut tests steer the calls through environment variables, which
 * belong to the whole process, so those tests restore or clear them before they end.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <cwchar>

#include "TestSupport.h"
#include "platform/internal/Text.h"
#include "platform/Windows.h"

using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

TEST(Random, FollowsTheRuntimeSequence)
{
    // The values are those of the generator state = state * 214013 + 2531011, which returns bits
    // 16 to 30 of the state. Seed 1 gives 2745024, and 2745024 / 65536 is 41.
    srand(1);
    EXPECT_EQ(rand(), 41);
    EXPECT_EQ(rand(), 18467);
    EXPECT_EQ(rand(), 6334);
    EXPECT_EQ(RAND_MAX, 32767);
    srand(12345);
    // Both start at the opposite end, so the first draw replaces them. The seed is fixed, so
    // whether 100000 draws reach 0 and 32767 is the same on each run and not a matter of luck.
    int lowest = 32767, highest = 0;
    for (int i = 0; i < 100000; ++i) {
        int r = rand();
        lowest = std::min(lowest, r);
        highest = std::max(highest, r);
    }
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, 32767);
    // The same seed gives the same values again.
    srand(7);
    int a = rand();
    srand(7);
    EXPECT_EQ(rand(), a);
}

TEST(TimeText, IsHoursMinutesSecondsOfTwoDigits)
{
    char text[16];
    // With no zero byte left in the buffer, a length of 8 below shows that the call wrote its own
    // terminator.
    std::memset(text, 'x', sizeof text);
    _strtime(text);
    ASSERT_EQ(std::strlen(text), 8u);
    for (int i : {0, 1, 3, 4, 6, 7})
        EXPECT_TRUE(text[i] >= '0' && text[i] <= '9') << text;
    EXPECT_EQ(text[2], ':');
    EXPECT_EQ(text[5], ':');
}

// A user list as the game writes it: a count, one name per line, the current index.
TEST(Utf16Files, UserListIsWrittenAndReadByteForByte)
{
    TempDir dir;
    std::wstring path = plat::WideFromUtf8(dir.File("users.dat"));
    FILE* out = _wfopen(path.c_str(), L"wt, ccs=UTF-16LE");
    ASSERT_NE(out, nullptr);
    fwprintf(out, L"%d\n", 2);
    fwprintf(out, L"%ls\n", L"Alice");
    fwprintf(out, L"%ls\n", L"J\u00f6rg");
    fwprintf(out, L"%d\n", 1);
    fclose(out);

    // The lengths are given because the text holds zero bytes, at which a plain C string would
    // end. After the mark FF FE each character takes two bytes and a newline becomes CR LF, so
    // "2\n" is three units, 6 bytes.
    const std::string expected = std::string("\xFF\xFE", 2) +
        std::string("2\0\r\0\n\0", 6) +
        std::string("A\0l\0i\0c\0e\0\r\0\n\0", 14) +
        std::string("J\0\xF6\0r\0g\0\r\0\n\0", 12) +
        std::string("1\0\r\0\n\0", 6);
    EXPECT_EQ(ReadFileBytes(dir.File("users.dat")), expected);

    FILE* in = _wfopen(path.c_str(), L"rt, ccs=UTF-16LE");
    ASSERT_NE(in, nullptr);
    int count = 0, current = -5;
    // Room for the ten characters that %10ls may store and the terminator. %ls also skips the
    // newline that the scan before it left unread.
    wchar_t first[11] = {}, second[11] = {};
    ASSERT_EQ(fwscanf(in, L"%d", &count), 1);
    ASSERT_EQ(fwscanf(in, L"%10ls", first), 1);
    ASSERT_EQ(fwscanf(in, L"%10ls", second), 1);
    ASSERT_EQ(fwscanf(in, L"%d", &current), 1);
    fclose(in);
    EXPECT_EQ(count, 2);
    EXPECT_STREQ(first, L"Alice");
    EXPECT_STREQ(second, L"J\u00f6rg");
    EXPECT_EQ(current, 1);

    // Written back from what was read, the file is the same.
    out = _wfopen(path.c_str(), L"wt, ccs=UTF-16LE");
    ASSERT_NE(out, nullptr);
    // One call with several newlines must give the same bytes as the separate calls above, so
    // newlines inside a format count too.
    fwprintf(out, L"%d\n%ls\n%ls\n%d\n", count, first, second, current);
    fclose(out);
    EXPECT_EQ(ReadFileBytes(dir.File("users.dat")), expected);
}

TEST(Utf16Files, CharactersBeyondTheBasicPlaneBecomeSurrogatePairs)
{
    std::wstring text = L"a\U0001F600b";
    std::string bytes = plat::Utf16LeFromWide(text);
    // 1F600 less 10000 is F600: its upper ten bits, 3D, give D83D and its lower ten, 200, give
    // DE00, each stored low byte first. The literal is split before "b" because b would otherwise
    // be read as a third hex digit of \xDE.
    EXPECT_EQ(bytes, std::string("a\0\x3D\xD8\x00\xDE" "b\0", 8));
    EXPECT_EQ(plat::WideFromUtf16Le(bytes), text);
    // A lone surrogate and an odd trailing byte do not break decoding.
    EXPECT_EQ(plat::WideFromUtf16Le(std::string("\x00\xD8x\0y", 5)), std::wstring(L"\uFFFDx"));
}

TEST(TextFiles, TextModeWritesCrLfAndReadsItBack)
{
    TempDir dir;
    std::string path = dir.File("error.log");
    FILE* f = fopen(path.c_str(), "at");
    ASSERT_NE(f, nullptr);
    fprintf(f, "%s\t%s", "12:00:00", "first\n");
    fclose(f);
    // A mode with neither "t" nor "b" is text as well, and appending keeps the line already there.
    f = fopen(path.c_str(), "a");
    ASSERT_NE(f, nullptr);
    fprintf(f, "second\n");
    fclose(f);
    EXPECT_EQ(ReadFileBytes(path), "12:00:00\tfirst\r\nsecond\r\n");

    f = fopen(path.c_str(), "rt");
    ASSERT_NE(f, nullptr);
    char line[64];
    ASSERT_NE(fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "12:00:00\tfirst\n");
    fclose(f);

    // Binary mode leaves the bytes alone.
    f = fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    ASSERT_NE(fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "12:00:00\tfirst\r\n");
    fclose(f);
}

TEST(Paths, BackslashesReachTheSystemAsSlashes)
{
    TempDir dir;
    std::wstring base = plat::WideFromUtf8(dir.Path().string());
    std::wstring folder = base + L"\\Resources";
    EXPECT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    EXPECT_FALSE(CreateDirectoryW((folder + L"\\").c_str(), nullptr));
    // Read straight after the failed call, before another call can change it. The trailing
    // backslash must not hide that the folder exists.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));

    std::wstring file = folder + L"\\data.tmp";
    FILE* f = _wfopen(file.c_str(), L"wb");
    ASSERT_NE(f, nullptr);
    fputs("abc", f);
    fclose(f);
    EXPECT_EQ(ReadFileBytes(dir.File("Resources/data.tmp")), "abc");

    std::wstring moved = folder + L"\\moved.tmp";
    EXPECT_TRUE(MoveFileExW(file.c_str(), moved.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_TRUE(DeleteFileW(moved.c_str()));
    // The second delete fails because the first really removed the file.
    EXPECT_FALSE(DeleteFileW(moved.c_str()));
    EXPECT_EQ(plat::NativePath(std::wstring_view(L"a\\b\\c.png")), "a/b/c.png");
    EXPECT_EQ(plat::NativePath(std::string_view("Publishers\\publishers.dat")), "Publishers/publishers.dat");
}

TEST(Paths, BadModesAreRefused)
{
    TempDir dir;
    std::wstring path = plat::WideFromUtf8(dir.File("x"));
    for (const wchar_t* mode : {L"", L"q", L"rw", L"rb, ccs=UTF-16LE", L"w, ccs=KOI8"})
        EXPECT_EQ(_wfopen(path.c_str(), mode), nullptr) << plat::Utf8FromWide(mode);
}

TEST(Folders, UserDataFolderFollowsXdgDataHome)
{
    TempDir dir;
    std::string data = dir.File("share");
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    wchar_t path[MAX_PATH];
    // The last argument asks for the folder to be created; "share" does not exist until this call.
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, path, CSIDL_LOCAL_APPDATA, TRUE));
    EXPECT_EQ(plat::Utf8FromWide(path), data);
    EXPECT_TRUE(std::filesystem::is_directory(data));

    // Without it, or with a relative one, the folder is the home's ".local/share", never one
    // under the working folder.
    std::string home = getenv("HOME") ? getenv("HOME") : "";
    // The old value was copied into a string first, since setenv may invalidate what getenv
    // returned. The new home lies in the temporary folder, so the folders created below stay out
    // of the user's own.
    setenv("HOME", dir.File("home").c_str(), 1);
    for (bool relative : {false, true}) {
        if (relative)
            setenv("XDG_DATA_HOME", "relative/path", 1);
        else
            unsetenv("XDG_DATA_HOME");
        ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, path, CSIDL_LOCAL_APPDATA, TRUE));
        EXPECT_EQ(plat::Utf8FromWide(path), dir.File("home") + "/.local/share") << "relative " << relative;
        EXPECT_TRUE(std::filesystem::is_directory(dir.File("home/.local/share")));
    }
    EXPECT_FALSE(std::filesystem::exists("relative"));

    // Without any usable folder the lookup fails, and the game falls back to its own folder.
    unsetenv("HOME");
    // XDG_DATA_HOME still holds the relative path from the loop's last pass, so neither variable
    // gives a usable folder here.
    EXPECT_FALSE(SHGetSpecialFolderPathW(nullptr, path, CSIDL_LOCAL_APPDATA, TRUE));
    if (!home.empty())
        setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_DATA_HOME");

    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    ASSERT_TRUE(GetVersionExW(&version));
    EXPECT_EQ(version.dwMajorVersion, 5u);
}

TEST(Folders, ModulePathIsTheRunningProgram)
{
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    ASSERT_GT(n, 0u);
    std::string native = plat::Utf8FromWide(path);
    EXPECT_EQ(native[0], '/');
    // This ties the test to the program's file name: renaming the test binary means changing this
    // text.
    EXPECT_NE(native.find("test_platform"), std::string::npos);
    // A buffer too small still ends in a terminator.
    wchar_t small[4];
    // The count leaves out the terminator: a buffer of 4 holds 3 characters and the zero.
    EXPECT_EQ(GetModuleFileNameW(nullptr, small, 4), 3u);
    EXPECT_EQ(small[3], L'\0');
}

TEST(Shell, OpeningAShortcutHandsItsUrlToTheOpenerAsOneArgument)
{
    TempDir dir;
    std::string opener = dir.File("opener.sh");
    std::string record = dir.File("args.txt");
    // The script puts each argument in brackets on its own line, so a URL split at a space would
    // show as several lines.
    WriteFileBytes(opener, "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" + record + "'\n");
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    setenv("QUILLMOOR_OPENER", opener.c_str(), 1);

    // A target without a scheme is a file beside the program (here the test program).
    const std::string folder = std::filesystem::canonical("/proc/self/exe").parent_path().string();
    ASSERT_EQ(folder.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-._~/"),
              std::string::npos)
        << "the expected URLs below do not encode " << folder;
    struct Case
    {
        std::string shortcut;
        bool opens;
        // What the opener should record, empty where it must not run.
        std::string argument;
    } cases[] = {
        {"[InternetShortcut]\r\nURL=file:///usr/share/doc/quillmoor/about.html\r\n", true,
         "[file:///usr/share/doc/quillmoor/about.html]\n"},
        {"[InternetShortcut]\r\nurl=https://example.org/a b;rm -rf x\r\n", true, "[https://example.org/a b;rm -rf x]\n"},
        {"[InternetShortcut]\r\nURL=about.html\r\n", true, "[file://" + folder + "/about.html]\n"},
        {"[InternetShortcut]\r\nURL=docs/about.html#credits\r\n", true,
         "[file://" + folder + "/docs/about.html#credits]\n"},
        {"[InternetShortcut]\r\nURL=/usr/share/doc/quillmoor/about.html\r\n", true,
         "[file:///usr/share/doc/quillmoor/about.html]\n"},
        {"[InternetShortcut]\r\nURL=mailto:someone@example.org\r\n", true, "[mailto:someone@example.org]\n"},
        {"[InternetShortcut]\r\nURL=--help\r\n", false, ""},
        {"[InternetShortcut]\r\nIconIndex=0\r\n", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        // Without this, a refused case would read the record of the case before it.
        std::filesystem::remove(record);
        std::string url = dir.File("play.url");
        WriteFileBytes(url, c.shortcut);
        std::wstring wide = plat::WideFromUtf8(url);
        SHELLEXECUTEINFOW info{};
        info.cbSize = sizeof info;
        // The record is read right after the call, so the call must not return while the opener is
        // still running; SEE_MASK_NOASYNC asks for that. The other flag keeps refused cases from
        // showing an error box.
        info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
        info.lpVerb = L"open";
        info.lpFile = wide.c_str();
        info.nShow = SW_SHOWNORMAL;
        EXPECT_EQ(ShellExecuteExW(&info) != FALSE, c.opens) << c.shortcut;
        EXPECT_EQ(ReadFileBytes(record), c.argument) << c.shortcut;
    }
    unsetenv("QUILLMOOR_OPENER");
}
