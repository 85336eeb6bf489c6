/*
 * Builds interface windows from flat integer definitions and keeps them in one list, the newest
 * last. OpenWindow reads a three-word header (id, x, y) and hands the rest to BuildElement record
 * by record, each call returning where the next record starts; then it links the scroll bars.
 * Sizes come from sprite frames and measured strings, so sprites, fonts and string table are to be
 * ready before a window is opened. The close methods only mark windows with m_bClosing and leave
 * them in the list, and m_pTopWindow is looked up again after each open or close.
 */
#include "interface/InterfaceManager.h"

#include <algorithm>

#include "graphics/BitmapFont.h"
#include "graphics/StringTable.h"
#include "interface/WindowDefinitions.h"
#include "shell/HighScores.h"
#include "shell/Log.h"

namespace {

// The OK button made under a text box whose height asks for one.
constexpr int OK_BUTTON_WIDTH = 160;
constexpr int OK_BUTTON_STRING = 22;

// A definition read word by word: a word past the count reads as the caller's "none".
class CDefinitionReader
{
public:
    // Keeps only the pointer, so the words have to outlive the reader.
    CDefinitionReader(const int* words, int count) : m_pWords(words), m_nCount(count) {}
    bool Has(int i) const { return i >= 0 && i < m_nCount; }
    int Word(int i, int none) const { return Has(i) ? m_pWords[i] : none; }

private:
    const int* m_pWords;
    int m_nCount;
};

// Without a table this gives null and StringLength gives 0, so the font measurements get a
// matching pair.
const WORD* Glyphs(int stringId)
{
    return g_pStringTable ? g_pStringTable->GetGlyphs(stringId) : nullptr;
}

int StringLength(int stringId)
{
    return g_pStringTable ? g_pStringTable->GetLength(stringId) : 0;
}

int TextWidth(int font, int stringId)
{
    return g_Fonts[font].GetTextWidth(Glyphs(stringId), StringLength(stringId));
}

// The font indexes g_Fonts unchecked; callers pass a constant or a value that FontIndex has
// clamped.
int WrappedHeight(int font, int stringId, int x, int y, int width)
{
    const CBitmapFont& f = g_Fonts[font];
    return f.GetWrappedHeight(x, y, width, f.GetLineHeight(), Glyphs(stringId), StringLength(stringId));
}

// Keeps a definition's font word in 0 to 2: 7 becomes 2 and -1 becomes 0.
int FontIndex(int font)
{
    return std::clamp(font, 0, 2);
}

// Width and height of the stored rectangle of frame n of an interface animation.
CRect4 FrameSize(CSpriteFile* sprites, int animation, int frame)
{
    // A temporary animation at the origin is enough, since the callers use only the width and
    // height.
    CSpriteAnim anim(animation, 0, 0);
    anim.m_nFrame = frame;
    return anim.GetFrameRect(sprites);
}

// The first and last parts of an element (caps or arrows) from two frames of an animation.
void EndParts(CInterfaceElement* e, CSpriteFile* sprites, int animation, int firstFrame, int lastFrame)
{
    const CRect4 first = FrameSize(sprites, animation, firstFrame), last = FrameSize(sprites, animation, lastFrame);
    e->m_LeftWidth = first.w;
    e->m_LeftHeight = first.h;
    e->m_RightWidth = last.w;
    e->m_RightHeight = last.h;
}

void Thumb(CInterfaceElement* e, CSpriteFile* sprites, int animation)
{
    // Scroll bars and sliders both have their thumb in frame 7 of their own animation.
    const CRect4 thumb = FrameSize(sprites, animation, 7);
    e->m_ThumbWidth = thumb.w;
    e->m_ThumbHeight = thumb.h;
}

// A slider or scroll bar without room for its thumb has nowhere to go: its range is 0 and it
// takes no input.
void SetRange(CInterfaceElement* e, int range)
{
    e->m_Maximum = range;
    if (e->m_Maximum < 1) {
        e->m_Maximum = 0;
        e->m_bDisabled = 1;
    }
}

// Caps and height of a button from animation 0.
void ButtonParts(CInterfaceElement* e, CSpriteFile* sprites)
{
    // Replaces the height from the definition, so a button's height word has no effect.
    e->m_Height = FrameSize(sprites, IANIM_BUTTON, 1).h;
    EndParts(e, sprites, IANIM_BUTTON, 0, 2);
}

// Arrows, thumb and width of a scroll bar from animation 1, and its range.
void ScrollBarParts(CInterfaceElement* e, CSpriteFile* sprites)
{
    Thumb(e, sprites, IANIM_SCROLLBAR);
    EndParts(e, sprites, IANIM_SCROLLBAR, 0, 4);
    e->m_Width = e->m_ThumbWidth;
    // The range is the travel left for the thumb, so m_Height has to be final before this call. A
    // bar 200 high with two arrows of 16 and a thumb of 20 gets 148; one 50 high gets -2, which
    // SetRange turns into 0 and a disabled bar.
    SetRange(e, e->m_Height - e->m_ThumbHeight - e->m_LeftHeight - e->m_RightHeight);
}

void SetTextRect(CInterfaceElement* e)
{
    // The rectangle is a copy, so it has to be set again after a change of position or size.
    e->m_TextRect = {e->m_X, e->m_Y, e->m_X + e->m_Width, e->m_Y + e->m_Height};
}

void Append(CInterfaceWindow* window, CInterfaceElement* e)
{
    // The order of appending matters to FindElement, which returns the first match in a window.
    window->m_Elements.push_back(e);
}

// Text boxes and lists: the text's height sets the box's, a text taller than the box gets a
// scroll bar (appended before the box, which narrows to make room), and a text box whose
// height asked for it gets an OK button after it.
void BuildTextArea(CInterfaceWindow* window, CInterfaceElement* box, CSpriteFile* sprites)
{
    // Without a string there is nothing to measure: the box is added as it is, with no scroll bar
    // and no OK button.
    if (box->m_StringId < 0) {
        Append(window, box);
        return;
    }
    const bool list = box->m_Type == ELEM_LIST;
    // Noted now, because the -2 is overwritten by the real height below.
    const bool okButton = !list && box->m_Height == -2;
    int h;
    if (list) {
        SetTextRect(box);
        h = WrappedHeight(1, box->m_StringId, box->m_X, box->m_Y, box->m_Width);
    } else {
        h = WrappedHeight(box->m_Font, box->m_StringId, box->m_X, box->m_Y, box->m_Width);
        // A text 100 high gives a box of 102 for -1 and of 153 for -2, where the OK button starts
        // 8 below the text. Both exceed the text, so only a box with a fixed height can need a
        // scroll bar.
        if (box->m_Height == -1)
            box->m_Height = h + 2;
        else if (box->m_Height == -2)
            box->m_Height = h + 53;
        SetTextRect(box);
    }
    if (h > box->m_TextRect.bottom - box->m_TextRect.top) {
        auto* bar = new CInterfaceElement;
        bar->m_Type = ELEM_SCROLLBAR;
        bar->m_Id = 0;
        bar->m_StringId = -1;
        bar->m_LinkedId = box->m_Id;
        // Linked by pointer because ids can repeat; the linking pass in OpenWindow then leaves
        // this bar alone.
        bar->m_pLinked = box;
        bar->m_Y = box->m_Y;
        bar->m_Height = box->m_Height;
        ScrollBarParts(bar, sprites);
        // Uses the box's full width, so it has to come before the narrowing below. A box at x 100,
        // 300 wide, with an arrow 16 wide puts the bar at 384, flush with the box's right edge at
        // 400.
        bar->m_X = box->m_X + box->m_Width - bar->m_LeftWidth;
        Append(window, bar);
        // The 7 is the gap between text and bar: with a part 16 wide, a width of 300 becomes 277.
        box->m_Width -= (list ? bar->m_ThumbWidth : bar->m_LeftWidth) + 7;
        SetTextRect(box);
        const int font = list ? 1 : box->m_Font;
        // Measured again because the narrower box can wrap into more lines, which would make a
        // range based on h too short. A text now 300 high in a box of 200 scrolls by 100.
        box->m_Maximum = WrappedHeight(font, box->m_StringId, box->m_X, box->m_Y, box->m_Width) - box->m_Height;
    } else {
        box->m_Maximum = 0;
    }
    Append(window, box);
    if (!okButton)
        return;
    auto* ok = new CInterfaceElement;
    ok->m_Type = ELEM_BUTTON;
    ok->m_Id = IDC_OK_MESSAGE;
    ok->m_StringId = OK_BUTTON_STRING;
    ok->m_GlyphCount = StringLength(OK_BUTTON_STRING);
    ok->m_Width = OK_BUTTON_WIDTH;
    ok->m_HelpIndex = -1;
    // Centred under the text: a box at x 200, 400 wide, puts the 160 wide button at 320.
    ok->m_X = box->m_X + (box->m_Width - OK_BUTTON_WIDTH) / 2;
    ok->m_Y = box->m_Y + h + 8;
    ButtonParts(ok, sprites);
    Append(window, ok);
}

// Reads the element record at word i into the window; returns the index after it.
int BuildElement(CInterfaceWindow* window, const CDefinitionReader& def, int i, CSpriteFile* sprites)
{
    auto* e = new CInterfaceElement;
    e->m_Type = def.Word(i, 0);
    e->m_Id = def.Word(i + 1, 0);
    // Record positions are relative to the window. For a window that slides in, m_X and m_Y
    // already include the slide offset here.
    e->m_X = def.Word(i + 2, 0) + window->m_X;
    e->m_Y = def.Word(i + 3, 0) + window->m_Y;
    // The raw words are kept because -1 asks for a default, and because some types below use them
    // for something other than a size.
    const int width = def.Word(i + 4, -1), height = def.Word(i + 5, -1);
    e->m_Width = width;
    e->m_Height = height;
    e->m_StringId = def.Word(i + 6, -1);
    e->m_State = 0;
    e->m_GlyphCount = e->m_StringId >= 0 ? StringLength(e->m_StringId) : 0;
    i += 7;
    // Each call consumes the next word after the seven common ones. The calls in a case therefore
    // have to match the definition in order and number, or every later record is read from the
    // wrong place.
    auto extra = [&](int none) { return def.Word(i++, none); };

    switch (e->m_Type) {
    case ELEM_BUTTON:
    case ELEM_TEXT_BUTTON:
    case ELEM_DISABLED_BUTTON:
        e->m_HelpIndex = extra(-1);
        ButtonParts(e, sprites);
        // A width of -1 fits the button to its caption and makes x its centre. A caption of 80
        // with two caps of 12 gives 80 + 24 + 30 = 134, and x moves left by 67. The caps have to
        // be known first, hence ButtonParts above.
        if (width == -1) {
            e->m_Width = TextWidth(1, e->m_StringId) + e->m_LeftWidth + e->m_RightWidth + 30;
            e->m_X -= e->m_Width / 2;
        }
        if (e->m_Type == ELEM_TEXT_BUTTON)
            e->m_bNoFrame = 1;
        if (e->m_Type == ELEM_DISABLED_BUTTON)
            e->m_bGreyed = e->m_bDisabled = 1;
        // Done after both tests, since the definition's type is lost here and only the flags still
        // tell the kinds apart.
        e->m_Type = ELEM_BUTTON;
        break;
    case ELEM_PANEL:
        if (height == -1)
            e->m_Height = 200;
        if (width == -1)
            e->m_Width = 250;
        break;
    case ELEM_SCROLLBAR:
        e->m_LinkedId = extra(-1);
        if (height == -1)
            e->m_Height = 200;
        // Follows the default height, which the range is computed from.
        ScrollBarParts(e, sprites);
        break;
    case ELEM_LABEL:
        e->m_Font = FontIndex(extra(0));
        e->m_Extra = extra(0);
        // A label without a width gets an empty text rectangle at its position; one with a width
        // but no height is measured.
        if (e->m_Width < 1)
            e->m_Width = e->m_Height = 0;
        else if (e->m_Height < 1)
            e->m_Height = WrappedHeight(e->m_Font, e->m_StringId, e->m_X, e->m_Y, e->m_Width);
        SetTextRect(e);
        break;
    case ELEM_SLIDER:
        if (width == -1)
            e->m_Width = 100;
        // Thumb and ends are read before SetRange subtracts them: 100 wide with two ends of 14 and
        // a thumb of 12 leaves 60.
        Thumb(e, sprites, IANIM_SLIDER);
        e->m_Height = FrameSize(sprites, IANIM_SLIDER, 3).h;
        EndParts(e, sprites, IANIM_SLIDER, 0, 4);
        // As for a scroll bar: a slider without room for its thumb takes no input.
        SetRange(e, e->m_Width - e->m_LeftWidth - e->m_RightWidth - e->m_ThumbWidth);
        break;
    case ELEM_TEXTBOX:
    case ELEM_MESSAGE_TEXT:
        e->m_Font = FontIndex(extra(0));
        // BuildTextArea appends the box itself, in the right order with its bar and button, so
        // this case returns early; the Append at the end would add the box a second time.
        BuildTextArea(window, e, sprites);
        return i;
    case ELEM_NAMEBOX: {
        if (width == -1)
            e->m_Width = 64;
        e->m_Height = FrameSize(sprites, IANIM_NAMEBOX, 1).h;
        EndParts(e, sprites, IANIM_NAMEBOX, 0, 2);
        // The parentheses zero all 11 characters, so the text is terminated from the start. The
        // element owns both arrays.
        e->m_pText = new WCHAR[NAMEBOX_MAX_CHARS + 1]();
        e->m_pGlyphs = new WORD[NAMEBOX_MAX_CHARS + 1];
        std::fill_n(e->m_pGlyphs, NAMEBOX_MAX_CHARS + 1, GLYPH_SPACE);
        // A name box always starts empty, whatever string its definition names.
        e->m_GlyphCount = 0;
        break;
    }
    case ELEM_CHECKBOX: {
        e->m_HelpIndex = extra(-1);
        e->m_bChecked = 0;
        const CRect4 box = FrameSize(sprites, IANIM_CHECKBOX, 0);
        e->m_Width = box.w;
        e->m_Height = box.h;
        break;
    }
    case ELEM_FRAME:
        break;
    case ELEM_LIST:
        e->m_Font = 1;
        e->m_Selection = 0;
        if (width == -1)
            e->m_Width = 250;
        if (height == -1)
            e->m_Height = 200;
        BuildTextArea(window, e, sprites);
        return i;
    case ELEM_IMAGE_BUTTON: {
        e->m_Animation = extra(0);
        e->m_HelpIndex = extra(-1);
        CSpriteAnim first(e->m_Animation, 0, 0);
        e->m_Width = first.GetWidth(sprites);
        e->m_Height = first.GetHeight(sprites);
        e->m_bGreyed = 0;
        break;
    }
    case ELEM_ARROW:
        e->m_Extra = extra(0);
        if (width == -1)
            e->m_Width = 100;
        if (height == -1)
            e->m_Height = 0;
        // The target point is relative to the window up to here. In a window at 50, 40 a point
        // left at -1, -1 becomes 150, 40.
        e->m_Width += window->m_X;
        e->m_Height += window->m_Y;
        break;
    case ELEM_ANIM_A:
    case ELEM_ANIM_B:
    case ELEM_ANIM_C:
        // Relies on types and animations being numbered in the same order: ELEM_ANIM_C is two
        // after ELEM_ANIM_A and so takes IANIM_ANIM_A + 2.
        e->m_Anim.Init(IANIM_ANIM_A + e->m_Type - ELEM_ANIM_A, e->m_X, e->m_Y);
        break;
    case ELEM_UPGRADE: {
        e->m_HelpIndex = extra(-1);
        // The width word carries the upgrade's level; from 4 on the button is greyed. The real
        // size comes from the sprite below.
        e->m_Extra = width;
        if (e->m_Extra >= 4)
            e->m_bGreyed = 1;
        const CRect4 level = FrameSize(sprites, IANIM_UPGRADE, 1);
        e->m_Width = level.w;
        e->m_Height = level.h;
        break;
    }
    case ELEM_RING_BUTTON: {
        e->m_HelpIndex = extra(-1);
        e->m_LabelStringId = extra(-1);
        // The width word is the position index, which also picks the ring's frame. Any height word
        // but 0 locks the button, and so does a record cut off before it, which reads as -1.
        e->m_Extra = width;
        if (height != 0)
            e->m_bDisabled = e->m_bGreyed = 1;
        if (e->m_StringId >= 0)
            e->m_LeftWidth = TextWidth(2, e->m_StringId) + 40;
        e->m_RightWidth = e->m_LabelStringId >= 0 ? TextWidth(2, e->m_LabelStringId) + 40 : 0;
        const CRect4 ring = FrameSize(sprites, IANIM_RING, e->m_Extra);
        e->m_Width = ring.w;
        e->m_Height = ring.h;
        e->m_fRatio = 0.7f;
        break;
    }
    case ELEM_HIGHSCORES:
        // The two size words are the arguments of SetHighScoreText here, and a width of -1 skips
        // the call.
        if (width != -1)
            SetHighScoreText(width, height);
        break;
    // An unknown type is still appended, and is taken to have no words beyond the common seven.
    default:
        break;
    }
    Append(window, e);
    return i;
}

}  // namespace

CInterfaceManager::CInterfaceManager() = default;

CInterfaceManager::~CInterfaceManager()
{
    // Deletes every window, closing or not. m_pTopWindow only points at one of them, so it is just
    // reset.
    for (CInterfaceWindow* window : m_Windows)
        delete window;
    m_Windows.clear();
    m_pTopWindow = nullptr;
}

int CInterfaceManager::LoadSprites(int entry)
{
    const int result = m_Sprites.Load(entry);
    if (result < 0) {
        LogError("CInterfaceManager::Failed load interface sprites\n");
        return result;
    }
    // The ornaments use three consecutive animations and are set up only after the sprites have
    // loaded.
    for (int k = 0; k < 3; ++k)
        m_Ornament[k].Init(IANIM_ORNAMENT_FIRST + k, 0, 0);
    return result;
}

int CInterfaceManager::OnCreateDevice(IDirect3DDevice9* device)
{
    m_pDevice = device;
    m_Sprites.OnCreateDevice(device);
    return 0;
}

int CInterfaceManager::OnLostDevice()
{
    m_Sprites.OnLostDevice();
    return 0;
}

void CInterfaceManager::OnDestroyDevice()
{
    m_Sprites.OnDestroyDevice();
}

CInterfaceWindow* CInterfaceManager::OpenWindow(const int* definition, int wordCount, bool modal, bool interactive,
                                                bool fadeIn, bool fadeOut, bool autoClose, float autoCloseTime,
                                                bool slideIn, bool slideOut, float slideX, float slideY)
{
    // A null definition counts as zero words and gives a window with id 0 and no elements.
    const CDefinitionReader def(definition, definition ? wordCount : 0);
    auto* window = new CInterfaceWindow;
    window->m_Id = def.Word(0, 0);
    window->m_bModal = modal;
    window->m_bInteractive = interactive;
    window->m_bFadeIn = fadeIn;
    window->m_bFadeOut = fadeOut;
    window->m_bAutoClose = autoClose;
    window->m_fAutoCloseTime = autoCloseTime;
    window->m_bSlideIn = slideIn;
    window->m_bSlideOut = slideOut;
    window->m_fSlideX = slideX;
    window->m_fSlideY = slideY;
    window->m_bClosing = 0;
    window->m_fFade = window->m_fAlpha = fadeIn ? 0.0f : 1.0f;
    window->m_fFading = fadeIn ? 1.0f : 0.0f;
    window->m_X = def.Word(1, 0);
    window->m_Y = def.Word(2, 0);
    // Home is stored before the slide offset is added: x 100 with slideX -300 keeps home at 100
    // while the window, and the elements built next, start from -200.
    window->m_fHomeX = static_cast<float>(window->m_X);
    window->m_fHomeY = static_cast<float>(window->m_Y);
    if (slideIn) {
        window->m_bSliding = 1;
        window->m_fSlide = 0;
        window->m_X += static_cast<int>(slideX);
        window->m_Y += static_cast<int>(slideY);
    } else {
        window->m_bSliding = 0;
        window->m_fSlide = 1;
    }

    // Ends at a type of -1 or at the end of the words. BuildElement moves i on by at least 7, so
    // the loop cannot stall.
    for (int i = 3; def.Has(i) && def.Word(i, -1) != -1;)
        i = BuildElement(window, def, i, &m_Sprites);

    // A bar from a definition scrolls the element of its linked id in its own window.
    for (CInterfaceElement* bar : window->m_Elements) {
        if (bar->m_Type != ELEM_SCROLLBAR || bar->m_pLinked || bar->m_LinkedId < 0)
            continue;
        // Runs after all elements are built, because a bar may stand before its target. The first
        // element with the id wins, and the bar skips itself since it may carry the same id.
        for (CInterfaceElement* e : window->m_Elements)
            if (e != bar && e->m_Id == bar->m_LinkedId) {
                bar->m_pLinked = e;
                break;
            }
    }

    m_Windows.push_back(window);
    m_pTopWindow = FindTopWindow();
    return window;
}

// Searches from the newest window back and passes over those that take no input; null when none is
// interactive.
CInterfaceWindow* CInterfaceManager::FindTopWindow()
{
    for (auto it = m_Windows.rbegin(); it != m_Windows.rend(); ++it)
        if ((*it)->m_bInteractive)
            return *it;
    return nullptr;
}

// With an id used in two windows, the element of the newer one is returned.
CInterfaceElement* CInterfaceManager::FindElement(int controlId)
{
    for (auto it = m_Windows.rbegin(); it != m_Windows.rend(); ++it)
        for (CInterfaceElement* e : (*it)->m_Elements)
            if (e->m_Id == controlId)
                return e;
    return nullptr;
}

// With two windows of one id this returns the one opened first, while CloseWindowById marks the
// one opened last.
CInterfaceWindow* CInterfaceManager::FindWindowById(int windowId)
{
    for (CInterfaceWindow* window : m_Windows)
        if (window->m_Id == windowId)
            return window;
    return nullptr;
}

void CInterfaceManager::CloseTopWindow()
{
    // Windows already closing are skipped, so two calls in a row close two windows. A window that
    // takes no input counts too, so the one marked need not be m_pTopWindow.
    for (auto it = m_Windows.rbegin(); it != m_Windows.rend(); ++it)
        if (!(*it)->m_bClosing) {
            (*it)->m_bClosing = 1;
            break;
        }
    m_pTopWindow = FindTopWindow();
}

void CInterfaceManager::CloseAll(bool fadeOut)
{
    for (CInterfaceWindow* window : m_Windows) {
        // Overrides what each window was opened with, so that all of them leave in the same way
        // and none slides out.
        window->m_bFadeOut = fadeOut;
        window->m_bSlideOut = 0;
        window->m_bClosing = 1;
    }
    m_pTopWindow = FindTopWindow();
}

void CInterfaceManager::CloseWindowById(int windowId)
{
    // Marks one window at most, and none if the id is absent. A window already closing still
    // matches, so a repeated call does not go on to an older one while it is in the list.
    for (auto it = m_Windows.rbegin(); it != m_Windows.rend(); ++it)
        if ((*it)->m_Id == windowId) {
            (*it)->m_bClosing = 1;
            break;
        }
    m_pTopWindow = FindTopWindow();
}
