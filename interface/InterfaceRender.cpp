// The interface's drawing: every open window bottom to top, each element by its type, then the
// help box; and the frames, panels and the ornament that screens draw outside the windows.
//
// The interface art is drawn pixel for pixel with point sampling; the ring buttons and the
// message arrows, drawn scaled or turned, sample linearly; the rest of the frame samples
// linearly again. The sprite batch is flushed before every sampler change, since queued
// sprites are drawn with the states current at the flush.

#include <cmath>

#include "graphics/BitmapFont.h"
#include "graphics/StringTable.h"
#include "interface/InterfaceInternal.h"
#include "interface/InterfaceManager.h"
#include "platform/D3DX9.h"
#include "shell/DeviceLayer.h"
#include "shell/FrameDriver.h"
#include "shell/HighScores.h"

namespace {

constexpr float kPi = 3.14159265358979f;
// The alphabet's glyph that the name box shows as its cursor.
constexpr WORD kCursorGlyph = 75;
constexpr int kCaptionFont = 1;
constexpr int kRingFont = 2;
constexpr int kHelpFont = 2;
constexpr int kTextFlags = FONT_RETURN_END | 0x08;
constexpr DWORD kGreyRgb = 0xB2B2B2;
constexpr DWORD kFrameRgb = 0x999999;
constexpr DWORD kPanelTitleRgb = 0xFFAAAA;
constexpr DWORD kCaptionHoverRgb = 0xFFCCCC;
// This is ORed in after the caption's own alpha byte has been masked off, so a greyed caption is
// drawn at a fixed 0x88, 136 of 255, whatever alpha the window has.
constexpr DWORD kGreyedCaptionAlpha = 0x88000000;

// An alpha from 0 to 1 in the top byte over a colour.
DWORD AlphaColour(float alpha, DWORD rgb)
{
    // The product is truncated: 0.5 gives 127, or 0x7F, in the top byte. The mask makes values
    // above 1 wrap round instead of saturating (1.01 gives 257, which leaves 1), so alpha has to
    // stay within 0 to 1. The top byte of rgb must be zero, because it is ORed in.
    return (static_cast<DWORD>(static_cast<int>(alpha * 255.0f) & 0xFF) << 24) | rgb;
}

// Null stands for a missing table or a negative id; the text drawing below tests for it and draws
// nothing.
const WORD* Glyphs(int stringId)
{
    return g_pStringTable && stringId >= 0 ? g_pStringTable->GetGlyphs(stringId) : nullptr;
}

int Length(int stringId)
{
    return g_pStringTable && stringId >= 0 ? g_pStringTable->GetLength(stringId) : 0;
}

// An index outside the three loaded fonts gives null rather than a pointer past the array, so a
// bad font number in a definition leads to no text.
const CBitmapFont* Font(int index)
{
    return index >= 0 && index < 3 ? &g_Fonts[index] : nullptr;
}

// A negative id has to be turned away before the cast, which would make 65535 of -1. Callers can
// therefore pass an element's -1 straight through without testing it.
void DrawText(int font, int x, int y, int stringId, DWORD colour, int flags)
{
    if (stringId >= 0 && Font(font))
        Font(font)->DrawString(x, y, static_cast<WORD>(stringId), colour, flags, nullptr);
}

// A text wrapped at its rectangle's width, moved up by scroll and cut at the rectangle.
void DrawTextIn(int font, const RECT& rect, int scroll, int stringId, DWORD colour)
{
    const CBitmapFont* f = Font(font);
    const WORD* glyphs = Glyphs(stringId);
    if (!f || !glyphs)
        return;
    // Only the starting line moves with scroll. The wrap width and the clip rectangle come from
    // the unmoved rect, so the line breaks stay the same while the text scrolls and whatever
    // leaves the rectangle is cut off.
    f->DrawWrapped(rect.left, rect.top - scroll, rect.right - rect.left, f->GetLineHeight(), glyphs, Length(stringId),
                   colour, &rect, kTextFlags);
}

// Frame `frame` of an interface animation at (x, y), in the animation's colour.
void DrawPiece(CSpriteFile* file, CSpriteAnim& anim, int animation, int frame, int x, int y)
{
    // The colour is left alone here, so a caller sets m_Colour first. The animation, frame and
    // position stay behind in anim, which is often the window's shared one; a later user has to
    // set its own.
    anim.SetAnimation(animation);
    anim.m_nFrame = frame;
    anim.m_x = x;
    anim.m_y = y;
    anim.Draw(file);
}

// The same frame repeated over width x height from (x, y); -1 for one frame's width or height.
void TilePiece(CSpriteFile* file, CSpriteAnim& anim, int animation, int frame, int x, int y, int width, int height)
{
    // Callers pass what remains between two end pieces without checking it. When the ends use up
    // the whole width, the remainder is 0 and nothing is tiled.
    if ((width <= 0 && width != -1) || (height <= 0 && height != -1))
        return;
    anim.SetAnimation(animation);
    anim.m_nFrame = frame;
    anim.m_x = x;
    anim.m_y = y;
    anim.DrawTiled(file, width, height);
}

int FrameWidth(CSpriteFile* file, int animation, int frame)
{
    // A temporary animation is measured, so asking for a size does not disturb the window's shared
    // animation in the middle of drawing an element.
    CSpriteAnim anim(animation, 0, 0);
    anim.m_nFrame = frame;
    return anim.GetFrameRect(file).w;
}

int FrameHeight(CSpriteFile* file, int animation, int frame)
{
    CSpriteAnim anim(animation, 0, 0);
    anim.m_nFrame = frame;
    return anim.GetFrameRect(file).h;
}

// A name box's text with the cursor glyph after it while the cursor blinks on.
int CursorText(const CInterfaceElement* e, WORD (&glyphs)[NAMEBOX_MAX_CHARS + 1])
{
    // The count is held between 0 and NAMEBOX_MAX_CHARS. The array has one element more, so the
    // cursor glyph still fits behind a full name and the result can be NAMEBOX_MAX_CHARS + 1.
    int n = e->m_GlyphCount < 0 ? 0 : (e->m_GlyphCount > NAMEBOX_MAX_CHARS ? NAMEBOX_MAX_CHARS : e->m_GlyphCount);
    for (int i = 0; i < n; ++i)
        glyphs[i] = e->m_pGlyphs ? e->m_pGlyphs[i] : GLYPH_SPACE;
    if (g_fBlinkTimer > 0.3f)
        glyphs[n++] = kCursorGlyph;
    return n;
}

// Which frame of a scroll bar's or slider's arrow shows: held, hovered (the mouse on it, not
// on the thumb, nothing dragged), or plain.
int ArrowFrame(const CInterfaceElement* e, int heldState, bool mouseOnArrow, bool mouseOnThumb, int plainFrame)
{
    // The three looks lie side by side in the art: a plainFrame of 0 gives 0, 1 or 2, and 4 gives
    // 4, 5 or 6. The held state is tested first, so a held arrow keeps that look even when the
    // mouse has moved off it.
    if (e->m_State == heldState)
        return plainFrame + 2;
    if (mouseOnArrow && !mouseOnThumb && !g_bCaptured)
        return plainFrame + 1;
    return plainFrame;
}

// A text box's or list's scroll offset stays within its text.
void ClampScroll(CInterfaceElement* e)
{
    // The offset is corrected in the element itself, not just for this drawing. With a maximum of
    // 30, a value of 50 becomes 30 and -4 becomes 0; with a maximum of 0 or less, only the lower
    // bound applies.
    if (e->m_Maximum > 0 && e->m_Value > e->m_Maximum)
        e->m_Value = e->m_Maximum;
    if (e->m_Value < 0)
        e->m_Value = 0;
}

// ---- sampling --------------------------------------------------------------------------------

void SetFiltering(CInterfaceManager& ui, D3DTEXTUREFILTERTYPE filter)
{
    if (g_pSprite)
        g_pSprite->Flush();
    if (!ui.m_pDevice)
        return;
    ui.m_pDevice->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
    ui.m_pDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
}

// ---- elements ----------------------------------------------------------------------------------

void DrawButton(CInterfaceManager& ui, CInterfaceWindow* w, CInterfaceElement* e, DWORD colour)
{
    CSpriteAnim& a = w->m_Anim;
    const bool pressed = IsPressed(e);
    const bool hovered = IsHovered(e);
    // The button art has three frames per look, left, middle and right: 0 to 2 plain, 3 to 5
    // hovered, 6 to 8 pressed or greyed. A look of 2 thus starts at frame 6, with the stretch in
    // the middle at 7.
    const int look = pressed || e->m_bGreyed ? 2 : 0;
    const int middle = e->m_Width - e->m_LeftWidth - e->m_RightWidth;
    if (!e->m_bNoFrame) {
        a.m_Colour = colour;
        TilePiece(&ui.m_Sprites, a, IANIM_BUTTON, 3 * look + 1, e->m_X + e->m_LeftWidth, e->m_Y, middle, -1);
        DrawPiece(&ui.m_Sprites, a, IANIM_BUTTON, 3 * look, e->m_X, e->m_Y);
        DrawPiece(&ui.m_Sprites, a, IANIM_BUTTON, 3 * look + 2, e->m_X + e->m_Width - e->m_RightWidth, e->m_Y);
        // The hovered frames are laid over the plain ones with their own alpha, which makes a
        // cross-fade: a window alpha of 1 and m_fHover of 0.5 give 127 of 255. A pressed button
        // shows no such overlay.
        if (!pressed && e->m_fHover > 0) {
            a.m_Colour = AlphaColour(w->m_fAlpha * e->m_fHover, 0xFFFFFF);
            TilePiece(&ui.m_Sprites, a, IANIM_BUTTON, 4, e->m_X + e->m_LeftWidth, e->m_Y, middle, -1);
            DrawPiece(&ui.m_Sprites, a, IANIM_BUTTON, 3, e->m_X, e->m_Y);
            DrawPiece(&ui.m_Sprites, a, IANIM_BUTTON, 5, e->m_X + e->m_Width - e->m_RightWidth, e->m_Y);
        }
    }
    const int x = e->m_X + e->m_Width / 2;
    const int y = e->m_Y + e->m_Height / 2 - 3;
    const int flags = FONT_CENTER | FONT_MIDDLE;
    if (e->m_bGreyed) {
        DrawText(kCaptionFont, x, y, e->m_StringId, (colour & 0xFFFFFF) | kGreyedCaptionAlpha, flags);
    } else {
        // The caption moves up a pixel under the mouse and down a pixel when pressed; a greyed
        // caption stays where it is.
        const int offset = hovered ? -1 : (pressed ? 1 : 0);
        DrawText(kCaptionFont, x, y + offset, e->m_StringId, colour, flags);
        // The tint follows m_fHover and not the hovered flag, so it can still be seen while the
        // value is above 0, after the caption has gone back to its plain position.
        if (e->m_fHover > 0)
            DrawText(kCaptionFont, x, y + offset, e->m_StringId,
                     AlphaColour(w->m_fAlpha * e->m_fHover, kCaptionHoverRgb), flags);
    }
    if (e->m_bDisabled) {
        // The hover overlay may have left its weaker colour in the shared animation, so the
        // window's colour is set again before the lock is drawn over the caption.
        a.m_Colour = colour;
        DrawPiece(&ui.m_Sprites, a, IANIM_LOCK, 1, e->m_X + e->m_Width / 2, e->m_Y + e->m_Height / 2);
    }
}

void DrawTextBox(CInterfaceManager& ui, CInterfaceWindow* w, CInterfaceElement* e, DWORD colour)
{
    // The box frame is set 4 px outside the element on each side: an element at x 100 with a width
    // of 200 gets a frame from 96 to 304.
    ui.DrawFrame(e->m_Type == ELEM_TEXTBOX ? IANIM_BOX_FRAME : IANIM_FRAME, e->m_X - 4, e->m_Y - 4, e->m_Width + 8, e->m_Height + 8, -1,
              w->m_fAlpha);
    ClampScroll(e);
    DrawTextIn(e->m_Font, e->m_TextRect, e->m_Value, e->m_StringId, colour);
}

void DrawList(CInterfaceManager& ui, CInterfaceWindow* w, CInterfaceElement* e, DWORD colour)
{
    ui.DrawFrame(IANIM_BOX_FRAME, e->m_X, e->m_Y, e->m_Width, e->m_Height, -1, w->m_fAlpha);
    ClampScroll(e);
    const RECT& r = e->m_TextRect;
    // This has to be the line height of the font the list text is drawn in below, font 1, or the
    // bar would drift away from its line as the selection goes down.
    const int lineHeight = g_Fonts[1].GetLineHeight();
    // The selection bar scrolls with the text and is cut at the rectangle's top and bottom.
    const int barTop = r.top + lineHeight * e->m_Selection - e->m_Value + 2;
    const int barBottom = barTop + lineHeight + 5;
    const int top = barTop > r.top ? barTop : r.top;
    const int bottom = barBottom < r.bottom ? barBottom : r.bottom;
    const int tileWidth = FrameWidth(&ui.m_Sprites, IANIM_SELECTION, 0);
    // The first test leaves out a bar that is scrolled wholly out of the rectangle. The second
    // also keeps the loop finite: x advances by tileWidth and would stand still at 0.
    if (bottom > top && tileWidth > 0) {
        CSpriteAnim& a = w->m_Anim;
        a.m_Colour = colour;
        a.SetAnimation(IANIM_SELECTION);
        a.m_y = top;
        for (int x = r.left; x < r.right; x += tileWidth) {
            a.m_x = x;
            // The width passed is what is left up to the right edge, so the last tile cannot run
            // past the rectangle. Tiles of 64 over 150 px are given 150, 86 and 22.
            a.DrawCropped(&ui.m_Sprites, 0, top - barTop, r.right - x, bottom - top);
        }
    }
    // The text comes after the bar so that the selected line is readable on top of it.
    DrawTextIn(1, r, e->m_Value, e->m_StringId, colour);
}

void DrawScrollBar(CInterfaceManager& ui, CInterfaceWindow* w, CInterfaceElement* e, DWORD colour)
{
    const bool vertical = e->m_Type == ELEM_SCROLLBAR;
    const int animation = vertical ? IANIM_SCROLLBAR : IANIM_SLIDER;
    // m_Value serves directly as the thumb's distance in pixels from the end of the low arrow. A
    // slider at x 100 with an arrow 16 wide and a value of 40 has its thumb at 156.
    const int thumbX = vertical ? e->m_X : e->m_X + e->m_LeftWidth + e->m_Value;
    const int thumbY = vertical ? e->m_Y + e->m_LeftHeight + e->m_Value : e->m_Y;
    const bool onThumb = MouseInRect(thumbX, thumbY, e->m_ThumbWidth, e->m_ThumbHeight) != 0;
    const int highX = vertical ? e->m_X : e->m_X + e->m_Width - e->m_RightWidth;
    const int highY = vertical ? e->m_Y + e->m_Height - e->m_RightHeight : e->m_Y;
    const bool onLow = MouseInRect(e->m_X, e->m_Y, e->m_LeftWidth, e->m_LeftHeight) != 0;
    const bool onHigh = MouseInRect(highX, highY, e->m_RightWidth, e->m_RightHeight) != 0;

    CSpriteAnim& a = w->m_Anim;
    a.m_Colour = colour;
    DrawPiece(&ui.m_Sprites, a, animation, ArrowFrame(e, ELEMSTATE_LOW_PART, onLow, onThumb, 0), e->m_X, e->m_Y);
    // The track fills just the space between the two arrows. It is drawn before the thumb, which
    // would otherwise be covered.
    if (vertical)
        TilePiece(&ui.m_Sprites, a, animation, 3, e->m_X, e->m_Y + e->m_LeftHeight, -1,
                  e->m_Height - e->m_RightHeight - e->m_LeftHeight);
    else
        TilePiece(&ui.m_Sprites, a, animation, 3, e->m_X + e->m_LeftWidth, e->m_Y,
                  e->m_Width - e->m_LeftWidth - e->m_RightWidth, -1);
    DrawPiece(&ui.m_Sprites, a, animation, ArrowFrame(e, ELEMSTATE_HIGH_PART, onHigh, onThumb, 4), highX, highY);
    // A dragged thumb keeps frame 9 even when the mouse has slipped off it; otherwise frame 8
    // shows the mouse on it and 7 is the plain look.
    const int thumbFrame = e->m_State == ELEMSTATE_THUMB ? 9 : (onThumb ? 8 : 7);
    DrawPiece(&ui.m_Sprites, a, animation, thumbFrame, thumbX, thumbY);
}

void DrawLabel(CInterfaceElement* e, DWORD colour)
{
    const CBitmapFont* f = Font(e->m_Font);
    const WORD* glyphs = Glyphs(e->m_StringId);
    if (!f || !glyphs)
        return;
    // A label with both sizes positive is wrapped at its width and cut at m_TextRect. With either
    // one 0 or negative it is drawn unwrapped from its position. In both cases m_Extra supplies
    // the draw flags.
    if (e->m_Width > 0 && e->m_Height > 0)
        f->DrawWrapped(e->m_X, e->m_Y, e->m_Width, f->GetLineHeight(), glyphs, Length(e->m_StringId), colour,
                       &e->m_TextRect, e->m_Extra);
    else
        f->Draw(e->m_X, e->m_Y, glyphs, Length(e->m_StringId), colour, e->m_Extra, nullptr);
}

void DrawNameBox(CInterfaceManager& ui, CInterfaceWindow* w, CInterfaceElement* e, DWORD colour)
{
    CSpriteAnim& a = w->m_Anim;
    a.m_Colour = colour;
    DrawPiece(&ui.m_Sprites, a, IANIM_NAMEBOX, 0, e->m_X, e->m_Y);
    TilePiece(&ui.m_Sprites, a, IANIM_NAMEBOX, 1, e->m_X + e->m_LeftWidth, e->m_Y, e->m_Width - e->m_LeftWidth - e->m_RightWidth,
              -1);
    DrawPiece(&ui.m_Sprites, a, IANIM_NAMEBOX, 2, e->m_X + e->m_Width - e->m_RightWidth, e->m_Y);
    WORD glyphs[NAMEBOX_MAX_CHARS + 1];
    const int n = CursorText(e, glyphs);
    // The text begins where the left end piece stops, and its baseline lies 10 px above the bottom
    // of the box.
    g_Fonts[1].Draw(e->m_X + e->m_LeftWidth, e->m_Y + e->m_Height - 10, glyphs, n, colour,
                    FONT_BASELINE | FONT_RETURN_END, nullptr);
}

void DrawImageButton(CInterfaceManager& ui, CInterfaceWindow* w, CInterfaceElement* e, DWORD colour)
{
    const bool pressed = IsPressed(e);
    const bool hovered = IsHovered(e);
    CSpriteAnim& a = w->m_Anim;
    a.m_Colour = colour;
    // Hovering is tested first and so wins over the pressed and greyed look. The art has one whole
    // frame per look: 0 plain, 1 hovered, 2 pressed or greyed.
    DrawPiece(&ui.m_Sprites, a, e->m_Animation, hovered ? 1 : (pressed || e->m_bGreyed ? 2 : 0), e->m_X, e->m_Y);
    const int x = e->m_X + e->m_Width / 2;
    const int y = e->m_Y + e->m_Height / 2;
    const int flags = FONT_CENTER | FONT_MIDDLE;
    if (e->m_bGreyed)
        DrawText(kCaptionFont, x, y, e->m_StringId, (colour & 0xFFFFFF) | kGreyedCaptionAlpha, flags);
    else
        DrawText(kCaptionFont, x, y + (hovered ? -1 : (pressed ? 1 : 0)), e->m_StringId, colour, flags);
}

// The arrow travels from its position to its target point and back every quarter pi seconds,
// turned so that the art's left points along the way to the target.
void DrawArrow(CInterfaceManager& ui, CInterfaceWindow* w, CInterfaceElement* e, DWORD colour, float time)
{
    SetFiltering(ui, D3DTEXF_LINEAR);
    // For an arrow, m_Width and m_Height hold the target point on the screen and not a size: an
    // m_X of 100 with an m_Width of 160 means a way of 60 px to the right.
    const float dx = static_cast<float>(e->m_Width - e->m_X), dy = static_cast<float>(e->m_Height - e->m_Y);
    const float t = std::fabs(std::sin(4.0f * time));
    const D3DXVECTOR2 position(static_cast<float>(e->m_X) + t * dx, static_cast<float>(e->m_Y) + t * dy);
    D3DXMATRIX transform;
    // With dx as the first argument, atan2 measures from straight down. A target to the left gives
    // -pi/2 and so a turn of 0, which suits art that points left; a target to the right gives pi/2
    // and a half turn.
    D3DXMatrixAffineTransformation2D(&transform, 1.0f, nullptr, -std::atan2(dx, dy) - kPi / 2, &position);
    CSpriteAnim& a = w->m_Anim;
    a.m_Colour = colour;
    if (g_pSprite)
        g_pSprite->SetTransform(&transform);
    // The piece is drawn at the origin because the transform already carries the position; giving
    // it here too would move the arrow twice.
    DrawPiece(&ui.m_Sprites, a, IANIM_ARROW, e->m_Extra, 0, 0);
    // The transform stays in force on the sprite batch, so without this the elements and windows
    // drawn next would be turned and shifted as well.
    if (g_pSprite)
        g_pSprite->SetTransform(&g_matIdentity);
    SetFiltering(ui, D3DTEXF_POINT);
}

void DrawUpgrade(CInterfaceManager& ui, CInterfaceWindow* w, CInterfaceElement* e, DWORD colour)
{
    const DWORD grey = AlphaColour(w->m_fAlpha, kGreyRgb);
    // The level is held within 0 to 4 because it selects one of the frames 1 to 5 below.
    const int level = e->m_Extra < 0 ? 0 : (e->m_Extra > 4 ? 4 : e->m_Extra);
    CSpriteAnim& a = e->m_Anim;
    a.m_Colour = e->m_bGreyed ? grey : colour;
    DrawPiece(&ui.m_Sprites, a, IANIM_UPGRADE, level + 1, e->m_X, e->m_Y);
    // The levels still to buy blink.
    if (!e->m_bGreyed && !e->m_bDisabled && g_fTick500msAccum < 0.3f)
        for (int i = level; i <= 3; ++i)
            DrawPiece(&ui.m_Sprites, a, IANIM_UPGRADE, 6, e->m_X + 27 + 19 * i, e->m_Y + 12);
    // Frame 0 goes over the level's frame last, a pixel higher when hovered and 2 px lower and
    // grey when pressed. It otherwise takes the colour set above, so a greyed element has it grey
    // too.
    if (IsHovered(e)) {
        DrawPiece(&ui.m_Sprites, a, IANIM_UPGRADE, 0, e->m_X, e->m_Y - 1);
    } else if (IsPressed(e)) {
        a.m_Colour = grey;
        DrawPiece(&ui.m_Sprites, a, IANIM_UPGRADE, 0, e->m_X, e->m_Y + 2);
    } else {
        DrawPiece(&ui.m_Sprites, a, IANIM_UPGRADE, 0, e->m_X, e->m_Y);
    }
}

// A ring button of the map: a caption frame to its right, while hovered a label frame growing
// to its left with the ring's scale, and the ring scaled from 0.7 to 1 about its centre.
void DrawRingButton(CInterfaceManager& ui, CInterfaceWindow* w, CInterfaceElement* e, DWORD colour)
{
    SetFiltering(ui, D3DTEXF_LINEAR);
    const int lineHeight = g_Fonts[kRingFont].GetLineHeight();
    const int cx = e->m_X + e->m_Width / 2, cy = e->m_Y + e->m_Height / 2;
    // Without a caption neither frame nor label is drawn, and the ring stands alone. The frames
    // come before the ring, which therefore covers their part at the centre.
    if (e->m_StringId >= 0) {
        if (IsHovered(e) && e->m_LabelStringId >= 0) {
            // The left edge moves out with m_fRatio and the width grows by the same amount, so the
            // right edge stays at cx + m_LeftWidth. With cx 200, widths of 80 and 60 and a ratio
            // of 0.75, the frame runs from 155 to 280.
            ui.DrawFrame(IANIM_FRAME, cx - static_cast<int>(static_cast<float>(e->m_RightWidth) * e->m_fRatio), cy - lineHeight / 2,
                      static_cast<int>(static_cast<float>(e->m_LeftWidth) +
                                       static_cast<float>(e->m_RightWidth) * e->m_fRatio),
                      lineHeight, -1, w->m_fAlpha);
            DrawText(kRingFont, e->m_X, cy - 3, e->m_LabelStringId, colour, FONT_RIGHT | FONT_MIDDLE);
        } else {
            ui.DrawFrame(IANIM_FRAME, cx, cy - lineHeight / 2, e->m_LeftWidth, lineHeight, -1, w->m_fAlpha);
        }
        DrawText(kRingFont, e->m_X + e->m_Width, cy - 3, e->m_StringId, colour, FONT_MIDDLE | FONT_RETURN_END);
    }
    const bool pressed = IsPressed(e);
    const DWORD grey = AlphaColour(w->m_fAlpha, kGreyRgb);
    const D3DXVECTOR2 centre(static_cast<float>(cx), static_cast<float>(cy + (pressed ? 2 : 0)));
    D3DXMATRIX transform;
    // Scaling takes place about the origin before the move to the centre, which is why the ring
    // and its lock are drawn at 0, 0 below.
    D3DXMatrixAffineTransformation2D(&transform, e->m_fRatio, nullptr, 0.0f, &centre);
    if (g_pSprite)
        g_pSprite->SetTransform(&transform);
    CSpriteAnim& a = e->m_Anim;
    a.m_Colour = e->m_bGreyed || pressed ? grey : colour;
    DrawPiece(&ui.m_Sprites, a, IANIM_RING, e->m_Extra, 0, 0);
    // The lock is drawn under the ring's transform, so it grows and sinks along with it, but in
    // the window's colour even when the ring is grey.
    if (e->m_bDisabled) {
        a.m_Colour = colour;
        DrawPiece(&ui.m_Sprites, a, IANIM_LOCK, 1, 0, 0);
    }
    if (g_pSprite)
        g_pSprite->SetTransform(&g_matIdentity);
    SetFiltering(ui, D3DTEXF_POINT);
}

// ---- windows -----------------------------------------------------------------------------------

void RenderWindow(CInterfaceManager& ui, CInterfaceWindow* w, float time)
{
    // Outside a fade the elements are drawn opaque without looking at m_fAlpha. Frames, panels and
    // hover overlays take m_fAlpha directly instead of this colour.
    const DWORD colour = w->m_fFading != 0 ? AlphaColour(w->m_fAlpha, 0xFFFFFF) : 0xFFFFFFFF;
    w->m_Anim.m_Colour = colour;
    // Elements are drawn in the order of the list, so a later one covers an earlier one where they
    // overlap. A definition has to name backgrounds first.
    for (CInterfaceElement* e : w->m_Elements) {
        switch (e->m_Type) {
        case ELEM_BUTTON:
            DrawButton(ui, w, e, colour);
            break;
        case ELEM_TEXTBOX:
        case ELEM_MESSAGE_TEXT:
            DrawTextBox(ui, w, e, colour);
            break;
        case ELEM_LIST:
            DrawList(ui, w, e, colour);
            break;
        case ELEM_ANIM_A:
        case ELEM_ANIM_B:
        case ELEM_ANIM_C:
            // The message windows' figure bobs up and down.
            e->m_Anim.m_Colour = colour;
            e->m_Anim.m_x = e->m_X;
            // Only ELEM_ANIM_A bobs, up to 10 px either way with a period of pi seconds; the other
            // two stay at their position.
            e->m_Anim.m_y = e->m_Type == ELEM_ANIM_A ? static_cast<int>(e->m_Y + 10 * std::sin(2 * time)) : e->m_Y;
            e->m_Anim.Draw(&ui.m_Sprites);
            break;
        case ELEM_FRAME:
            // A frame element has no title: its m_StringId is used as the number of the animation
            // to draw, with IANIM_FRAME for a negative one, and -1 is passed on as the title.
            ui.DrawFrame(e->m_StringId >= 0 ? e->m_StringId : IANIM_FRAME, e->m_X, e->m_Y, e->m_Width, e->m_Height, -1,
                      w->m_fAlpha);
            break;
        case ELEM_PANEL:
            ui.DrawPanel(IANIM_PANEL, e->m_X, e->m_Y, e->m_Width, e->m_Height, e->m_StringId, w->m_fAlpha);
            break;
        case ELEM_SCROLLBAR:
        case ELEM_SLIDER:
            DrawScrollBar(ui, w, e, colour);
            break;
        case ELEM_LABEL:
            DrawLabel(e, colour);
            break;
        case ELEM_NAMEBOX:
            DrawNameBox(ui, w, e, colour);
            break;
        case ELEM_CHECKBOX:
            w->m_Anim.m_Colour = colour;
            DrawPiece(&ui.m_Sprites, w->m_Anim, IANIM_CHECKBOX, e->m_bChecked ? 0 : 1, e->m_X, e->m_Y);
            break;
        case ELEM_IMAGE_BUTTON:
            DrawImageButton(ui, w, e, colour);
            break;
        case ELEM_ARROW:
            DrawArrow(ui, w, e, colour, time);
            break;
        case ELEM_UPGRADE:
            DrawUpgrade(ui, w, e, colour);
            break;
        case ELEM_RING_BUTTON:
            DrawRingButton(ui, w, e, colour);
            break;
        case ELEM_HIGHSCORES:
            DrawHighScores(e->m_X, e->m_Y, w->m_fFading != 0 ? w->m_fAlpha : 1.0f, e->m_StringId);
            break;
        default:
            break;
        }
    }
}

// The help box: its frame grown by the wobble on every side, the text moved up by the scroll
// and cut at the box.
void RenderHelp(CInterfaceManager& ui)
{
    if (ui.m_fHelpAlpha <= 0 || ui.m_HelpShownKey < 0)
        return;
    // The cosine swings between -1 and 1, so the frame shrinks as well as grows by up to
    // m_fHelpWobble.
    const float wobble = std::cos(ui.m_fHelpPhase) * ui.m_fHelpWobble;
    const RECT& r = ui.m_HelpRect;
    const float width = static_cast<float>(r.right - r.left), height = static_cast<float>(r.bottom - r.top);
    // The wobble and the fixed 4 px are applied on both sides: a box from 100 to 300 with a wobble
    // of 3 gets a frame from 93 to 307.
    ui.DrawFrame(IANIM_FRAME, static_cast<int>(static_cast<float>(r.left) - wobble - 4),
              static_cast<int>(static_cast<float>(r.top) - wobble - 4), static_cast<int>(width + 2 * wobble + 8),
              static_cast<int>(height + 2 * wobble + 8), -1, ui.m_fHelpAlpha);
    // The text takes the plain rectangle and not the wobbling one, so it keeps its place and line
    // breaks while the frame moves around it.
    DrawTextIn(kHelpFont, r, static_cast<int>(ui.m_fHelpScroll), ui.m_HelpStringId, AlphaColour(ui.m_fHelpAlpha, 0xFFFFFF));
}

}  // namespace

void CInterfaceManager::Render(float time)
{
    SetFiltering(*this, D3DTEXF_POINT);
    for (size_t i = 0; i < m_Windows.size(); ++i)
        RenderWindow(*this, m_Windows[i], time);
    RenderHelp(*this);
    // Besides restoring the sampling, this flushes the interface sprites still queued, which have
    // to be drawn with point sampling.
    SetFiltering(*this, D3DTEXF_LINEAR);
}

// ---- frames, panels and the ornament -----------------------------------------------------------

// Nine pieces whose corners and edges carry offsets that put them outside the rectangle.
void CInterfaceManager::DrawFrame(int animation, int x, int y, int width, int height, int stringId, float alpha)
{
    CSpriteAnim a(animation, 0, 0);
    a.m_Colour = AlphaColour(alpha, kFrameRgb);
    // The nine frames are numbered row by row: 0, 2, 6 and 8 are the corners, 1, 3, 5 and 7 the
    // edges, and 4 the fill. Right and bottom pieces are placed at x + width and y + height and
    // rely on the offsets in their art.
    DrawPiece(&m_Sprites, a, animation, 0, x, y);
    TilePiece(&m_Sprites, a, animation, 1, x, y, width, -1);
    TilePiece(&m_Sprites, a, animation, 3, x, y, -1, height);
    DrawPiece(&m_Sprites, a, animation, 6, x, y + height);
    TilePiece(&m_Sprites, a, animation, 7, x, y + height, width, -1);
    DrawPiece(&m_Sprites, a, animation, 8, x + width, y + height);
    DrawPiece(&m_Sprites, a, animation, 2, x + width, y);
    TilePiece(&m_Sprites, a, animation, 5, x + width, y, -1, height);
    TilePiece(&m_Sprites, a, animation, 4, x, y, width, height);
    DrawText(kCaptionFont, x + width / 2, y + height / 2 - 3, stringId, AlphaColour(alpha, 0xFFFFFF),
             FONT_CENTER | FONT_MIDDLE);
}

// Edges and corners inside the rectangle, the corners taller than the edges: the fill covers
// the middle and the gaps beside the corners, and a crest stands behind the title.
void CInterfaceManager::DrawPanel(int animation, int x, int y, int width, int height, int stringId, float alpha)
{
    CSpriteFile* file = &m_Sprites;
    CSpriteAnim a(animation, 0, 0);
    a.m_Colour = AlphaColour(alpha, 0xFFFFFF);
    // The first corner, frame 4, stands for the size of all four, so the corner art has to match.
    // A panel of 300 x 200 with corners of 40 x 50 leaves edges of 220 and 100 between them.
    const int w4 = FrameWidth(file, animation, 4), h4 = FrameHeight(file, animation, 4);
    const int h0 = FrameHeight(file, animation, 0), w2 = FrameWidth(file, animation, 2);
    const int h1 = FrameHeight(file, animation, 1), w3 = FrameWidth(file, animation, 3);
    const int iw = width - 2 * w4, ih = height - 2 * h4;
    TilePiece(file, a, animation, 0, x + w4, y, iw, -1);
    TilePiece(file, a, animation, 2, x, y + h4, -1, ih);
    TilePiece(file, a, animation, 1, x + w4, y + height, iw, -1);
    TilePiece(file, a, animation, 3, x + width, y + h4, -1, ih);
    DrawPiece(file, a, animation, 4, x, y);
    DrawPiece(file, a, animation, 5, x + width, y);
    DrawPiece(file, a, animation, 6, x, y + height);
    DrawPiece(file, a, animation, 7, x + width, y + height);
    // The first fill covers the band between the side edges. The next two close the strips between
    // the corners: with h4 at 50 and h0 at 12, the upper one starts at y + 12 and is 38 high,
    // ending exactly where the band begins.
    TilePiece(file, a, animation, 8, x + w2, y + h4, width - w2 - w3, ih);
    TilePiece(file, a, animation, 8, x + w4, y + h0, iw, h4 - h0);
    TilePiece(file, a, animation, 8, x + w4, y + height - h4, iw, h4 - h1);
    DrawPiece(file, a, animation, 9, x + width / 2, y + 15);
    DrawText(kCaptionFont, x + width / 2, y + 10, stringId, AlphaColour(alpha, kPanelTitleRgb),
             FONT_CENTER | FONT_MIDDLE);
}

// A centre piece and three played pieces, two of them bobbing.
void CInterfaceManager::DrawOrnament(float x, float y, float elapsed, float time, float alpha)
{
    const DWORD colour = AlphaColour(alpha, 0xFFFFFF);
    // Drawing also advances the three animations by elapsed, so a second call in the same frame
    // would play them at double speed.
    for (CSpriteAnim& piece : m_Ornament) {
        piece.m_Colour = colour;
        piece.Update(&m_Sprites, elapsed, false);
    }
    CSpriteAnim centre(IANIM_ORNAMENT_CENTRE, 0, 0);
    centre.m_Colour = colour;
    DrawPiece(&m_Sprites, centre, IANIM_ORNAMENT_CENTRE, 0, static_cast<int>(x), static_cast<int>(y));
    m_Ornament[0].m_x = static_cast<int>(x - 210);
    // The bob is cut to whole pixels before it is subtracted. This piece swings with a period of
    // pi seconds and the middle one with about 5.2, so the two do not move in step; the third does
    // not bob.
    m_Ornament[0].m_y = static_cast<int>(y - 45 - static_cast<int>(10 * std::sin(2 * time)));
    m_Ornament[0].Draw(&m_Sprites);
    m_Ornament[1].m_x = static_cast<int>(x);
    m_Ornament[1].m_y = static_cast<int>(y - static_cast<int>(10 * std::cos(1.2f * time)));
    m_Ornament[1].Draw(&m_Sprites);
    m_Ornament[2].m_x = static_cast<int>(x + 210);
    m_Ornament[2].m_y = static_cast<int>(y - 55);
    m_Ornament[2].Draw(&m_Sprites);
}
