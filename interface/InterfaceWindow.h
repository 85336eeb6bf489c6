#pragma once
// One open window: built from a window definition by CInterfaceManager::OpenWindow, owned by
// the manager's stack, and owner of its elements.

#include <vector>

#include "graphics/SpriteAnim.h"
#include "interface/InterfaceElement.h"
#include "platform/Windows.h"

class CInterfaceWindow
{
public:
    CInterfaceWindow() = default;
    // Deletes the elements.
    ~CInterfaceWindow();
    CInterfaceWindow(const CInterfaceWindow&) = delete;
    CInterfaceWindow& operator=(const CInterfaceWindow&) = delete;

    // Puts the window at (x, y) and moves every element by the same difference.
    void Move(int x, int y);

    // Scratch animation through which Render draws parts of the elements, in the window colour.
    CSpriteAnim m_Anim;
    int m_Id = 0;  // word 0 of the definition; several windows may share it
    BYTE m_bModal = 0;
    BYTE m_bInteractive = 0;  // can be the top window and take input
    BYTE m_bAutoClose = 0;
    float m_fAutoCloseTime = 0;  // s left before GUI_TIMEOUT
    BYTE m_bFadeIn = 0;
    BYTE m_bFadeOut = 0;
    float m_fFade = 0;  // 0..1
    int m_X = 0;        // home plus the running slide offset
    int m_Y = 0;
    BYTE m_bSliding = 0;  // a slide-in runs
    BYTE m_bSlideIn = 0;
    BYTE m_bSlideOut = 0;
    float m_fSlideX = 0;  // px from home
    float m_fSlideY = 0;
    float m_fHomeX = 0;  // the definition's position
    float m_fHomeY = 0;
    float m_fSlide = 0;  // 0..1, 1 = at home
    std::vector<CInterfaceElement*> m_Elements;  // definition order
    float m_fFading = 0;  // 0 or 1: a fade runs, which blocks input
    BYTE m_bClosing = 0;  // stays on the stack until its slide-out and fade-out are over
    float m_fAlpha = 0;   // alpha of the whole window while a fade runs
};
