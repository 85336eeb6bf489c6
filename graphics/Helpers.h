#pragma once
// Small drawing and geometry helpers shared across the game: hit tests, the four-integer
// rectangle, the projection and viewport set-ups, the ease curve and the time text.

#include "platform/D3D9.h"

// A rectangle as position and size, as a sprite stores its frame rectangle.
struct CRect4
{
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// Both far edges belong to the rectangle: a width of w accepts w + 1 columns.
bool PointInRect(int x, int y, int left, int top, int width, int height);
// PointInRect at the stored mouse position: 1 or 0.
int MouseInRect(int left, int top, int width, int height);
CRect4* SetRect4(CRect4* record, int x, int y, int w, int h);

// The full 800 x 600 logical screen: g_matProjection and the whole viewport.
void SetScreenProjection(IDirect3DDevice9* device);
// Cuts drawing to a rectangle of the logical screen while logical coordinates keep landing
// where they would on the full screen; g_matProjection is left as it is.
void SetViewportRect(IDirect3DDevice9* device, int x, int y, int width, int height);

// Flushes the sprite batch, then blends what follows additively (source alpha onto the target)
// or, with false, back to the ordinary alpha blending. Without a device only the flush is done.
void SetBlendAdditive(IDirect3DDevice9* device, bool additive);

// 3s^2 - 2s^3: from 0 at s = 0 to 1 at s = 1, flat at both ends.
float EaseHermite(float s);
// Whole seconds as "m : ss" into a buffer of `count` characters, cut to fit. Returns the
// length of the text, or -1 when it was cut (or there is no room at all).
int FormatTime(WCHAR* buffer, int count, float seconds);
