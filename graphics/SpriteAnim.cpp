#include "graphics/SpriteAnim.h"

#include <algorithm>
#include <cstdint>

#include "platform/D3DX9.h"
#include "shell/DeviceLayer.h"

namespace {

// Sums of file values are taken in 64 bits and brought back into the 32-bit range: a crafted
// offset must not overflow, and nothing that far out is on the screen anyway.
int Clamp32(int64_t v)
{
    return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Moves a position as the game's 32-bit integers wrap.
int WrapAdd(int a, int b)
{
    return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace

void CSpriteAnim::Init(int animation, int x, int y)
{
    m_nAnimation = animation;
    m_x = x;
    m_y = y;
    m_fTime = 0;
    m_nFrame = 0;
    m_bStopped = 0;
    m_Colour = 0xFFFFFFFF;
}

void CSpriteAnim::SetAnimation(int animation)
{
    m_nAnimation = animation;
    m_fTime = 0;
    m_nFrame = 0;
    m_bStopped = 0;
}

const CSpriteAnimDef* CSpriteAnim::CurrentAnim(const CSpriteFile* file) const
{
    return file ? file->Anim(m_nAnimation) : nullptr;
}

const CSpriteFrame* CSpriteAnim::CurrentFrame(const CSpriteFile* file) const
{
    const CSpriteAnimDef* anim = CurrentAnim(file);
    if (!anim || m_nFrame < 0 || m_nFrame >= anim->m_nFrames)
        return nullptr;
    return file->Frame(anim->m_FrameIndexes[m_nFrame]);
}

const CSprite* CSpriteAnim::CurrentSprite(const CSpriteFile* file) const
{
    const CSpriteFrame* frame = CurrentFrame(file);
    return frame ? file->Sprite(frame->m_nSprite) : nullptr;
}

int CSpriteAnim::Update(CSpriteFile* file, float elapsed, bool applyMove)
{
    if (m_bStopped)
        return 2;
    const CSpriteFrame* frame = CurrentFrame(file);
    if (!frame)
        return 2;  // nothing to play: the owner goes on as after a one-shot
    m_fTime += elapsed;
    const float duration = static_cast<float>(frame->m_Duration) / 100.0f;
    if (duration > m_fTime)
        return 0;
    if (applyMove && (file->m_Flags & SPRITE_FRAME_MOVE)) {
        m_x = WrapAdd(m_x, frame->m_dx);
        m_y = WrapAdd(m_y, frame->m_dy);
    }
    m_fTime -= duration;
    ++m_nFrame;
    const CSpriteAnimDef* anim = CurrentAnim(file);
    if (m_nFrame < anim->m_nFrames)
        return 1;
    if (anim->m_Flags & SPRITE_ANIM_LOOP) {
        m_nFrame = 0;
        return 1;
    }
    m_nFrame = anim->m_nFrames - 1;
    m_bStopped = 1;
    return 2;
}

void CSpriteAnim::DrawParts(CSpriteFile* file, int cropLeft, int cropTop, int maxWidth, int maxHeight)
{
    const CSprite* sprite = CurrentSprite(file);
    if (!sprite || !g_pSprite)
        return;
    for (int k = 0; k < sprite->m_nParts; ++k) {
        const CSpritePart* part = file->Part(sprite->m_PartIndexes[k]);
        const CSpriteImage* image = part ? file->Image(part->m_nImage) : nullptr;
        IDirect3DTexture9* texture = image ? file->m_TextureList.GetTexture(image->m_Texture) : nullptr;
        if (!texture)
            continue;  // an image whose picture is missing is not drawn
        int64_t left = image->m_Source.left, top = image->m_Source.top;
        int64_t right = image->m_Source.right, bottom = image->m_Source.bottom;
        if (cropLeft >= 0)
            left += cropLeft;
        if (cropTop >= 0)
            top += cropTop;
        if (maxWidth != -1) {
            int64_t overflow = part->m_dx + (right - left) - maxWidth;
            if (overflow > 0)
                right -= overflow;
        }
        if (maxHeight != -1) {
            int64_t overflow = part->m_dy + (bottom - top) - maxHeight;
            if (overflow > 0)
                bottom -= overflow;
        }
        // A part that starts beyond the cut (or is cropped away) has nothing left to show.
        if (right <= left || bottom <= top)
            continue;
        const RECT source = {Clamp32(left), Clamp32(top), Clamp32(right), Clamp32(bottom)};
        const D3DXVECTOR3 centre(0.0f, 0.0f, 0.0f);
        const D3DXVECTOR3 position(static_cast<float>(static_cast<int64_t>(m_x) + part->m_dx),
                                   static_cast<float>(static_cast<int64_t>(m_y) + part->m_dy), 0.0f);
        g_pSprite->Draw(texture, &source, &centre, &position, m_Colour);
    }
}

void CSpriteAnim::Draw(CSpriteFile* file)
{
    DrawParts(file, -1, -1, -1, -1);
}

void CSpriteAnim::DrawClipped(CSpriteFile* file, int maxWidth, int maxHeight)
{
    DrawParts(file, -1, -1, maxWidth, maxHeight);
}

void CSpriteAnim::DrawCropped(CSpriteFile* file, int cropLeft, int cropTop, int maxWidth, int maxHeight)
{
    DrawParts(file, cropLeft, cropTop, maxWidth, maxHeight);
}

void CSpriteAnim::DrawTiled(CSpriteFile* file, int width, int height)
{
    const RECT bounds = GetBounds(file);
    const int w = bounds.right - bounds.left, h = bounds.bottom - bounds.top;
    // A frame without area would never fill anything.
    if (w <= 0 || h <= 0)
        return;
    const int x0 = m_x, y0 = m_y;
    int64_t y = y0;
    int left = height == -1 ? h : height;  // the height still to fill

    // One row: whole copies while a whole one fits, then one cut to the width left (a width
    // of -1 never fits a whole copy, so it gives one copy cut only by `cutHeight`).
    auto row = [&](int cutHeight) {
        int64_t x = x0;
        int remaining = width;
        m_y = Clamp32(y);
        while (remaining >= w) {
            m_x = Clamp32(x);
            if (cutHeight == -1)
                Draw(file);
            else
                DrawClipped(file, -1, cutHeight);
            x += w;
            remaining -= w;
        }
        if (remaining != 0) {
            m_x = Clamp32(x);
            DrawClipped(file, remaining, cutHeight);
        }
    };

    if (left >= h) {
        while (left >= h) {
            row(-1);
            y += h;
            left -= h;
        }
    }
    if (left != 0)
        row(left);
    m_x = x0;
    m_y = y0;
}

CRect4 CSpriteAnim::GetFrameRect(CSpriteFile* file) const
{
    CRect4 rect;
    if (const CSprite* sprite = CurrentSprite(file))
        SetRect4(&rect, sprite->m_x, sprite->m_y, sprite->m_w, sprite->m_h);
    return rect;
}

RECT CSpriteAnim::GetBounds(CSpriteFile* file) const
{
    RECT bounds = {0, 0, 0, 0};
    const CSprite* sprite = CurrentSprite(file);
    if (!sprite)
        return bounds;
    bool first = true;
    int64_t left = 0, top = 0, right = 0, bottom = 0;
    for (int k = 0; k < sprite->m_nParts; ++k) {
        const CSpritePart* part = file->Part(sprite->m_PartIndexes[k]);
        const CSpriteImage* image = part ? file->Image(part->m_nImage) : nullptr;
        if (!image)
            continue;
        const int64_t l = part->m_dx, t = part->m_dy;
        const int64_t r = l + image->m_w, b = t + image->m_h;
        if (first) {
            left = l, top = t, right = r, bottom = b;
            first = false;
            continue;
        }
        left = std::min(left, l);
        top = std::min(top, t);
        right = std::max(right, r);
        bottom = std::max(bottom, b);
    }
    // Kept to sizes that fit the integers, so that right - left never overflows.
    bounds.left = Clamp32(left);
    bounds.top = Clamp32(top);
    bounds.right = Clamp32(std::clamp<int64_t>(right, left - INT32_MAX, left + INT32_MAX));
    bounds.bottom = Clamp32(std::clamp<int64_t>(bottom, top - INT32_MAX, top + INT32_MAX));
    return bounds;
}

int CSpriteAnim::GetWidth(CSpriteFile* file) const
{
    const RECT bounds = GetBounds(file);
    return bounds.right - bounds.left;
}

int CSpriteAnim::GetHeight(CSpriteFile* file) const
{
    const RECT bounds = GetBounds(file);
    return bounds.bottom - bounds.top;
}
