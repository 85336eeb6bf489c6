#include "shell/GuiCommands.h"

int OnGUIEvent(GUIEventKind, int, int, int)
{
    return 0;
}
