#pragma once
// The upgrade screen: the upgrade window's nine buttons over a picture of their labels, icons
// and locks, a turning glow and the box with the points left.

#include "platform/D3D9.h"

// One upgrade: its button, the save entry of its level, and the campaign level from which it
// can be bought before the game has been completed.
struct UpgradeSlot
{
    int control;
    int saveEntry;
    int labelString;
    int x;  // centre of the label and the icon
    int row;  // 0 the powers, 1 the general upgrades
    int iconFrame;  // powers: of board animation 19; general: of interface animation 22
    int unlockLevel;
};

constexpr int UPGRADE_SLOTS = 9;
extern const UpgradeSlot g_UpgradeSlots[UPGRADE_SLOTS];

void RenderUpgradeScreen(float time, IDirect3DDevice9* device);
// The buttons' levels, greying and locks from the save record; string 51 = the points left.
void UpdateUpgradeButtons();
