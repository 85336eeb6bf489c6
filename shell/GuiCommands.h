#pragma once
// The shell's handler of the interface's events: what every button, check box, slider and
// upgrade button does to the game.

#include "interface/InterfaceManager.h"

// -1 refuses a GUI_UPGRADE; every other event gives 0.
int OnGUIEvent(GUIEventKind kind, int controlId, int windowId, int value);
