// The interface's frame: the life cycle of every window (auto-close, slides, fades, deletion),
// the mouse on the top window's elements, the keys of its name boxes, and the help box.
//
// Event handlers run inside FrameMove and may open and close windows. Windows are walked by
// index and deleted only in the life-cycle step, and the element pass ends after every event
// that can change the stack (a click, a check, an upgrade, a leave), so nothing it still
// touches has gone.

#include "graphics/BitmapFont.h"
#include "graphics/Helpers.h"
#include "graphics/StringTable.h"
#include "interface/InterfaceInternal.h"
#include "interface/InterfaceManager.h"
#include "interface/WindowDefinitions.h"
#include "shell/FrameDriver.h"
#include "shell/GuiCommands.h"
#include "shell/ScreenFlow.h"
#include "shell/Users.h"
#include "sound/SoundManager.h"

int (*g_pfnGUIEventHandler)(GUIEventKind kind, int controlId, int windowId, int value) = OnGUIEvent;

float g_fBlinkTimer = 0;

BYTE g_bCaptured = 0;
int g_nCapturedId = -1;
static float g_fRepeatTimer = 0;
// The mouse at the previous input pass, for the thumb's drag. The frame driver keeps its own
// position of the previous 25-ms tick; the two are unrelated.
static int g_nDragPrevX = 0;
static int g_nDragPrevY = 0;

static int SendEvent(GUIEventKind kind, int controlId, int windowId, int value)
{
    return g_pfnGUIEventHandler ? g_pfnGUIEventHandler(kind, controlId, windowId, value) : 0;
}

static void PlayClick()
{
    if (g_pSoundManager)
        g_pSoundManager->Play(SOUND_CLICK, 0);
}

static void EndCapture()
{
    g_fRepeatTimer = 0;
    g_bCaptured = 0;
    g_nCapturedId = -1;
}

// The top window takes the mouse and the keys unless it closes or fades, or a screen
// transition runs.
static bool AcceptsInput(const CInterfaceManager* ui)
{
    const CInterfaceWindow* top = ui->m_pTopWindow;
    return top && !g_bTransition && !top->m_bClosing && top->m_fFading == 0;
}

// ---- the window life cycle ------------------------------------------------------------------

// Puts a sliding window at home + offset, eased by how far the slide still has to go.
static void MoveBySlide(CInterfaceWindow* w)
{
    const float e = EaseHermite(1.0f - w->m_fSlide);
    w->Move(static_cast<int>(w->m_fHomeX + w->m_fSlideX * e), static_cast<int>(w->m_fHomeY + w->m_fSlideY * e));
}

// One closing window's slide-out and fade-out; false when neither had anything left to do.
static bool StepClosing(CInterfaceWindow* w, float elapsed)
{
    bool stepped = false;
    if (w->m_bSlideOut && w->m_fSlide > 0) {
        w->m_fSlide -= 2 * elapsed;
        if (w->m_fSlide < 0) {
            w->m_fSlide = 0;
            w->m_bSliding = 0;
        }
        MoveBySlide(w);
        stepped = true;
    }
    if (w->m_bFadeOut && w->m_fFade > 0) {
        w->m_fFade -= 2 * elapsed;
        if (w->m_fFade < 0)
            w->m_fFade = 0;
        w->m_fAlpha = w->m_fFade;
        w->m_fFading = 1;
        stepped = true;
    }
    return stepped;
}

static void StepOpening(CInterfaceWindow* w, float elapsed)
{
    if (w->m_bSliding && w->m_bSlideIn && w->m_fSlide < 1) {
        w->m_fSlide += 2 * elapsed;
        if (w->m_fSlide >= 1) {
            w->m_fSlide = 1;
            w->m_bSliding = 0;
        }
        MoveBySlide(w);
    }
    if (w->m_fFading != 0 && w->m_bFadeIn && w->m_fFade < 1) {
        w->m_fFade += 2 * elapsed;
        w->m_fAlpha = w->m_fFade;
        if (w->m_fFade >= 1) {
            w->m_fFade = 1;
            w->m_fAlpha = 1;
            w->m_fFading = 0;
        }
    }
}

// ---- the elements under the mouse -----------------------------------------------------------

static void SetRatio(CInterfaceElement* e)
{
    e->m_fRatio = static_cast<float>(e->m_Value) / static_cast<float>(e->m_Maximum);
}

// A slider or scroll bar whose track leaves the thumb no room takes no input.
static bool HasTravel(const CInterfaceElement* e)
{
    return e->m_Maximum >= 1;
}

// Scrolls the box a bar belongs to by the bar's position; without one, a bar reports its step.
static void ScrollLinked(CInterfaceElement* bar, bool integer, bool reportUnlinked, int windowId)
{
    CInterfaceElement* box = bar->m_pLinked;
    if (!box) {
        if (reportUnlinked)
            SendEvent(GUI_SCROLL, bar->m_Id, windowId, 0);
        return;
    }
    if (integer)
        box->m_Value = static_cast<int>(static_cast<long long>(box->m_Maximum) * bar->m_Value / bar->m_Maximum);
    else
        box->m_Value = static_cast<int>(static_cast<float>(box->m_Maximum) * static_cast<float>(bar->m_Value) /
                                        static_cast<float>(bar->m_Maximum));
}

// One step of an arrow, down (-1) or up (+1): the press moves the box in floating point, the
// repeat of a held arrow in integers.
static void StepArrow(CInterfaceElement* e, int delta, bool integer, int windowId)
{
    if (delta < 0 ? e->m_Value == 0 : e->m_Value == e->m_Maximum)
        return;
    e->m_Value += delta;
    SetRatio(e);
    if (e->m_Type == ELEM_SCROLLBAR)
        ScrollLinked(e, integer, true, windowId);
    else
        SendEvent(GUI_SLIDER, e->m_Id, windowId, 0);
}

// The arrows of a scroll bar (vertical) or a slider (horizontal): 0 none, -1 the low one, +1
// the high one.
static int ArrowUnderMouse(const CInterfaceElement* e)
{
    if (MouseInRect(e->m_X, e->m_Y, e->m_LeftWidth, e->m_LeftHeight))
        return -1;
    if (e->m_Type == ELEM_SCROLLBAR) {
        if (MouseInRect(e->m_X, e->m_Y + e->m_Height - e->m_RightHeight, e->m_RightWidth, e->m_RightHeight))
            return 1;
    } else if (MouseInRect(e->m_X + e->m_Width - e->m_RightWidth, e->m_Y, e->m_RightWidth, e->m_RightHeight)) {
        return 1;
    }
    return 0;
}

// The press of the left button on an element. False when the element pass must end.
static bool Press(CInterfaceManager* ui, CInterfaceElement* e, int windowId)
{
    PlayClick();
    switch (e->m_Type) {
    case ELEM_CHECKBOX:
        e->m_bChecked = !e->m_bChecked;
        SendEvent(GUI_CHECK, e->m_Id, windowId, 0);
        return false;
    case ELEM_BUTTON:
    case ELEM_IMAGE_BUTTON:
    case ELEM_RING_BUTTON:
        SendEvent(GUI_CLICK, e->m_Id, windowId, 0);
        ui->m_fHelpAlpha = 0;
        ui->m_HelpKey = -1;
        return false;
    case ELEM_LIST: {
        const RECT& r = e->m_TextRect;
        if (!MouseInRect(r.left, r.top, r.right - r.left, r.bottom - r.top))
            break;
        // A font that did not load has no line height to count lines by.
        const int lineHeight = g_Fonts[1].GetLineHeight();
        if (lineHeight < 1)
            break;
        const int line = (g_nMouseY - r.top + e->m_Value) / lineHeight;
        if (line < 0 || line >= e->m_LineCount || line == e->m_Selection)
            break;
        e->m_Selection = line;
        SendEvent(GUI_SELECT, e->m_Id, windowId, line);
        break;
    }
    case ELEM_SCROLLBAR:
        if (!HasTravel(e))
            break;
        if (MouseInRect(e->m_X, e->m_Y, e->m_LeftWidth, e->m_LeftHeight)) {
            e->m_State = ELEMSTATE_LOW_PART;
            StepArrow(e, -1, false, windowId);
        }
        if (MouseInRect(e->m_X, e->m_Y + e->m_Height - e->m_RightHeight, e->m_RightWidth, e->m_RightHeight)) {
            e->m_State = ELEMSTATE_HIGH_PART;
            StepArrow(e, 1, false, windowId);
        }
        break;
    case ELEM_SLIDER:
        if (!HasTravel(e))
            break;
        if (const int arrow = ArrowUnderMouse(e))
            StepArrow(e, arrow, false, windowId);
        break;
    default:
        break;
    }
    return true;
}

// The held left button on a scroll bar or a slider: the thumb follows the mouse, a held arrow
// repeats 100 times a second.
static void Hold(CInterfaceElement* e, float elapsed, int dx, int dy, int windowId)
{
    if ((e->m_Type != ELEM_SCROLLBAR && e->m_Type != ELEM_SLIDER) || !HasTravel(e))
        return;
    const bool vertical = e->m_Type == ELEM_SCROLLBAR;
    const int thumbX = vertical ? e->m_X : e->m_X + e->m_LeftWidth + e->m_Value;
    const int thumbY = vertical ? e->m_Y + e->m_LeftHeight + e->m_Value : e->m_Y;
    const bool onThumb = MouseInRect(thumbX, thumbY, e->m_ThumbWidth, e->m_ThumbHeight) != 0;
    if ((!g_bCaptured && onThumb) || (g_bCaptured && g_nCapturedId == e->m_Id)) {
        g_bCaptured = 1;
        g_nCapturedId = e->m_Id;
        e->m_State = ELEMSTATE_THUMB;
        const int d = vertical ? dy : dx;
        const int mouse = vertical ? g_nMouseY : g_nMouseX;
        const int middle = vertical ? thumbY + e->m_ThumbHeight / 2 : thumbX + e->m_ThumbWidth / 2;
        // The thumb moves with the mouse once the mouse has reached its middle, and never
        // further than the mouse: coming back from past the end of the track, the mouse takes
        // the thumb along from where it meets it.
        int step = 0;
        if (d > 0 && mouse >= middle)
            step = d < mouse - middle ? d : mouse - middle;
        else if (d < 0 && mouse <= middle)
            step = d > mouse - middle ? d : mouse - middle;
        if (e->StepSlider(step)) {
            if (vertical)
                ScrollLinked(e, true, false, windowId);
            else
                SendEvent(GUI_SLIDER, e->m_Id, windowId, 0);
        }
        return;
    }
    if (g_bCaptured)
        return;
    const int arrow = ArrowUnderMouse(e);
    if (!arrow)
        return;
    e->m_State = arrow < 0 ? ELEMSTATE_LOW_PART : ELEMSTATE_HIGH_PART;
    g_fRepeatTimer += elapsed;
    while (g_fRepeatTimer > 0.01f) {
        g_fRepeatTimer -= 0.01f;
        StepArrow(e, arrow, true, windowId);
    }
}

// The help of an element the mouse has just reached. A ring button's text goes to the half of
// the screen away from the mouse.
static void ShowElementHelp(CInterfaceManager* ui, const CInterfaceElement* e)
{
    if (e->m_Type != ELEM_RING_BUTTON) {
        ui->ShowHelp(e->m_HelpIndex);
        return;
    }
    const int index = e->m_HelpIndex >= 0 && e->m_HelpIndex < HELP_ENTRIES ? e->m_HelpIndex : -1;
    const int stringId = index >= 0 ? g_HelpTable[index][0] : -1;
    ui->ShowHelpText(index, stringId, -1, g_nMouseY > 300 ? 20 : 450, 450, -1);
}

static void Approach(float& value, float delta, float bound)
{
    value += delta;
    if (delta > 0 ? value > bound : value < bound)
        value = bound;
}

// The mouse pass over the top window's elements. False when it ended early, which also skips
// the help box for this frame.
static bool MousePass(CInterfaceManager* ui, CInterfaceWindow* window, float elapsed)
{
    int dx = 0, dy = 0;
    if (g_nLeftButton == MOUSE_HELD) {
        dx = g_nMouseX - g_nDragPrevX;
        dy = g_nMouseY - g_nDragPrevY;
    }
    g_nDragPrevX = g_nMouseX;
    g_nDragPrevY = g_nMouseY;

    const int windowId = window->m_Id;
    for (size_t i = 0; i < window->m_Elements.size(); ++i) {
        CInterfaceElement* e = window->m_Elements[i];
        if (e->m_bGreyed || e->m_bDisabled)
            continue;
        if (e->m_Type == ELEM_ANIM_A || e->m_Type == ELEM_ANIM_B || e->m_Type == ELEM_ANIM_C)
            e->m_Anim.Update(&ui->m_Sprites, elapsed, false);

        const bool under = MouseInRect(e->m_X, e->m_Y, e->m_Width, e->m_Height) ||
                           (g_bCaptured && g_nCapturedId == e->m_Id);
        const bool ring = e->m_Type == ELEM_RING_BUTTON;
        if (!under) {
            if (IsHovered(e)) {
                e->m_State = 0;
                SendEvent(GUI_LEAVE, e->m_Id, windowId, 0);
                if (ui->m_HelpKey == e->m_HelpIndex)
                    ui->m_HelpKey = -1;
                return false;
            }
            e->m_State = 0;
            Approach(e->m_fHover, -4 * elapsed, 0.0f);
            if (ring)
                Approach(e->m_fRatio, -4 * elapsed, 0.7f);
            continue;
        }

        switch (g_nLeftButton) {
        case MOUSE_UP:
            if (!IsHovered(e)) {
                e->m_State = ELEMSTATE_HOVER;
                ShowElementHelp(ui, e);
                return false;
            }
            Approach(e->m_fHover, 4 * elapsed, 1.0f);
            if (ring)
                Approach(e->m_fRatio, 4 * elapsed, 1.0f);
            break;
        case MOUSE_PRESSED:
            if (!g_bCaptured)
                e->m_State = ELEMSTATE_PRESSED;
            if (!Press(ui, e, windowId))
                return false;
            break;
        case MOUSE_HELD:
            if (!g_bCaptured)
                e->m_State = ELEMSTATE_PRESSED;
            Hold(e, elapsed, dx, dy, windowId);
            break;
        case MOUSE_RELEASED:
            EndCapture();
            if (e->m_Type == ELEM_UPGRADE) {
                if (SendEvent(GUI_UPGRADE, e->m_Id, windowId, e->m_Extra) != 0)
                    return false;
                if (++e->m_Extra >= 4) {
                    e->m_Extra = 4;
                    e->m_bGreyed = 1;
                }
                ui->m_HelpKey = -1;
                ui->m_fHelpAlpha = 0;
                return false;
            }
            break;
        default:
            break;
        }
    }
    return true;
}

// ---- the frame --------------------------------------------------------------------------------

void CInterfaceManager::FrameMove(float elapsed, float)
{
    m_bModalOpen = 0;
    for (int i = static_cast<int>(m_Windows.size()) - 1; i >= 0; --i) {
        CInterfaceWindow* w = m_Windows[static_cast<size_t>(i)];
        if (w->m_bModal)
            m_bModalOpen = 1;
        if (w->m_bAutoClose) {
            w->m_fAutoCloseTime -= elapsed;
            if (w->m_fAutoCloseTime <= 0) {
                w->m_bAutoClose = 0;
                SendEvent(GUI_TIMEOUT, -1, w->m_Id, 0);
            }
        }
        if (!w->m_bClosing) {
            StepOpening(w, elapsed);
            continue;
        }
        if (StepClosing(w, elapsed))
            continue;
        delete w;
        m_Windows.erase(m_Windows.begin() + i);
        m_pTopWindow = FindTopWindow();
    }

    g_fBlinkTimer += elapsed;
    if (g_fBlinkTimer > 0.5f)
        g_fBlinkTimer -= 0.5f;

    if (AcceptsInput(this) && !MousePass(this, m_pTopWindow, elapsed))
        return;
    MoveHelp(elapsed);
}

bool CInterfaceElement::StepSlider(int delta)
{
    if (delta == 0 || (m_Value == 0 && delta < 0) || (m_Value == m_Maximum && delta > 0))
        return false;
    m_Value += delta;
    if (m_Value < 0)
        m_Value = 0;
    if (m_Value > m_Maximum)
        m_Value = m_Maximum;
    m_fRatio = m_Maximum != 0 ? static_cast<float>(m_Value) / static_cast<float>(m_Maximum) : 0.0f;
    return true;
}

// ---- keys -------------------------------------------------------------------------------------

// Only the top window's name boxes take keys, under the same gate as the mouse.
void CInterfaceManager::OnChar(WCHAR character)
{
    if (!AcceptsInput(this) || !g_pStringTable)
        return;
    if (character < 0x30 || !IsUserNameUnit(character))
        return;
    const WORD glyph = g_pStringTable->GlyphIndex(character);
    if (glyph == GLYPH_SPACE || glyph == GLYPH_NEWLINE)
        return;
    for (CInterfaceElement* e : m_pTopWindow->m_Elements) {
        if (e->m_Type != ELEM_NAMEBOX || !e->m_pText || !e->m_pGlyphs || e->m_GlyphCount >= NAMEBOX_MAX_CHARS)
            continue;
        e->m_pText[e->m_GlyphCount] = character;
        e->m_pGlyphs[e->m_GlyphCount] = glyph;
        ++e->m_GlyphCount;
        PlayClick();
    }
}

void CInterfaceManager::OnKey(int key)
{
    if (!AcceptsInput(this) || (key != VK_BACK && key != VK_RETURN))
        return;
    bool nameBox = false;
    for (CInterfaceElement* e : m_pTopWindow->m_Elements) {
        if (e->m_Type != ELEM_NAMEBOX)
            continue;
        nameBox = true;
        if (key == VK_BACK && e->m_GlyphCount > 0 && e->m_pText && e->m_pGlyphs) {
            --e->m_GlyphCount;
            e->m_pText[e->m_GlyphCount] = 0;
            e->m_pGlyphs[e->m_GlyphCount] = GLYPH_SPACE;
        }
    }
    // One Enter, one event, however many boxes the window holds.
    if (key == VK_RETURN && nameBox)
        SendEvent(GUI_CLICK, IDC_NAME_OK, m_pTopWindow->m_Id, 0);
}
