#pragma once
// The interface run by the game's own frame driver on the headless backend: the shell's input
// and device callbacks, the built string table, fonts and interface art, frames of a fixed
// 0.02 s, and mouse and key events queued for chosen frames. A test opens its windows, queues
// what the player does, runs a number of frames and reads what happened: the GUI events (with
// the frame that sent them), the state after each frame's update, and each drawn frame.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "graphics/BitmapFont.h"
#include "graphics/StringTable.h"
#include "interface/InterfaceInternal.h"
#include "interface/InterfaceManager.h"
#include "platform/DXUT.h"
#include "platform/Headless.h"
#include "platform/internal/RasterImage.h"
#include "platform/internal/Text.h"
#include "shell/DeviceLayer.h"
#include "shell/Folders.h"
#include "shell/FrameDriver.h"
#include "shell/GuiCommands.h"
#include "shell/ScreenFlow.h"
#include "shell/Users.h"
#include "shell/WinMain.h"

namespace interface_test {

namespace hl = plat::headless;

constexpr float kFrameTime = 0.02f;
constexpr int kScreenW = 800, kScreenH = 600;
// No screen of the game: the frame driver updates and draws the interface alone.
constexpr int kInterfaceOnly = -1;

using Pixels = std::vector<uint32_t>;

struct SentEvent
{
    int frame;
    int kind;
    int control;
    int window;
    int value;
};

inline std::ostream& operator<<(std::ostream& out, const SentEvent& e)
{
    return out << "{frame " << e.frame << ", kind " << e.kind << ", control " << e.control << ", window " << e.window
               << ", value " << e.value << "}";
}

inline std::filesystem::path PictureDir()
{
    std::filesystem::path dir = std::filesystem::path(QUILLMOOR_BINARY_DIR) / "interface-render";
    std::filesystem::create_directories(dir);
    return dir;
}

inline bool SavePng(const std::string& name, const Pixels& pixels, int w = kScreenW, int h = kScreenH)
{
    std::vector<uint8_t> png;
    if (!plat::image::EncodePng(pixels.data(), w, h, false, png))
        return false;
    std::ofstream out(PictureDir() / (name + ".png"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return bool(out);
}

class HeadlessInterface : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_self = this;
        events.clear();
        afterUpdate = nullptr;
        afterDraw = nullptr;
        upgradeAnswer = 0;
        m_bLeftHeld = false;
        testing_support::ResetHeadlessFramework();
        const std::string data = m_Dir.File("share"), runtime = m_Dir.File("run");
        std::filesystem::create_directory(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        const std::wstring folder = plat::WideFromUtf8(std::string(QUILLMOOR_GAME_DIR) + "/");
        swprintf(g_szProgramFolder, MAX_PATH, L"%ls", folder.c_str());
        // The error log goes to a folder of this test's own.
        const std::wstring user = plat::WideFromUtf8(m_Dir.Path().string() + "/");
        swprintf(g_szUserFolder, MAX_PATH, L"%ls", user.c_str());

        InitGlobals();
        g_nGameScreen = kInterfaceOnly;
        g_bCustomCursor = 0;
        g_bCaptured = 0;
        g_nCapturedId = -1;
        g_fBlinkTimer = 0;
        g_pfnGUIEventHandler = RecordEvent;

        DXUTSetCallbackD3D9DeviceCreated(OnCreateDevice);
        DXUTSetCallbackD3D9DeviceReset(OnResetDevice);
        DXUTSetCallbackD3D9DeviceLost(OnLostDevice);
        DXUTSetCallbackD3D9DeviceDestroyed(OnDestroyDevice);
        DXUTSetCallbackMsgProc(OnWindowMessage);
        DXUTSetCallbackKeyboard(OnKeyboard);
        DXUTSetCallbackMouse(OnMouse, true);
        DXUTSetCallbackFrameMove(FrameMove);
        DXUTSetCallbackD3D9FrameRender(FrameRender);
        hl::SetFrameTime(kFrameTime);
        ASSERT_EQ(DXUTInit(false, true, false), S_OK);
        ASSERT_EQ(DXUTCreateWindow(L"Quillmoor"), S_OK);
        ASSERT_EQ(DXUTCreateDevice(0, true, kScreenW, kScreenH), S_OK);

        m_pSavedTable = g_pStringTable;
        g_pStringTable = nullptr;
        ASSERT_TRUE(LoadStringTable()) << "the built string table";
        const int fontEntries[3][2] = {{10, 9}, {11, 12}, {13, 14}};
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(g_Fonts[i].Load(fontEntries[i][0], fontEntries[i][1], nullptr), 0) << "font " << i;
        ASSERT_GE(g_InterfaceManager.LoadSprites(INTERFACE_SPRITE_ENTRY), 0) << "the built interface art";
    }

    void TearDown() override
    {
        // Whatever the test left open goes now, without fades.
        g_InterfaceManager.CloseAll(false);
        g_bTransition = 0;
        g_InterfaceManager.FrameMove(0, 0);
        g_InterfaceManager.HideHelp();
        g_InterfaceManager.m_HelpShownKey = -1;
        g_pfnGUIEventHandler = OnGUIEvent;
        testing_support::ResetHeadlessFramework();
        delete g_pStringTable;
        g_pStringTable = m_pSavedTable;
        g_szProgramFolder[0] = 0;
        g_szUserFolder[0] = 0;
        g_nGameScreen = SCREEN_SPLASH;
        s_self = nullptr;
    }

    // ---- what the player does ------------------------------------------------------------------

    // The mouse reaches (x, y) before `frame` runs, with the left button as it is then.
    void MoveTo(int frame, int x, int y)
    {
        hl::QueueMouseMove(static_cast<uint64_t>(frame), x, y, m_bLeftHeld ? MK_LBUTTON : 0);
    }
    void Press(int frame, int x, int y)
    {
        m_bLeftHeld = true;
        hl::QueueMouseButton(static_cast<uint64_t>(frame), 1, true, x, y);
    }
    void Release(int frame, int x, int y)
    {
        m_bLeftHeld = false;
        hl::QueueMouseButton(static_cast<uint64_t>(frame), 1, false, x, y);
    }
    // Down before `frame`, up before `frame` + `held`.
    void Click(int frame, int x, int y, int held = 3)
    {
        Press(frame, x, y);
        Release(frame + held, x, y);
    }
    void Type(int frame, const std::u32string& text)
    {
        for (char32_t c : text)
            hl::QueueChar(static_cast<uint64_t>(frame), c);
    }
    void Key(int frame, int virtualKey)
    {
        hl::QueueKey(static_cast<uint64_t>(frame), virtualKey, true);
        hl::QueueKey(static_cast<uint64_t>(frame), virtualKey, false);
    }

    // ---- running -------------------------------------------------------------------------------

    // Runs frames 1 to `frames` (the framework shuts down after the last).
    void Run(int frames)
    {
        std::string quit = "-quitafterframe:" + std::to_string(frames);
        std::string constant = "-constantframetime:0.02";
        char program[] = "quillmoor";
        char* argv[] = {program, quit.data(), constant.data()};
        DXUTSetProcessArguments(3, argv);
        DXUTInit(true, true, false);
        DXUTMainLoop();
    }

    // Events sent by frame `frame` (all of them for -1).
    std::vector<SentEvent> EventsOf(int kind, int frame = -1) const
    {
        std::vector<SentEvent> out;
        for (const SentEvent& e : events)
            if (e.kind == kind && (frame < 0 || e.frame == frame))
                out.push_back(e);
        return out;
    }

    CInterfaceWindow* Open(const std::vector<int>& definition, bool fadeIn = false, bool slideIn = false,
                           float slideX = 0, float slideY = -300, bool modal = true)
    {
        m_Definitions.push_back(definition);
        const std::vector<int>& kept = m_Definitions.back();
        return g_InterfaceManager.OpenWindow(kept.data(), static_cast<int>(kept.size()), modal, true, fadeIn, true,
                                             false, 5.0f, slideIn, slideIn, slideX, slideY);
    }

    // Called after each frame's update with the frame number.
    std::function<void(int)> afterUpdate;
    // Called after each frame's drawing with the frame number and its pixels.
    std::function<void(int, const Pixels&)> afterDraw;
    std::vector<SentEvent> events;
    // The handler's answer to GUI_UPGRADE.
    int upgradeAnswer = 0;

private:
    static int RecordEvent(GUIEventKind kind, int control, int window, int value)
    {
        if (!s_self)
            return 0;
        s_self->events.push_back({static_cast<int>(hl::FrameCount()), kind, control, window, value});
        return kind == GUI_UPGRADE ? s_self->upgradeAnswer : 0;
    }
    static void FrameMove(IDirect3DDevice9* device, double time, float elapsed)
    {
        OnFrameMove(device, time, elapsed);
        if (s_self && s_self->afterUpdate)
            s_self->afterUpdate(static_cast<int>(hl::FrameCount()));
    }
    static void FrameRender(IDirect3DDevice9* device, double time, float elapsed)
    {
        OnFrameRender(device, time, elapsed);
        if (s_self && s_self->afterDraw) {
            const uint32_t* back = device->BackBuffer();
            s_self->afterDraw(static_cast<int>(hl::FrameCount()), Pixels(back, back + kScreenW * kScreenH));
        }
    }

    static inline HeadlessInterface* s_self = nullptr;
    testing_support::TempDir m_Dir;
    CStringTable* m_pSavedTable = nullptr;
    std::vector<std::vector<int>> m_Definitions;
    bool m_bLeftHeld = false;
};

}  // namespace interface_test
