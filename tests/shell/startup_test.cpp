/*
 * Runs the game through its real WinMain on the headless backend and checks what a run leaves
 * behind: exit code, frame count, files written and the order of the device hooks. The fixture
 * gives a test a temporary current folder, with data and runtime folders named by environment
 * variables. Most tests then write play.url and perhaps a settings file, queue input for chosen
 * frames and call Run, which returns once the game has ended. The recorded hooks are compared with
 * sequences joined from the stage lists. The Log and Folders tests open no window; they call their
 * functions directly and empty the global path buffers they filled.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "TestSupport.h"
#include "graphics/BitmapFont.h"
#include "platform/DXUT.h"
#include "platform/Headless.h"
#include "platform/internal/Text.h"
#include "shell/DeviceLayer.h"
#include "shell/Folders.h"
#include "shell/FrameDriver.h"
#include "shell/Log.h"
#include "shell/WinMain.h"

namespace fs = std::filesystem;
namespace hl = plat::headless;
using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

namespace {

// Filled by a free function that has no fixture to reach, so the list outlives a test and must be
// cleared before the next run.
std::vector<std::string> g_hooks;
void RecordHook(const char* hook)
{
    g_hooks.push_back(hook);
}

// Runs the game's WinMain in this process with the headless backend, from a folder of its own.
class Startup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The framework's state belongs to the whole process, so what an earlier run left has to
        // go first.
        testing_support::ResetHeadlessFramework();
        previous = fs::current_path();
        fs::current_path(dir.Path());
        // Only named, not created: the test without play.url takes its absence as proof that
        // nothing was written.
        data = dir.File("share");
        runtime = dir.File("run");
        fs::create_directory(runtime);
        // The XDG rules want a runtime folder that its owner alone can access.
        fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        setenv("QUILLMOOR_OPENER", "/bin/true", 1);
        g_hooks.clear();
        g_pfnDeviceHookTrace = RecordHook;
    }
    void TearDown() override
    {
        g_pfnDeviceHookTrace = nullptr;
        // Leaves the folder while it still exists: dir is a member, destroyed only after TearDown.
        fs::current_path(previous);
    }

    // A settings file of a windowed game, as a player who left full screen has; without one
    // the first run starts in full screen.
    void WriteWindowedSettings()
    {
        // The length 11 below is two 4-byte floats and three 1-byte flags. It must be given,
        // because the text holds zero bytes and would otherwise end at the first.
        fs::create_directories(fs::path(data) / "Quillmoor");
        // Effects 1.0, music 0.6, custom cursor 1, full screen 0, extra effects 1.
        WriteFileBytes((fs::path(data) / "Quillmoor" / "settings.dat").string(),
                       std::string("\x00\x00\x80\x3f\x9a\x99\x19\x3f\x01\x00\x01", 11));
    }

    // Puts the program name in front, as an argument vector has it, and hands the arguments over
    // before WinMain reads the command line. The strings are taken by value so that argv points at
    // writable characters that live until WinMain returns.
    int Run(std::vector<std::string> args)
    {
        std::vector<char*> argv;
        std::string program = "quillmoor";
        argv.push_back(program.data());
        for (std::string& a : args)
            argv.push_back(a.data());
        DXUTSetProcessArguments(static_cast<int>(argv.size()), argv.data());
        return WinMain(nullptr, nullptr, GetCommandLineA(), SW_SHOWNORMAL);
    }

    TempDir dir;
    fs::path previous;
    std::string data;
    std::string runtime;
};

// The comparisons are exact in order as well as content, and the stages differ in order: interface
// comes before board here but after it in kReset.
const std::vector<std::string> kCreate = {
    "back create", "fonts[0] create", "fonts[1] create", "fonts[2] create",
    "particles create", "interface create", "board create", "map create",
};
// These entries also say "create" but belong to a device reset. The sprite lives only from a reset
// to the next loss, so it appears here and in kLost but not in kCreate or kDestroy.
const std::vector<std::string> kReset = {
    "sprite create", "fonts[0] create", "fonts[1] create", "fonts[2] create", "back create",
    "particles create", "board create", "interface create", "map create",
};
const std::vector<std::string> kLost = {
    "sprite release", "back lost", "fonts[0] lost", "fonts[1] lost", "fonts[2] lost",
    "particles lost", "board lost", "interface lost", "map lost",
};
const std::vector<std::string> kDestroy = {
    "back destroy", "fonts[0] destroy", "fonts[1] destroy", "fonts[2] destroy",
    "particles destroy", "board destroy", "interface destroy", "map destroy",
};

// Flattens the stages into one expected list: create, reset, lost, destroy gives 8 + 9 + 9 + 8 =
// 34 names.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace

TEST_F(Startup, WithoutPlayUrlShowsTheBoxAndWritesNothing)
{
    // The missing play.url alone stops the start, still with code 0. The frame limit only bounds
    // the run should the game start after all.
    EXPECT_EQ(Run({"-quitafterframe:5"}), 0);
    ASSERT_EQ(hl::MessageBoxes().size(), 1u);
    EXPECT_EQ(hl::MessageBoxes()[0],
              "Quillmoor: Some files are corrupt. The game may not run. Please reinstall the game");
    EXPECT_FALSE(hl::WindowOpen());
    EXPECT_EQ(hl::FrameCount(), 0u);
    EXPECT_FALSE(fs::exists(data));
    EXPECT_TRUE(fs::is_empty(dir.Path() / "run"));
    EXPECT_TRUE(g_hooks.empty());
}

TEST_F(Startup, RunsItsFramesAndReleasesTheDeviceInOrder)
{
    // Without these settings the first-run switch to full screen would add a lost and reset pair
    // to the hooks.
    WriteWindowedSettings();
    WriteFileBytes(dir.File("play.url"), "[InternetShortcut]\r\nURL=file:///nowhere\r\n");
    EXPECT_EQ(Run({"-quitafterframe:5"}), 0);
    EXPECT_TRUE(hl::MessageBoxes().empty());
    EXPECT_EQ(hl::FrameCount(), 5u);
    EXPECT_TRUE(fs::is_directory(fs::path(data) / "Quillmoor"));
    // The game joins its path with backslashes; this is the same folder that the line above
    // reaches with slashes.
    EXPECT_EQ(plat::Utf8FromWide(g_szUserFolder), data + "\\Quillmoor\\");
    EXPECT_EQ(plat::Utf8FromWide(g_szTempFile), data + "\\Quillmoor\\data.tmp");
    // Created, reset; then at the end lost and destroyed.
    EXPECT_EQ(g_hooks, Join({kCreate, kReset, kLost, kDestroy}));
    EXPECT_EQ(g_Fonts[1].m_Spacing, -2);
    EXPECT_EQ(g_Fonts[2].m_Spacing, -1);
}

TEST_F(Startup, AltEnterGoesThroughLostAndResetBothWays)
{
    WriteWindowedSettings();
    WriteFileBytes(dir.File("play.url"), "[InternetShortcut]\r\nURL=file:///nowhere\r\n");
    // Each Alt+Enter costs one lost and one reset, with no new create: frame 2 goes to full
    // screen, frame 4 back to the window. The final lost belongs to the shutdown.
    hl::QueueKey(2, VK_RETURN, true, true);
    hl::QueueKey(4, VK_RETURN, true, true);
    EXPECT_EQ(Run({"-quitafterframe:6"}), 0);
    EXPECT_EQ(g_hooks, Join({kCreate, kReset, kLost, kReset, kLost, kReset, kLost, kDestroy}));
}

TEST_F(Startup, AFirstRunStartsInFullScreenAndWritesItsSettings)
{
    WriteFileBytes(dir.File("play.url"), "[InternetShortcut]\r\nURL=file:///nowhere\r\n");
    EXPECT_EQ(Run({"-quitafterframe:3"}), 0);
    // The saved mode (full screen on a first run) switches the device once, after its creation.
    EXPECT_EQ(g_hooks, Join({kCreate, kReset, kLost, kReset, kLost, kDestroy}));
    // The settings are written at once with the first-run values, full screen included.
    std::string settings = ReadFileBytes((fs::path(data) / "Quillmoor" / "settings.dat").string());
    EXPECT_EQ(settings, std::string("\x00\x00\x80\x3f\x9a\x99\x19\x3f\x01\x01\x01", 11));
}

TEST_F(Startup, TheCommandLinesWindowModeDecidesTheStartAndLeavesTheSetting)
{
    // The two contents differ only in the byte at index 9, the full-screen setting. A flag on the
    // command line must change neither.
    const std::string firstRun("\x00\x00\x80\x3f\x9a\x99\x19\x3f\x01\x01\x01", 11);
    const std::string windowed("\x00\x00\x80\x3f\x9a\x99\x19\x3f\x01\x00\x01", 11);
    // Covers flags that agree with the setting and flags that oppose it; "/WINDOWED" shows that a
    // slash and capitals work too.
    struct Case
    {
        bool windowedSettings;  // else a first run, whose setting is full screen
        const char* flag;
        bool fullScreen;
    } cases[] = {
        {false, "-windowed", false},
        {false, "/WINDOWED", false},
        {true, "-fullscreen", true},
        {false, "-fullscreen", true},
        {true, "-windowed", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        SCOPED_TRACE(c.windowedSettings ? "windowed settings" : "first run");
        // WinMain runs once per case within one test, so the work of SetUp is repeated here.
        // Removing the data folder keeps one case's settings from turning the next first run into
        // a later one.
        testing_support::ResetHeadlessFramework();
        g_hooks.clear();
        fs::remove_all(data);
        if (c.windowedSettings)
            WriteWindowedSettings();
        WriteFileBytes(dir.File("play.url"), "[InternetShortcut]\r\nURL=file:///nowhere\r\n");
        EXPECT_EQ(Run({c.flag, "-quitafterframe:3"}), 0);
        EXPECT_EQ(hl::FullScreen(), c.fullScreen);
        EXPECT_EQ(DXUTIsWindowed(), !c.fullScreen);
        // The device starts in the flag's mode and is not switched afterwards.
        EXPECT_EQ(g_hooks, Join({kCreate, kReset, kLost, kDestroy}));
        // The player's choice stays in the file.
        EXPECT_EQ(ReadFileBytes((fs::path(data) / "Quillmoor" / "settings.dat").string()),
                  c.windowedSettings ? windowed : firstRun);
    }
}

TEST_F(Startup, AltF4EndsTheLoopWithExitCodeZero)
{
    WriteFileBytes(dir.File("play.url"), "[InternetShortcut]\r\nURL=file:///nowhere\r\n");
    // The limit of 100 is a backstop; a count of 3 shows that the key, not the limit, ended the
    // loop.
    hl::QueueKey(3, VK_F4, true, true);
    EXPECT_EQ(Run({"-quitafterframe:100"}), 0);
    EXPECT_EQ(hl::FrameCount(), 3u);
    EXPECT_EQ(g_bQuitting, 1);
}

TEST_F(Startup, TheCloseButtonEndsTheLoopWithExitCodeZero)
{
    WriteFileBytes(dir.File("play.url"), "[InternetShortcut]\r\nURL=file:///nowhere\r\n");
    // Arrives as a window event rather than a key, and again the count, 4, tells it from the frame
    // limit.
    hl::QueueWindowEvent(4, plat::EventType::CloseRequested);
    EXPECT_EQ(Run({"-quitafterframe:100"}), 0);
    EXPECT_EQ(hl::FrameCount(), 4u);
    EXPECT_FALSE(hl::WindowOpen());
}

TEST_F(Startup, ASecondCopyRaisesTheFirstWindow)
{
    // This process is the first copy: its window listens under the game's class name.
    DXUTInit(false, true, true);
    ASSERT_EQ(DXUTCreateWindow(L"Quillmoor", nullptr, nullptr, nullptr, CW_USEDEFAULT, CW_USEDEFAULT,
                               L"QuillmoorWindowClass"), S_OK);
    ASSERT_EQ(DXUTCreateDevice(0, true, 800, 600, nullptr, nullptr), S_OK);
    // True means the name was free and is now held by this process, so the order of the two checks
    // matters.
    EXPECT_TRUE(CheckSingleInstance(L"QuillmoorWindowClass"));
    // A later check finds the name taken and the window there.
    EXPECT_FALSE(CheckSingleInstance(L"QuillmoorWindowClass"));
    char quit[] = "-quitafterframe:2";
    // The first entry takes the place of the program name; the second is the argument that counts.
    // DXUTInit is called again, now with parsing on, to read it, and the two frames give the
    // window time to act on the request to come forward.
    char* args[] = {quit, quit};
    DXUTSetProcessArguments(2, args);
    DXUTInit(true, true, true);
    DXUTMainLoop();
    EXPECT_GT(hl::RaiseCount(), 0);
}

TEST(Log, RecordsAreTimeTabMessageCrLf)
{
    TempDir dir;
    // The folder needs its trailing separator, since the log's name is appended to it.
    std::wstring folder = plat::WideFromUtf8(dir.Path().string()) + L"\\";
    swprintf(g_szUserFolder, MAX_PATH, L"%ls", folder.c_str());
    LogError("Failed INITSOUND->g_pSoundManager->Init()\nSOUNDS WILL BE DISABLED!!!\n");
    LogError("DirectSoundCreate8 failed: %08x\n", 0x88780078u);
    std::string log = ReadFileBytes(dir.File("error.log"));
    // The time stands once per record, not per line: the first message spans two lines under one
    // stamp. Each "\n" reaches the file as "\r\n", and the second record follows the first in the
    // same file.
    std::regex record("\\d\\d:\\d\\d:\\d\\d\tFailed INITSOUND->g_pSoundManager->Init\\(\\)\r\nSOUNDS WILL BE DISABLED!!!\r\n"
                      "\\d\\d:\\d\\d:\\d\\d\tDirectSoundCreate8 failed: 88780078\r\n");
    EXPECT_TRUE(std::regex_match(log, record)) << log;
    g_szUserFolder[0] = 0;
}

TEST(Folders, ProgramFolderIsCutAfterTheLastSeparatorOfEitherKind)
{
    struct Case
    {
        const wchar_t* path;
        const wchar_t* folder;
    } cases[] = {
        {L"C:\\Games\\Quillmoor\\quillmoor.exe", L"C:\\Games\\Quillmoor\\"},
        {L"/usr/games/quillmoor/quillmoor", L"/usr/games/quillmoor/"},
        {L"/opt/mixed\\dir/quillmoor", L"/opt/mixed\\dir/"},
        {L"quillmoor", L"q"},
        {L"\\quillmoor", L"\\"},
    };
    for (const Case& c : cases) {
        WCHAR buffer[MAX_PATH];
        // The cut happens in place, so the literal is copied first. A name without a separator
        // keeps its first character, as if the separator stood at index 0: "quillmoor" gives "q".
        wcscpy(buffer, c.path);
        CutToFolder(buffer);
        EXPECT_STREQ(buffer, c.folder);
    }
    WCHAR folder[MAX_PATH];
    GetProgramFolder(folder, MAX_PATH);
    std::string native = plat::Utf8FromWide(folder);
    EXPECT_EQ(native.back(), '/');
    // The program here is the test executable, so this depends on a file named test_shell lying in
    // its folder.
    EXPECT_TRUE(fs::exists(native + "test_shell"));
}

TEST(Folders, WithoutADataFolderTheUserFolderIsUnderTheProgram)
{
    // Copied into strings because unsetenv may invalidate what getenv returned. Both variables
    // must go, or a data folder could still be found; afterwards one that was unset stays unset.
    std::string home = getenv("HOME") ? getenv("HOME") : "";
    std::string dataHome = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
    unsetenv("HOME");
    unsetenv("XDG_DATA_HOME");
    swprintf(g_szProgramFolder, MAX_PATH, L"%ls", L"/opt/quillmoor/");
    FindUserFolder();
    EXPECT_STREQ(g_szUserFolder, L"/opt/quillmoor/UserData\\");
    if (!home.empty())
        setenv("HOME", home.c_str(), 1);
    if (!dataHome.empty())
        setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    g_szProgramFolder[0] = g_szUserFolder[0] = 0;
}
