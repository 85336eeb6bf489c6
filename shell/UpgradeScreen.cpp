/*
 * Shows the upgrades and their state, with one table driving both the buttons and the picture
 * around them. UpdateUpgradeButtons copies levels and points from the save record into the
 * window's buttons and a string, and RenderUpgradeScreen then draws from those. The lock on an
 * icon is read back from its button, so the update has to run after the window opens and before
 * drawing for the two to agree. Nothing here buys an upgrade or changes the save record.
 */
#include "shell/UpgradeScreen.h"

#include <cwchar>

#include "board/Board.h"
#include "graphics/BitmapFont.h"
#include "graphics/Helpers.h"
#include "graphics/ParticleSystem.h"
#include "graphics/SpriteAnim.h"
#include "graphics/StringIds.h"
#include "graphics/StringTable.h"
#include "interface/InterfaceManager.h"
#include "interface/WindowDefinitions.h"
#include "platform/D3DX9.h"
#include "shell/DeviceLayer.h"
#include "shell/SaveGame.h"

// Columns are 160 pixels apart, and the second row is shifted by half a column: 80, 240 and so on
// above, 160, 320 and so on below. The icon frame is independent of the order: the charge upgrade
// uses frame 3 and the time upgrade frame 2.
const UpgradeSlot g_UpgradeSlots[UPGRADE_SLOTS] = {
    {IDC_UPGRADE_FIRST + 0, SAVE_POWER_LEVEL + 0, STR_UPGRADE_BOMB, 80, 0, 0, 0},
    {IDC_UPGRADE_FIRST + 1, SAVE_POWER_LEVEL + 1, STR_UPGRADE_BLAST, 240, 0, 1, 0},
    {IDC_UPGRADE_FIRST + 2, SAVE_POWER_LEVEL + 2, STR_UPGRADE_REWARD, 400, 0, 2, 5},
    {IDC_UPGRADE_FIRST + 3, SAVE_POWER_LEVEL + 3, STR_UPGRADE_LIGHTNING, 560, 0, 3, 15},
    {IDC_UPGRADE_FIRST + 4, SAVE_POWER_LEVEL + 4, STR_UPGRADE_COLOUR, 720, 0, 4, 20},
    {IDC_UPGRADE_FIRST + 5, SAVE_COMBO_UPGRADE, STR_UPGRADE_COMBO, 160, 1, 0, 5},
    {IDC_UPGRADE_FIRST + 6, SAVE_ROWS_UPGRADE, STR_UPGRADE_ROWS, 320, 1, 1, 15},
    {IDC_UPGRADE_FIRST + 7, SAVE_CHARGE_UPGRADE, STR_UPGRADE_CHARGE, 480, 1, 3, 20},
    {IDC_UPGRADE_FIRST + 8, SAVE_TIME_UPGRADE, STR_UPGRADE_TIME, 640, 1, 2, 10},
};

namespace {

const int kLevelMax = 4;
const int kPowerIcons = 19;  // of the board sprite file
const int kLabelY[2] = {140, 290};
const int kIconY[2] = {200, 350};
const DWORD kWhite = 0xFFFFFFFF;
const DWORD kLockedTint = 0xFF777777;
const int kGlowAnimation = 4;  // of the particle sprite file
const float kBoxX = 70, kBoxY = 520;

// The row chooses both the sprite file and the animation number, which must change together
// because a number has meaning only within its own file.
void DrawIcon(const UpgradeSlot& slot, bool locked)
{
    CSpriteFile* file = slot.row == 0 ? &g_Board.m_Sprites : &g_InterfaceManager.m_Sprites;
    CSpriteAnim icon(slot.row == 0 ? kPowerIcons : IANIM_UPGRADE_ICONS, slot.x, kIconY[slot.row]);
    icon.m_nFrame = slot.iconFrame;
    icon.m_Colour = locked ? kLockedTint : kWhite;
    icon.Draw(file);
    // Drawn after the icon at the same point, so the lock lies on top; it comes from the interface
    // sprites for both rows.
    if (locked) {
        CSpriteAnim lock(IANIM_LOCK, slot.x, kIconY[slot.row]);
        lock.Draw(&g_InterfaceManager.m_Sprites);
    }
}

// The sprite is drawn at the origin and the transform scales, turns and then moves it to the box.
// Giving the sprite a position as well would scale and turn that position too. The transform stays
// set on return, so the caller must reset it.
void DrawGlow(float scale, float angle, DWORD colour)
{
    D3DXMATRIX transform;
    const D3DXVECTOR2 at(kBoxX, kBoxY);
    D3DXMatrixAffineTransformation2D(&transform, scale, nullptr, angle, &at);
    g_pSprite->SetTransform(&transform);
    CSpriteAnim glow(kGlowAnimation, 0, 0);
    glow.m_Colour = colour;
    glow.Draw(&g_ParticleSystem.m_Sprites);
}

}  // namespace

void UpdateUpgradeButtons()
{
    if (g_pStringTable) {
        // Sixteen units hold any int: the longest, -2147483648, takes 11 and a terminator.
        WCHAR text[16];
        swprintf(text, 16, L"%d", g_SaveData[SAVE_POINTS]);
        g_pStringTable->SetString(STR_POINTS_LEFT, text);
    }
    for (const UpgradeSlot& slot : g_UpgradeSlots) {
        CInterfaceElement* button = g_InterfaceManager.FindElement(slot.control);
        if (!button)
            continue;
        button->m_Extra = g_SaveData[slot.saveEntry];
        // The greyed and disabled flags are only set here, never cleared.
        if (button->m_Extra >= kLevelMax)
            button->m_bGreyed = 1;
        // The unlock level itself is enough: a slot with 15 is locked at level 14 and open at 15.
        // Once the game has been completed, no slot is locked by level.
        if (g_SaveData[SAVE_GAME_COMPLETE] == 0 && slot.unlockLevel > g_SaveData[SAVE_LEVEL])
            button->m_bDisabled = 1;
    }
}

void RenderUpgradeScreen(float time, IDirect3DDevice9* device)
{
    g_InterfaceManager.DrawFrame(IANIM_FRAME, -10, 130, 820, 320, -1, 1.0f);
    // The powers first, then the general upgrades; a locked button shows its icon grey and locked.
    for (const UpgradeSlot& slot : g_UpgradeSlots) {
        g_Fonts[1].DrawString(slot.x, kLabelY[slot.row], static_cast<WORD>(slot.labelString), kWhite, FONT_CENTER,
                              nullptr);
        // With no button found, the icon is drawn as unlocked.
        const CInterfaceElement* button = g_InterfaceManager.FindElement(slot.control);
        DrawIcon(slot, button && button->m_bDisabled);
    }
    if (g_pSprite && device) {
        SetBlendAdditive(device, true);
        // The two glows turn in opposite directions at different speeds, about 38 and 50 seconds a
        // turn, so their overlap keeps changing.
        DrawGlow(2.5f, time / 6, kWhite);
        DrawGlow(2.1f, -0.125f * time, 0x99FFFFFF);
        // Without this reset, the box and everything drawn later through the sprite would keep the
        // last glow's scale, angle and offset.
        g_pSprite->SetTransform(&g_matIdentity);
        SetBlendAdditive(device, false);
    }
    CSpriteAnim box(IANIM_POINTS_BOX, static_cast<int>(kBoxX), static_cast<int>(kBoxY));
    box.Draw(&g_InterfaceManager.m_Sprites);
    g_Fonts[1].DrawString(70, 500, STR_POINTS, kWhite, FONT_CENTER, nullptr);
    g_Fonts[0].DrawString(70, 510, STR_POINTS_LEFT, kWhite, FONT_CENTER, nullptr);
}
