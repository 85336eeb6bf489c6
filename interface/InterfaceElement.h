#pragma once
// One element of an interface window: a button, frame, label, slider, list and so on. The
// window that holds it owns it; every field that neither the constructor nor the window's
// build sets is zero.

#include "graphics/SpriteAnim.h"
#include "platform/Windows.h"

// Word 0 of an element record. Text and disabled buttons exist only in definitions: the build
// stores them as ELEM_BUTTON with m_bNoFrame, or with m_bGreyed and m_bDisabled.
enum ElementType
{
    ELEM_BUTTON = 0,
    ELEM_TEXT_BUTTON = 1,
    ELEM_DISABLED_BUTTON = 2,
    ELEM_PANEL = 3,
    ELEM_SCROLLBAR = 4,
    ELEM_LABEL = 5,
    ELEM_SLIDER = 6,
    ELEM_TEXTBOX = 7,
    ELEM_MESSAGE_TEXT = 8,
    ELEM_NAMEBOX = 9,
    ELEM_CHECKBOX = 10,
    ELEM_FRAME = 11,
    ELEM_LIST = 12,
    ELEM_IMAGE_BUTTON = 13,
    ELEM_ARROW = 14,
    ELEM_ANIM_A = 15,
    ELEM_ANIM_B = 16,
    ELEM_ANIM_C = 17,
    ELEM_UPGRADE = 18,
    ELEM_RING_BUTTON = 19,
    ELEM_HIGHSCORES = 20,
};

// m_State: hover is the low nibble; the part states of scroll bars and sliders leave it clear.
enum
{
    ELEMSTATE_HOVER = 0x0F,
    ELEMSTATE_PRESSED = 0xF0,
    ELEMSTATE_LOW_PART = 0x10,   // up or left arrow held
    ELEMSTATE_THUMB = 0x20,      // thumb dragged
    ELEMSTATE_HIGH_PART = 0x30,  // down or right arrow held
};

// A name box holds at most this many characters, plus a terminating zero.
constexpr int NAMEBOX_MAX_CHARS = 10;

class CInterfaceElement
{
public:
    CInterfaceElement();
    // Frees a name box's text and glyph buffers.
    ~CInterfaceElement();
    CInterfaceElement(const CInterfaceElement&) = delete;
    CInterfaceElement& operator=(const CInterfaceElement&) = delete;

    // Moves m_Value of a slider or scroll bar by delta, clamped to 0..m_Maximum; false, with
    // nothing changed, when there is nowhere to go in that direction.
    bool StepSlider(int delta);

    int m_Id = 0;    // control id; 0 for decoration
    int m_Type = 0;  // ElementType
    int m_X = 0;     // screen position
    int m_Y = 0;
    int m_Width = 0;  // ELEM_ARROW: the absolute target point
    int m_Height = 0;
    // Caption or text, -1 none; ELEM_FRAME: the frame animation; ELEM_HIGHSCORES: the
    // highlighted row.
    int m_StringId = 0;
    // First part: left cap, up arrow or left arrow; ELEM_RING_BUTTON: width of its caption frame.
    int m_LeftWidth = 0;
    int m_LeftHeight = 0;
    // Last part: right cap, down arrow or right arrow; ELEM_RING_BUTTON: width of its label frame.
    int m_RightWidth = 0;
    int m_RightHeight = 0;
    WORD m_State = 0;     // 0 or one ELEMSTATE_ value
    int m_Value = 0;      // px: slider or scroll bar position; scroll offset of a text box or list
    int m_Maximum = 0;    // px: the largest m_Value
    float m_fRatio = 0;   // m_Value / m_Maximum; ELEM_RING_BUTTON: its scale, 0.7 to 1
    int m_LinkedId = 0;   // the box a scroll bar scrolls, -1 none
    WCHAR* m_pText = nullptr;   // name box: NAMEBOX_MAX_CHARS + 1 characters, zero-filled
    WORD* m_pGlyphs = nullptr;  // name box: NAMEBOX_MAX_CHARS + 1 glyphs, 0xFFFF-filled
    int m_GlyphCount = 0;
    BYTE m_bChecked = 0;
    int m_ThumbWidth = 0;
    int m_ThumbHeight = 0;
    int m_Animation = 0;  // ELEM_IMAGE_BUTTON: its interface animation
    BYTE m_bDisabled = 0;  // takes no input; buttons and ring buttons show the lock
    BYTE m_bGreyed = 0;    // drawn greyed; takes no input
    BYTE m_bNoFrame = 0;
    // ELEM_LABEL: draw flags; ELEM_UPGRADE: level 0..4; ELEM_RING_BUTTON: position index;
    // ELEM_ARROW: frame.
    int m_Extra = 0;
    int m_LabelStringId = 0;   // ELEM_RING_BUTTON: the string shown while hovered, -1 none
    int m_HelpIndex = -1;      // help-table entry shown while hovered, -1 none
    int m_Font = 0;            // index into g_Fonts
    RECT m_TextRect = {0, 0, 0, 0};  // text area and clip of labels, text boxes and lists
    int m_Selection = 0;  // list: selected line
    int m_LineCount = 0;  // list: selectable lines, set by the list's owner
    CSpriteAnim m_Anim;
    float m_fHover = 0;  // hover highlight, 0..1
    // Scroll bar: the element it scrolls, in its own window (m_LinkedId names it by control
    // id, which is 0 for every text box); null for none. A bar made for a text box or list
    // points at that box.
    CInterfaceElement* m_pLinked = nullptr;
};
