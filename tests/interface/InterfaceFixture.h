#pragma once
// What the interface tests share: the default content the build wrote (the interface sprite
// file, the three fonts and the string table) loaded as the loading screen loads it, on a
// software device with the shared sprite batcher, and an empty window stack around each test.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "graphics/BitmapFont.h"
#include "graphics/SpriteAnim.h"
#include "graphics/StringTable.h"
#include "interface/InterfaceManager.h"
#include "platform/D3D9.h"
#include "platform/D3DX9.h"
#include "platform/internal/Text.h"
#include "shell/DeviceLayer.h"
#include "shell/Folders.h"
#include "ScreenDevice.h"
#include "TestSupport.h"

namespace interface_test {

class InterfaceTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const std::wstring game = plat::WideFromUtf8(std::string(QUILLMOOR_GAME_DIR) + "/");
        // The error log and the scratch file go to a folder of this test program's own.
        s_pUserDir = new testing_support::TempDir;
        const std::wstring temp = plat::WideFromUtf8(s_pUserDir->Path().string() + "/");
        swprintf(g_szProgramFolder, MAX_PATH, L"%ls", game.c_str());
        swprintf(g_szUserFolder, MAX_PATH, L"%ls", temp.c_str());
        swprintf(g_szTempFile, MAX_PATH, L"%lsdata.tmp", temp.c_str());

        s_pScreen = new testing_support::ScreenDevice;
        ASSERT_TRUE(s_pScreen->Create("", false));
        s_pDevice = s_pScreen->device;

        // The device hooks and the loading screen's steps, in the game's order.
        for (CBitmapFont& font : g_Fonts)
            font.OnCreateDevice(s_pDevice);
        g_Fonts[1].m_Spacing = -2;
        g_Fonts[2].m_Spacing = -1;
        g_InterfaceManager.OnCreateDevice(s_pDevice);
        ASSERT_TRUE(LoadStringTable()) << "strings.ykt of the built game folder";
        ASSERT_EQ(g_Fonts[2].Load(13, 14, nullptr), 0);
        ASSERT_EQ(g_Fonts[1].Load(11, 12, nullptr), 0);
        ASSERT_EQ(g_Fonts[0].Load(10, 9, nullptr), 0);
        ASSERT_GE(g_InterfaceManager.LoadSprites(INTERFACE_SPRITE_ENTRY), 0) << "the interface sprite file";
    }

    static void TearDownTestSuite()
    {
        g_InterfaceManager.OnDestroyDevice();
        for (CBitmapFont& font : g_Fonts)
            font.OnDestroyDevice();
        delete g_pStringTable;
        g_pStringTable = nullptr;
        delete s_pScreen;
        s_pScreen = nullptr;
        s_pDevice = nullptr;
        g_szUserFolder[0] = 0;
        g_szTempFile[0] = 0;
        delete s_pUserDir;
        s_pUserDir = nullptr;
    }

    void TearDown() override { ClearWindows(); }

    // Deletes every window at once, as the manager's update does once they are closed.
    static void ClearWindows()
    {
        for (CInterfaceWindow* window : g_InterfaceManager.m_Windows)
            delete window;
        g_InterfaceManager.m_Windows.clear();
        g_InterfaceManager.m_pTopWindow = nullptr;
    }

    static CSpriteFile* Sprites() { return &g_InterfaceManager.m_Sprites; }

    // The stored rectangle of frame n of an interface animation.
    static CRect4 Frame(int animation, int frame)
    {
        CSpriteAnim anim(animation, 0, 0);
        anim.m_nFrame = frame;
        return anim.GetFrameRect(Sprites());
    }

    static int TextWidth(int font, int stringId)
    {
        return g_Fonts[font].GetTextWidth(g_pStringTable->GetGlyphs(stringId), g_pStringTable->GetLength(stringId));
    }

    static int WrappedHeight(int font, int stringId, int width)
    {
        const CBitmapFont& f = g_Fonts[font];
        return f.GetWrappedHeight(0, 0, width, f.GetLineHeight(), g_pStringTable->GetGlyphs(stringId),
                                  g_pStringTable->GetLength(stringId));
    }

    // Opens a definition plainly: modal, interactive, no fades, no slides.
    static CInterfaceWindow* Open(const int* definition, int words)
    {
        return g_InterfaceManager.OpenWindow(definition, words, true, true, false, false, false, 5, false, false, 0,
                                             -300);
    }

    static testing_support::ScreenDevice* s_pScreen;
    static IDirect3DDevice9* s_pDevice;
    static testing_support::TempDir* s_pUserDir;
};

inline testing_support::TempDir* InterfaceTest::s_pUserDir = nullptr;
inline testing_support::ScreenDevice* InterfaceTest::s_pScreen = nullptr;
inline IDirect3DDevice9* InterfaceTest::s_pDevice = nullptr;

}  // namespace interface_test
