#include "shell/UpgradeScreen.h"

void RenderUpgradeScreen(float, IDirect3DDevice9*) {}

void UpdateUpgradeButtons() {}
