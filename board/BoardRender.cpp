// Drawing of the level screen: the grid of cells, the board frame, the tiles with their lit
// looks, the hover highlight near the mouse, the glows, the idle hint, the row-preview strip,
// the particle layers and the end-of-level looks, all inside the frame's one sprite batch.
// The batch is flushed before every change of a device state.

#include <algorithm>
#include <cmath>

#include "board/Board.h"
#include "board/BoardInternal.h"
#include "graphics/BitmapFont.h"
#include "graphics/Helpers.h"
#include "graphics/ParticleSystem.h"
#include "graphics/SpriteAnim.h"
#include "graphics/StringIds.h"
#include "graphics/StringTable.h"
#include "platform/D3D9.h"
#include "platform/D3DX9.h"
#include "shell/DeviceLayer.h"
#include "shell/FrameDriver.h"
#include "shell/Users.h"

namespace {

// Animations of the board sprite file.
enum
{
    ANIM_CELL = 7,          // 0 the cell, 1 an emptied cell passed by the row scan, 2 the light wave
    ANIM_FIRST_TILE = 8,    // kinds 0 to 5 are animations 8 to 13
    ANIM_PREVIEW_CELL = 14, // kind + 6 when collectible
    ANIM_LIGHT_SPOT = 15,
    ANIM_HOVER = 16,
    ANIM_GLOW = 17,
    ANIM_PREVIEW_LOCK = 23,
    ANIM_HINT = 24,
    ANIM_PREVIEW_STRIP = 27,  // 0 left end, 1 one column, 2 right end
};

// The same 32 by which the power code divides a tile's target position to get its column and row;
// the offsets of 16 used for cell centres are half of it.
const int kCell = 32;
// Side in pixels of the lit square centred on the mouse: with the mouse at x = 400 it runs from
// 340 to 460.
const int kLightSquare = 120;
const float kEndDropPixels = 600;

DWORD Tinted(DWORD rgb, float alpha)
{
    // The mask drops the alpha byte that the colour brings along, so only the alpha passed in
    // counts.
    return AlphaByte(alpha) << 24 | (rgb & 0xFFFFFF);
}

// The first image of a frame (a position in the animation's frame list), or null.
const CSpriteImage* FirstImage(const CSpriteFile& file, int animation, int frame)
{
    // The way to an image leads from the animation through its frame list to a sprite, then to
    // that sprite's first part. A gap at any step gives null, so callers must test the result.
    const CSpriteAnimDef* anim = file.Anim(animation);
    if (!anim || frame < 0 || frame >= anim->m_nFrames)
        return nullptr;
    const CSpriteFrame* f = file.Frame(anim->m_FrameIndexes[frame]);
    const CSprite* sprite = f ? file.Sprite(f->m_nSprite) : nullptr;
    if (!sprite || sprite->m_nParts == 0)
        return nullptr;
    const CSpritePart* part = file.Part(sprite->m_PartIndexes[0]);
    return part ? file.Image(part->m_nImage) : nullptr;
}

IDirect3DTexture9* ImageTexture(const CSpriteFile& file, const CSpriteImage* image)
{
    return image ? file.m_TextureList.GetTexture(image->m_Texture) : nullptr;
}

// A pre-transformed vertex with the tile texture's and the light spot's coordinates.
struct HighlightVertex
{
    // The order of the fields is fixed by kHighlightFVF: a screen position with rhw, then two
    // pairs of texture coordinates, the first for stage 0 and the second for stage 1.
    float x, y, z, rhw;
    float u0, v0;
    float u1, v1;
};
const DWORD kHighlightFVF = D3DFVF_XYZRHW | D3DFVF_TEX2;

float Clamp01(float v)
{
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

void RenderParticleLayers()
{
    // Layer 2 is missing here on purpose: Render draws it before the tiles, while these layers
    // come after them.
    g_ParticleSystem.RenderLayer(0x19, false);
    g_ParticleSystem.RenderLayer(0x60, true);
    g_ParticleSystem.RenderTextLayer(0x19, false);
    g_ParticleSystem.RenderTextLayer(0x60, true);
}

bool IsPlayState(int state)
{
    // BOARD_PLAY_CATCH is not among these, because Render draws it in a branch of its own, without
    // tiles.
    return state == BOARD_PLAY_PUSH || state == BOARD_PLAY_DROP || state == BOARD_PLAY_PUZZLE ||
           state == BOARD_PLAY_REFILL;
}

bool IsEndState(int state)
{
    // In these states m_EndStep, not the state itself, selects what Render draws.
    return state == BOARD_WON || state == BOARD_LOST || state == BOARD_CATCH_OVER ||
           state == BOARD_CHALLENGE_OVER || state == BOARD_CHALLENGE_FAILED || state == BOARD_CHALLENGE_RESTART;
}

}  // namespace

// ---- cells --------------------------------------------------------------------------------

void CBoard::RenderCells(int look, float elapsed, float alpha)
{
    if (!m_Columns)
        return;
    // EndPower sets both hover coordinates to -1, which hides the highlight until a cell is
    // hovered again.
    const bool hoverShown = m_bNoSlide && m_bNoFall && g_HoverCell[0] >= 0 && g_HoverCell[1] >= 0 &&
                            m_Result == RESULT_NONE;
    // Swings between 0.7 and 1: a sine of -1 gives 0.7, of 0 gives 0.85 and of 1 gives 1.
    const float hoverAlpha = 0.7f + 0.3f * (sinf(6 * m_fClock) + 1) / 2;
    for (int c = 0; c < m_nCols; ++c)
        for (int r = 0; r < m_nRows; ++r) {
            // Not const, because two of the looks also run the wave down while drawing. A second
            // call in the same frame would make the light fade twice as fast.
            CBoardCell& cell = m_Columns[c][r];
            const int x = (int)(m_fDrawX + kCell * c);
            const int y = (int)(m_fDrawY + kCell * r);
            switch (look) {
            case CELLS_INTRO:
                // Here the wave is only read. A cell stays hidden while its wave is above 1, then
                // appears as it falls: 0.25 gives an alpha of 0.75.
                if (cell.m_fWave <= 1)
                    DrawAnim(&m_Sprites, ANIM_CELL, 0, x, y, White(1 - cell.m_fWave));
                break;
            case CELLS_PLAY:
                DrawAnim(&m_Sprites, ANIM_CELL, 0, x, y, 0xFFFFFFFF);
                if (cell.m_fWave > 0) {
                    // The wave loses 10 per second, and whatever exceeds 1 acts as a delay. A cell
                    // set to 3 waits 0.2 s, lights up fully at 1 and is dark again 0.1 s later.
                    cell.m_fWave = std::max(0.0f, cell.m_fWave - 10 * elapsed);
                    if (cell.m_fWave <= 1)
                        DrawAnim(&m_Sprites, ANIM_CELL, 2, x, y, White(cell.m_fWave));
                }
                if (hoverShown && cell.m_pTile && (cell.m_pTile->m_Marks & TILE_MARK_HOVER))
                    DrawAnim(&m_Sprites, ANIM_HOVER, 0, x, y, White(hoverAlpha));
                break;
            case CELLS_SCAN:
                DrawAnim(&m_Sprites, ANIM_CELL, 0, x, y, 0xFFFFFFFF);
                if (r < g_EndScanRow && !cell.m_pTile)
                    DrawAnim(&m_Sprites, ANIM_CELL, 1, x, y, White(alpha));
                break;
            case CELLS_FADE:
                if (cell.m_fWave > 0)
                    cell.m_fWave = std::max(0.0f, cell.m_fWave - 10 * elapsed);
                // A wave above 1 keeps the cell opaque, so cells with larger values start to fade
                // later and the board dissolves in the order of its waves.
                DrawAnim(&m_Sprites, ANIM_CELL, 0, x, y, cell.m_fWave > 1 ? 0xFFFFFFFF : White(cell.m_fWave));
                break;
            default:
                break;
            }
        }
}

// ---- tiles --------------------------------------------------------------------------------

void CBoard::RenderTiles(float dropY)
{
    const bool blinkPhase = (m_State == BOARD_PLAY_PUSH || m_State == BOARD_PLAY_DROP) && g_fTick1sAccum < 0.5f;
    for (CTile* tile : m_Tiles) {
        // The screen position is stored in the tile's own animation, where RenderGlows picks it
        // up; the tiles must therefore be drawn before the glows in each frame.
        tile->m_Anim.m_x = (int)(m_fDrawX + tile->m_fX);
        tile->m_Anim.m_y = (int)(m_fDrawY + tile->m_fY + dropY);
        if (m_State == BOARD_PLAY_PUSH || m_State == BOARD_PLAY_DROP) {
            // A column whose third row from the top is taken is about to overflow: its tiles
            // blink in their lit look.
            CSpriteAnim anim = tile->m_Anim;
            // Works on the copy, so the tile keeps its plain frame. The lit look directly follows
            // the plain one in the frame list. A target x of 96 means column 3, whose cell in row
            // 2 decides.
            if (blinkPhase && TileAt((int)(tile->m_fTargetX / kCell), 2))
                anim.m_nFrame += 1;
            anim.Draw(&m_Sprites);
        } else {
            tile->m_Anim.Draw(&m_Sprites);
        }
    }
}

// The tiles near the mouse once more in their lit look, multiplied by the light spot around
// the mouse, through a second texture stage.
void CBoard::RenderHighlight(IDirect3DDevice9* device)
{
    const CSpriteImage* spot = FirstImage(m_Sprites, ANIM_LIGHT_SPOT, 0);
    // This one texture serves for every tile below; only the source rectangle changes from tile to
    // tile, so the lit frames of all kinds have to lie on it.
    const CSpriteImage* tiles = FirstImage(m_Sprites, ANIM_FIRST_TILE, 1);
    IDirect3DTexture9* spotTexture = ImageTexture(m_Sprites, spot);
    IDirect3DTexture9* tileTexture = ImageTexture(m_Sprites, tiles);
    if (!device || !spotTexture || !tileTexture)
        return;

    g_pSprite->Flush();
    // Stage 1 multiplies the tile's colour and alpha from stage 0 by those of the light spot, so
    // the lit look shows only as strongly as the spot does at that pixel.
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(1, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    device->SetFVF(kHighlightFVF);
    device->SetTransform(D3DTS_WORLD, &g_matIdentity);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    device->SetTexture(1, spotTexture);
    device->SetTexture(0, tileTexture);

    const float texW = (float)tileTexture->Width() - 1;
    const float texH = (float)tileTexture->Height() - 1;
    const float left = (float)(g_nMouseX - kLightSquare / 2);
    const float top = (float)(g_nMouseY - kLightSquare / 2);
    const float right = (float)(g_nMouseX + kLightSquare / 2);
    const float bottom = (float)(g_nMouseY + kLightSquare / 2);

    for (const CTile* tile : m_Tiles) {
        const float tx = m_fDrawX + tile->m_fX;
        const float ty = m_fDrawY + tile->m_fY;
        // Skips tiles wholly outside the lit square. With its left edge at 340, a tile at x = 300
        // ends at 332 and is passed over, while one at 320 reaches 352 and is drawn.
        if (tx + kCell < left || tx > right || ty + kCell < top || ty > bottom)
            continue;
        // Frames go in pairs of plain and lit: 2 is added for a collectible and 4 for a lock, so a
        // locked collectible uses frame 1 + 2 + 4 = 7.
        const int litFrame = 1 + (tile->m_bCollectible ? 2 : 0) + (tile->m_bLocked ? 4 : 0);
        const CSpriteImage* image = FirstImage(m_Sprites, tile->m_Anim.m_nAnimation, litFrame);
        if (!image)
            continue;
        const RECT& src = image->m_Source;
        // The corners run clockwise from the top left, and the texture corners below follow the
        // same order; the triangle fan depends on it.
        const float xs[4] = {tx, tx + kCell, tx + kCell, tx};
        const float ys[4] = {ty, ty, ty + kCell, ty + kCell};
        const float us[4] = {(float)src.left, (float)src.right, (float)src.right, (float)src.left};
        const float vs[4] = {(float)src.top, (float)src.top, (float)src.bottom, (float)src.bottom};
        HighlightVertex quad[4];
        for (int i = 0; i < 4; ++i) {
            quad[i].x = xs[i];
            quad[i].y = ys[i];
            quad[i].z = 0;
            quad[i].rhw = 1;
            quad[i].u0 = us[i] / texW;
            quad[i].v0 = vs[i] / texH;
            // Places the corner within the lit square: with left at 340, a corner at 380 gets 40 /
            // 120 = 0.33. A corner outside is held at 0 or 1, so the coordinates never leave the
            // spot's texture.
            quad[i].u1 = Clamp01((xs[i] - left) / kLightSquare);
            quad[i].v1 = Clamp01((ys[i] - top) / kLightSquare);
        }
        // Direct3D reads the vertices during the call, so the local array can be reused for the
        // next tile.
        device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(HighlightVertex));
    }

    // Stage 1 must be off again before the sprite batch draws, or later sprites would be
    // multiplied by the spot too. The filters are set to linear outright, not to values saved
    // earlier.
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    device->SetTexture(1, nullptr);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
}

// Collectibles pulse in their colour; clearing and locking tiles flash white as their delay
// runs out. Drawn additively.
void CBoard::RenderGlows(IDirect3DDevice9* device)
{
    SetBlendAdditive(device, true);
    // Runs from 0 to 0.5, so a collectible's glow reaches half strength at most.
    const float pulse = 0.25f * (sinf(4 * m_fClock) + 1);
    for (const CTile* tile : m_Tiles) {
        // The position RenderTiles stored in this frame.
        const int x = tile->m_Anim.m_x;
        const int y = tile->m_Anim.m_y;
        if (tile->m_bCollectible && tile->m_Kind >= 0 && tile->m_Kind < 6)
            DrawAnim(&m_Sprites, ANIM_GLOW, 1, x, y, Tinted(g_TileColors[tile->m_Kind], pulse));
        // A delay of 0.15 or more gives no flash and 0 gives full white. A tile struck by
        // lightning starts with a delay of 0.05, hence already at 0.67.
        if (tile->m_State == TILE_GROUP || tile->m_State == TILE_STRUCK)
            DrawAnim(&m_Sprites, ANIM_GLOW, 1, x, y, White((0.15f - tile->m_fDelay) / 0.15f));
        else if (tile->m_State == TILE_LOCKING)
            DrawAnim(&m_Sprites, ANIM_GLOW, 1, x, y, White((0.4f - tile->m_fDelay) / 0.4f));
    }
    SetBlendAdditive(device, false);
}

// A pointer bobbing over the move that the move search found, once the board has rested long
// enough.
void CBoard::RenderIdleHint()
{
    if (!m_bMoveFound || m_fMoveCheckTimer > 0 || m_Result != RESULT_NONE || !m_bAtRest)
        return;
    const float x = m_fDrawX + kCell * m_MoveCell[0] + 16;
    // The absolute value keeps the pointer from rising above the cell's top edge: it moves between
    // that edge and 10 pixels below it.
    const float y = m_fDrawY + kCell * m_MoveCell[1] + 10 * fabsf(sinf(3 * m_fClock));
    DrawAnim(&m_Sprites, ANIM_HINT, 0, (int)x, (int)y, 0xFFFFFFFF);
}

// ---- the strip and the frame --------------------------------------------------------------

void CBoard::RenderRowPreview(float alpha, float dx, float dy)
{
    const DWORD lit = White(alpha);
    const DWORD dim = AlphaByte(alpha) << 24 | 0x999999;
    const int x0 = (int)(m_fPreviewX + dx);
    const int y0 = (int)(m_fPreviewY + dy);

    DrawAnim(&m_Sprites, ANIM_PREVIEW_STRIP, 0, x0, y0, lit);
    for (int i = 0; i < m_nCols; ++i)
        DrawAnim(&m_Sprites, ANIM_PREVIEW_STRIP, 1, x0 + kCell * i, y0, lit);
    DrawAnim(&m_Sprites, ANIM_PREVIEW_STRIP, 2, x0 + kCell * m_nCols, y0, lit);

    if (!m_pQueueKind || !m_pQueueCollectible || !m_pQueueLocked)
        return;
    const int queueCells = m_nQueueRows * m_nCols;
    // A period of zero or less counts as a full strip, which also avoids the division by zero.
    float fill = m_fRowPeriod > 0 ? m_fRowTimer / m_fRowPeriod : 1;
    if (fill > 1)
        fill = 1;
    // The strip fills from the left as the row timer runs. With 8 columns and a fill of 0.3, v is
    // 2.4: two cells are lit, and the third is lit over its first 12 pixels.
    const float v = fill * m_nCols;
    const int w = (int)v;

    auto drawCell = [&](int j, DWORD colour, int width) {
        // m_nQueueRow counts cells, not rows: DeliverQueuedCell moves it on by one for each tile,
        // so the strip starts at the next cell to be delivered.
        const int index = m_nQueueRow + j;
        if (index < 0 || index >= queueCells)
            return;
        CSpriteAnim cell(ANIM_PREVIEW_CELL, x0 + kCell * j, y0);
        SetAnimFrame(cell, m_pQueueKind[index] + 6 * (m_pQueueCollectible[index] ? 1 : 0));
        cell.m_Colour = colour;
        CSpriteAnim lock(ANIM_PREVIEW_LOCK, x0 + kCell * j, y0);
        lock.m_Colour = colour;
        // A negative width draws the whole cell; otherwise only that many pixels from the left,
        // with the lock cut to match.
        if (width < 0) {
            cell.Draw(&m_Sprites);
            if (m_pQueueLocked[index])
                lock.Draw(&m_Sprites);
        } else {
            cell.DrawClipped(&m_Sprites, width, -1);
            if (m_pQueueLocked[index])
                lock.DrawClipped(&m_Sprites, width, -1);
        }
    };
    for (int j = 0; j < m_nCols; ++j)
        drawCell(j, j < w ? lit : dim, -1);
    // Drawn over the dim cell from the loop above. When the strip is full, w equals the number of
    // columns and no partly filled cell is left.
    if (v - w > 0 && w < m_nCols)
        drawCell(w, lit, (int)((v - w) * kCell));
}

void CBoard::RenderFrame(float alpha)
{
    const DWORD colour = White(alpha);
    const int sx = (int)m_fShakeX;
    const int sy = (int)m_fShakeY;
    for (const CSpriteAnim* piece : m_FramePieces) {
        // Shaking a copy leaves the stored piece in place; otherwise the offsets would add up from
        // frame to frame.
        CSpriteAnim anim = *piece;
        anim.m_x += sx;
        anim.m_y += sy;
        anim.m_Colour = colour;
        anim.Draw(&m_Sprites);
    }
}

// ---- the level screen ---------------------------------------------------------------------

void CBoard::Render(float elapsed, float time, IDirect3DDevice9* device)
{
    // The drawing below relies on this test: RenderHighlight, for one, flushes the sprite batch
    // without checking it.
    if (!g_pSprite)
        return;
    g_pSprite->SetTransform(&g_matIdentity);
    const bool rowModes = m_GameMode == GAME_MODE_PUSH || m_GameMode == GAME_MODE_DROP;
    const float t = m_fStateTimer;

    if (m_State == BOARD_INTRO) {
        if (t <= 1)
            RenderHud(elapsed, m_fClock, 1 - t);
        RenderCells(CELLS_INTRO, elapsed, 1);
        if (t <= 1)
            RenderFrame(1 - t);
        // Needs no test of t: above 1 the alpha turns negative, and AlphaByte holds it at 0.
        if (rowModes)
            RenderRowPreview(1 - t, 0, 0);
        return;
    }

    if (IsPlayState(m_State)) {
        RenderHud(elapsed, m_fClock, 1);
        RenderCells(CELLS_PLAY, elapsed, 1);
        RenderFrame(1);
        g_ParticleSystem.RenderLayer(2, false);
        // The strip stays opaque while the level is undecided; after that it fades along with the
        // last unit of the timer, so t = 0.4 gives an alpha of 0.4.
        if (m_State == BOARD_PLAY_PUSH || m_State == BOARD_PLAY_DROP)
            RenderRowPreview(m_Result == RESULT_NONE || t >= 1 ? 1 : t, 0, 0);
        RenderTiles(0);
        if (g_bHighDetail == 1)
            RenderHighlight(device);
        RenderGlows(device);
        RenderParticleLayers();
        RenderIdleHint();
        RenderEffects(m_fClock, 0);
        return;
    }

    if (m_State == BOARD_PLAY_CATCH) {
        RenderHud(elapsed, m_fClock, 1);
        RenderCells(CELLS_PLAY, elapsed, 1);
        RenderFrame(1);
        // RenderParticleLayers is not used here because the texts have to wait until the targets
        // are drawn and the viewport is back to the full screen.
        g_ParticleSystem.RenderLayer(2, false);
        g_ParticleSystem.RenderLayer(0x19, false);
        g_ParticleSystem.RenderLayer(0x60, true);
        // The catch targets fall inside the board only.
        g_pSprite->Flush();
        if (device)
            SetViewportRect(device, (int)m_fDrawX, (int)m_fDrawY, kCell * m_nCols, kCell * m_nRows);
        RenderEffects(m_fClock, 1);
        // The targets still waiting in the batch have to be drawn while the viewport is narrowed,
        // or they would not be cut off at the board's edges.
        g_pSprite->Flush();
        if (device)
            SetScreenProjection(device);
        RenderEffects(m_fClock, 0xFE);
        g_ParticleSystem.RenderTextLayer(0x19, false);
        g_ParticleSystem.RenderTextLayer(0x60, true);
        if (m_EndStep != 2 && g_pStringTable) {
            const WORD* glyphs = g_pStringTable->GetGlyphs(STR_CLICK_THE_TARGETS);
            const int length = g_pStringTable->GetLength(STR_CLICK_THE_TARGETS);
            if (glyphs && length > 0)
                g_Fonts[0].DrawScaled(400, 150, glyphs, length, 0xFFFF8888, FONT_CENTER | FONT_MIDDLE, 0.5f,
                                      nullptr);
        }
        return;
    }

    if (!IsEndState(m_State))
        return;

    switch (m_EndStep) {
    case END_ROW_BONUS:
        RenderHud(elapsed, m_fClock, 1);
        RenderCells(CELLS_SCAN, elapsed, 1);
        RenderFrame(1);
        g_ParticleSystem.RenderLayer(2, false);
        RenderTiles(0);
        if (g_bHighDetail == 1)
            RenderHighlight(device);
        RenderGlows(device);
        RenderParticleLayers();
        RenderEffects(m_fClock, 0);
        break;
    case END_WAVE:
        RenderHud(elapsed, m_fClock, 1);
        // The marks on the emptied cells fade with t while the tiles drop: at t = 0.75 they are
        // 150 pixels down, at t = 0 the full 600. The highlight is left out, as RenderHighlight
        // does not take the drop into account.
        RenderCells(CELLS_SCAN, elapsed, t);
        RenderFrame(1);
        g_ParticleSystem.RenderLayer(2, false);
        RenderTiles((1 - t) * kEndDropPixels);
        RenderParticleLayers();
        RenderEffects(m_fClock, 0);
        break;
    case END_DISPATCH:
    case END_RESTART: {
        // Stretches the fade over the last two units of the timer: 1 at t = 2, 0.5 at t = 1. The
        // cells ignore it and fade by their own waves.
        const float a = 0.5f * t;
        if (a <= 1)
            RenderHud(elapsed, m_fClock, a);
        RenderCells(CELLS_FADE, elapsed, 1);
        if (a <= 1)
            RenderFrame(a);
        break;
    }
    case END_CLEAR:
        // The panel fades in as t falls from 1 to 0; END_RETRY uses t itself and so fades it out.
        RenderResultPanel(time, 1 - t);
        break;
    case END_TALLY:
    case END_FIREWORKS:
        RenderResultPanel(time, 1);
        g_ParticleSystem.RenderLayer(0x60, true);
        break;
    case END_RETRY:
        RenderResultPanel(time, t);
        g_ParticleSystem.RenderLayer(0x60, true);
        break;
    default:
        break;
    }
}
