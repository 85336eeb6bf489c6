#pragma once
// What the interface's source files share: the name box's cursor blink, the click sound and
// the small tests of an element's state.

#include "interface/InterfaceElement.h"

// Seconds into the name box's blink, 0 to 0.5; the cursor shows above 0.3.
extern float g_fBlinkTimer;

// The dragged thumb, by control id: every element with that id counts as under the mouse
// while the button is held.
extern BYTE g_bCaptured;
extern int g_nCapturedId;

inline bool IsHovered(const CInterfaceElement* e)
{
    return (e->m_State & 0x0F) != 0;
}

// The left button is down on it (the part states of scroll bars and sliders count too).
inline bool IsPressed(const CInterfaceElement* e)
{
    return (e->m_State & 0xF0) != 0 && !IsHovered(e);
}
