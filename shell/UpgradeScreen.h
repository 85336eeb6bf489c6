#pragma once
// The upgrade screen.

#include "platform/D3D9.h"

void RenderUpgradeScreen(float time, IDirect3DDevice9* device);
// The upgrade buttons' levels and locks from the save record.
void UpdateUpgradeButtons();
