#pragma once
// The player of one animation of a sprite file at a position on the logical screen: it steps
// through the animation's frames by their durations, optionally moving by the frames' own
// movement, and draws the current frame's sprite part by part through the shared sprite
// batcher (with whatever transform the batcher holds). It does not keep the file: every call
// that needs it is given it.
//
// An animation or frame that the file does not hold (an empty file, an index past its table)
// has nothing to show: Update reports it as stopped without touching the player, the draws
// draw nothing and the bounds are empty.

#include "graphics/Helpers.h"
#include "graphics/SpriteFile.h"
#include "platform/Windows.h"

class CSpriteAnim
{
public:
    // Position 0, 0, colour 0xFFFFFFFF; Init or SetAnimation chooses the animation.
    CSpriteAnim() = default;
    CSpriteAnim(int animation, int x, int y) { Init(animation, x, y); }

    void Init(int animation, int x, int y);
    // Restarts on another animation; the position and the colour stay.
    void SetAnimation(int animation);

    // 0: same frame; 1: on to the next frame, or back to the first of a looping animation;
    // 2: stopped (a one-shot animation has ended, now or before). At most one frame is passed
    // per call; the time left over carries into the next frame.
    int Update(CSpriteFile* file, float elapsed, bool applyMove);

    void Draw(CSpriteFile* file);
    // Nothing reaches past m_x + maxWidth or m_y + maxHeight; -1: no limit on that side.
    void DrawClipped(CSpriteFile* file, int maxWidth, int maxHeight);
    // Each image's source starts cropLeft pixels further right and cropTop further down (a
    // negative value leaves that edge), at the same place on the screen; then cut as DrawClipped.
    void DrawCropped(CSpriteFile* file, int cropLeft, int cropTop, int maxWidth, int maxHeight);
    // Fills width x height pixels from m_x, m_y with copies of the current frame, cutting the
    // last column and row; -1 for the width gives one column, -1 for the height one row. A
    // frame with no area draws nothing.
    void DrawTiled(CSpriteFile* file, int width, int height);

    // The current sprite's stored rectangle; all zero when there is no current sprite.
    CRect4 GetFrameRect(CSpriteFile* file) const;
    // The box around every part of the current sprite, relative to m_x, m_y.
    RECT GetBounds(CSpriteFile* file) const;
    int GetWidth(CSpriteFile* file) const;
    int GetHeight(CSpriteFile* file) const;

    int m_nAnimation = 0;
    int m_x = 0;
    int m_y = 0;
    float m_fTime = 0;  // seconds in the current frame
    int m_nFrame = 0;   // position in the animation's frame list
    BYTE m_bStopped = 0;
    DWORD m_Colour = 0xFFFFFFFF;  // every part is drawn in this colour

private:
    // The current animation and frame, or NULL when the file does not hold them.
    const CSpriteAnimDef* CurrentAnim(const CSpriteFile* file) const;
    const CSpriteFrame* CurrentFrame(const CSpriteFile* file) const;
    const CSprite* CurrentSprite(const CSpriteFile* file) const;
    // Draws the current sprite with each source rectangle cropped and cut.
    void DrawParts(CSpriteFile* file, int cropLeft, int cropTop, int maxWidth, int maxHeight);
};
