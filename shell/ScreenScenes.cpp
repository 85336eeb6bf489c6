// The screens the shell runs itself besides the loading screen: the hidden-items bonus, the
// credits and the game-completed screen.

#include <cmath>
#include <cstdlib>

#include "board/Board.h"
#include "graphics/BitmapFont.h"
#include "graphics/Helpers.h"
#include "graphics/ParticleSystem.h"
#include "graphics/StringIds.h"
#include "graphics/StringTable.h"
#include "scenes/Back.h"
#include "shell/FrameDriver.h"
#include "shell/SaveGame.h"
#include "shell/ScreenFlow.h"
#include "shell/ScreenFlowInternal.h"

namespace {

// Values of g_nScreenState while the bonus scene runs. UpdateBonusScreen moves from opening to
// search, OnItemFound moves from search to found-all when nothing is left, and the timer then
// leads to closing.
enum BonusStep
{
    BONUS_OPENING = 0,
    BONUS_SEARCH = 1,
    BONUS_FOUND_ALL = 2,
    BONUS_CLOSING = 3,
};

// The bonus scene's menu button.
const int kMenuButtonX = 650, kMenuButtonY = 565, kMenuButtonW = 140, kMenuButtonH = 20;
const int kFoundParticle = 24;
const int kTrailParticle = 4;
const BYTE kLayerTop = 1;
const BYTE kLayerGlow = 0x20;
// The credits scroll at this many pixels a second and start again below the screen.
const float kCreditsSpeed = 20;
const float kCreditsEnd = 1500;
const float kCreditsRestart = -450;

// 0, 1 or 2 for the bonus of chapter 1, 2 or 3 (BACK2, BACK3, BACK4); -1 on any other background.
int BonusChapter()
{
    // The result indexes the saved bonus flags and the chapter messages, so BACK2, BACK3 and BACK4
    // must stay consecutive and in chapter order. Callers must test for -1 before using it as an
    // index.
    return g_Back.m_State >= BACK2 && g_Back.m_State <= BACK4 ? g_Back.m_State - BACK2 : -1;
}

// A firework anywhere on the screen.
void RandomFirework()
{
    // The divisors map a rand() range of 0 to 32767 onto the 800 by 600 screen: 32767 / 40.95875
    // is about 800, and 32767 / 54.611668 is about 600. Another RAND_MAX would need other
    // divisors.
    float x = static_cast<float>(rand()) / 40.95875f;
    float y = static_cast<float>(rand()) / 54.611668f;
    g_ParticleSystem.Firework(x, y);
}

void UpdateScreenAnim(float elapsed)
{
    g_ScreenAnim.Update(&g_InterfaceManager.m_Sprites, elapsed, false);
}

// The position comes from the time alone, so a skipped frame causes no drift. x swings between 100
// and 700 and y between 200 and 400; at time 0 the animation stands at (700, 300). The two rates
// differ, so the path is not a plain ellipse.
void DrawScreenAnim(float time)
{
    g_ScreenAnim.m_x = static_cast<int>(std::cos(0.2f * time) * 300 + 400);
    g_ScreenAnim.m_y = static_cast<int>(std::sin(0.35f * time) * 100 + 300);
    g_ScreenAnim.Draw(&g_InterfaceManager.m_Sprites);
}

// Marks the find at the mouse position, so it must run in the same update as the click. With left
// at 0 it also sets the chapter's bonus flag and starts the two-second celebration;
// UpdateBonusScreen writes the save when that ends.
void OnItemFound(int left)
{
    D3DXVECTOR2 at(static_cast<float>(g_nMouseX), static_cast<float>(g_nMouseY));
    g_ParticleSystem.RingBurst(at.x, at.y, 0xFFFFFFFF, 20, 20);
    g_ParticleSystem.AddParticle(kFoundParticle, 0, 1, &at, nullptr, nullptr, 1.4f, 0.5f, 1.0f, 0, 0, 0.4f, 0,
                                 0xFFFFFFFF, kLayerTop);
    if (left == 0) {
        int chapter = BonusChapter();
        if (chapter >= 0)
            g_SaveData[SAVE_BONUS_DONE1 + chapter] = 1;
        g_fScreenTimer = 2.0f;
        g_nScreenState = BONUS_FOUND_ALL;
        if (g_pStringTable) {
            D3DXVECTOR2 middle(400, 300);
            g_ParticleSystem.AddText(g_pStringTable->GetGlyphs(STR_EXCELLENT), g_pStringTable->GetLength(STR_EXCELLENT),
                                     0, &middle, nullptr, nullptr, 2.0f, 1.0f, 0.1f, 0, 0, 0.2f, 0.2f, 0xFFFFFFFF,
                                     kLayerTop);
        }
        g_ParticleSystem.Firework(400, 300);
        g_ParticleSystem.Firework(300, 270);
        g_ParticleSystem.Firework(500, 270);
        PlayScreenSound(SOUND_FANFARE, 0);
    }
    // Played for the last item too, on top of the fanfare.
    PlayScreenSound(SOUND_COLLECTED, 0);
}

}  // namespace

// Runs one step of the bonus scene per call. The opening step and a click on the menu button
// return early, so the particles are not advanced in that call.
void UpdateBonusScreen(float elapsed)
{
    switch (g_nScreenState) {
    case BONUS_OPENING: {
        int chapter = BonusChapter();
        // Start and found messages alternate in the message ids, two per chapter: chapter index 1
        // gives MSG_BONUS1_START + 2. On another background no message is shown, but the search
        // still begins.
        if (chapter >= 0)
            ShowMessage(MSG_BONUS1_START + 2 * chapter, true, true);
        g_nScreenState = BONUS_SEARCH;
        return;
    }
    case BONUS_SEARCH:
        if (g_nLeftButton == MOUSE_PRESSED) {
            // Tested before the hidden items, so that a click on the button is never counted as a
            // miss.
            if (MouseInRect(kMenuButtonX, kMenuButtonY, kMenuButtonW, kMenuButtonH)) {
                g_Board.OpenLevelMenu();
                return;
            }
            // A negative result means that nothing was hit; otherwise it is the number still to
            // find, and 0 ends the search.
            int left = g_Back.OnHiddenItemsClick(g_nMouseX, g_nMouseY);
            if (left < 0)
                PlayScreenSound(SOUND_MISS, 0);
            else
                OnItemFound(left);
        }
        break;
    case BONUS_FOUND_ALL:
        g_fScreenTimer -= elapsed;
        if (g_fScreenTimer <= 0) {
            g_nScreenState = BONUS_CLOSING;
            g_fScreenTimer = 1.0f;
            // The bonus flag was already set in OnItemFound, so this save includes it. Saving
            // comes before the message and the transition, so leaving during either does not lose
            // the bonus.
            StoreProgress();
            SaveGame();
            int chapter = BonusChapter();
            if (chapter >= 0)
                ShowMessage(MSG_BONUS1_FOUND + 2 * chapter, true, true);
        }
        break;
    case BONUS_CLOSING:
        g_fScreenTimer -= elapsed;
        if (g_fScreenTimer <= 0)
            StartTransition(SCREEN_MAP, 2, 0);
        break;
    default:
        break;
    }
    g_ParticleSystem.Update(elapsed);
}

void UpdateCreditsScreen(float elapsed, float time)
{
    UpdateScreenAnim(elapsed);
    g_Back.FrameMove(elapsed, time);
    g_fScreenTimer += kCreditsSpeed * elapsed;
    if (g_fScreenTimer > kCreditsEnd)
        g_fScreenTimer = kCreditsRestart;
    if (g_bTick1s)
        RandomFirework();
}

void RenderCreditsScreen(float elapsed, float time)
{
    g_ParticleSystem.RenderLayer(kLayerGlow, true);
    DrawScreenAnim(time);
    // Ornament and text share the scroll offset and so move up together, the text starting 310
    // pixels lower. After a restart at -450 they stand at y 750 and 1060, both below the 600-pixel
    // screen.
    g_InterfaceManager.DrawOrnament(400, 300 - g_fScreenTimer, elapsed, time, 1.0f);
    if (g_pStringTable)
        g_Fonts[1].DrawWrapped(100, static_cast<int>(610 - g_fScreenTimer), 800, g_Fonts[1].GetLineHeight(),
                               g_pStringTable->GetGlyphs(STR_CREDITS), g_pStringTable->GetLength(STR_CREDITS),
                               0xFFFFFFFF, nullptr, 0);
    // Does not use the scroll position, so the version stays in the bottom left corner while the
    // credits pass.
    g_Fonts[2].DrawString(5, 595, STR_VERSION, 0x88FFFFFF, FONT_BASELINE | FONT_RETURN_END, nullptr);
}

void UpdateCompleteScreen(float elapsed, float time)
{
    UpdateScreenAnim(elapsed);
    g_Back.FrameMove(elapsed, time);
    if (g_bTick1s)
        RandomFirework();
    if (g_bTick50ms) {
        // The trail's source circles the screen centre once every 2 pi seconds, about 6.3. At time
        // 0 it is at (400, 550), and it stays 50 pixels inside the screen's edges.
        D3DXVECTOR2 at(400 + 350 * std::sin(time), 300 + 250 * std::cos(time));
        // Gives a random value from 0 to about pi, as 32767 / 10430.06 is roughly 3.14.
        float spin = static_cast<float>(rand()) / 10430.06f;
        g_ParticleSystem.AddParticle(kTrailParticle, 0, 0, &at, nullptr, nullptr, 0.75f, 0.5f, -0.2f, 0, spin, 0.2f,
                                     0.1f, 0xFFFFFFFF, kLayerGlow);
    }
}

// The particles are drawn first so that the animation and the texts lie over them. The title is
// drawn by string id; the other two texts need glyphs from the string table and are left out when
// there is none.
void RenderCompleteScreen(float time)
{
    g_ParticleSystem.RenderLayer(kLayerGlow, true);
    DrawScreenAnim(time);
    g_Fonts[0].DrawString(400, 100, STR_COMPLETE_TITLE, 0xFFFFFFFF, FONT_CENTER, nullptr);
    if (!g_pStringTable)
        return;
    g_Fonts[1].DrawWrapped(400, 200, 700, g_Fonts[1].GetLineHeight(), g_pStringTable->GetGlyphs(STR_COMPLETE_TEXT),
                           g_pStringTable->GetLength(STR_COMPLETE_TEXT), 0xFFFFFFFF, nullptr, FONT_CENTER);
    g_Fonts[0].DrawScaled(400, 40, g_pStringTable->GetGlyphs(STR_FINAL_SCORE), g_pStringTable->GetLength(STR_FINAL_SCORE),
                          0xFF00FF00, FONT_CENTER, 0.7f, nullptr);
}
