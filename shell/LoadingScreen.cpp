// The loading screen: the bar fills while the string table, the fonts, the sprite files and the
// high scores load, then a click goes on to the menu.

#include <cmath>

#include "board/Board.h"
#include "graphics/BitmapFont.h"
#include "graphics/ParticleSystem.h"
#include "graphics/StringIds.h"
#include "graphics/StringTable.h"
#include "platform/DXUT.h"
#include "scenes/Back.h"
#include "scenes/MapScreen.h"
#include "shell/DeviceLayer.h"
#include "shell/FrameDriver.h"
#include "shell/HighScores.h"
#include "shell/ScreenFlow.h"
#include "shell/ScreenFlowInternal.h"
#include "shell/Users.h"
#include "shell/WinMain.h"

namespace {

enum LoadingStep
{
    LOADING_WAIT_BACKGROUND = 0,
    LOADING_FIRST_FILL = 1,
    LOADING_FILES = 2,
    LOADING_SECOND_FILL = 3,
    LOADING_PROMPT = 4,
    LOADING_DONE = 5,
};

const float kFillRate = 0.8f;
const float kFirstFill = 0.4f;
const float kFilesShare = 0.2f;
// The bar of the loading picture, and the black cover over its empty part.
const int kBarX = 290;
const int kBarY = 564;
const int kBarWidth = 220;
const int kCoverWidth = 219;
const int kCoverHeight = 21;

// The string table, the fonts, the sprite files and the high scores, all in one frame.
// False when the game cannot go on without the string table.
bool LoadGameFiles()
{
    if (!LoadStringTable()) {
        ShowCorruptFilesBox();
        PostQuitMessage(DXUTERR_MEDIANOTFOUND);
        return false;
    }
    g_Fonts[2].Load(13, 14, nullptr);
    g_Fonts[1].Load(11, 12, nullptr);
    g_Fonts[0].Load(10, 9, nullptr);
    g_ParticleSystem.LoadSprites(7);
    g_InterfaceManager.LoadSprites(INTERFACE_SPRITE_ENTRY);
    g_Board.LoadSprites(18);
    g_MapScreen.LoadSprites(20);
    if (!LoadHighScores()) {
        FillDefaultHighScores();
        SaveHighScores();
    }
    SetHighScoreText(0, 0);
    MakeCursorSettingLive();
    if (g_bCustomCursor)
        SetCursor(nullptr);
    else
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    return true;
}

}  // namespace

void UpdateLoadingScreen(float elapsed)
{
    switch (g_nScreenState) {
    case LOADING_WAIT_BACKGROUND:
        // The picture has faded in; without its picture the background never enters its
        // loading state, and the files are loaded all the same.
        if (g_Back.m_Step == 1 || g_Back.m_State != LOADING) {
            g_nScreenState = LOADING_FIRST_FILL;
            g_fLoadingProgress = 0;
        }
        break;
    case LOADING_FIRST_FILL:
        g_fLoadingProgress += kFillRate * elapsed;
        if (g_fLoadingProgress >= kFirstFill)
            g_nScreenState = LOADING_FILES;
        break;
    case LOADING_FILES:
        if (!LoadGameFiles()) {
            g_nScreenState = LOADING_DONE;
            break;
        }
        g_fLoadingProgress += kFilesShare;
        g_nScreenState = LOADING_SECOND_FILL;
        break;
    case LOADING_SECOND_FILL:
        g_fLoadingProgress += kFillRate * elapsed;
        if (g_fLoadingProgress >= 1) {
            g_fLoadingProgress = 1;
            g_nScreenState = LOADING_PROMPT;
            PlayScreenSound(SOUND_COLLECTED, 0);
        }
        break;
    case LOADING_PROMPT:
        if (g_nLeftButton != MOUSE_UP || g_nRightButton != MOUSE_UP) {
            g_nScreenState = LOADING_DONE;
            StartTransition(SCREEN_MENU, 0, 0);
        }
        break;
    default:
        break;
    }
}

void RenderLoadingScreen(float time)
{
    const float progress = g_fLoadingProgress;
    RECT cover = {0, 0, static_cast<LONG>(std::floor((1 - progress) * kCoverWidth)), kCoverHeight};
    D3DXVECTOR3 at(static_cast<float>(kBarX + static_cast<int>(std::floor(progress * kBarWidth))),
                   static_cast<float>(kBarY), 0);
    if (g_pSprite)
        g_pSprite->Draw(g_Back.m_pTexture, &cover, nullptr, &at, 0xFF000000);
    if (g_nScreenState == LOADING_PROMPT) {
        D3DCOLOR colour = static_cast<int>(std::floor(time * 10)) % 10 < 5 ? 0xFFFFFFFF : 0xFFFF8888;
        g_Fonts[1].DrawString(400, 540, STR_CLICK_TO_CONTINUE, colour, FONT_CENTER | FONT_MIDDLE, nullptr);
    }
}
