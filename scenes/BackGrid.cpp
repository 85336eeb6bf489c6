/*
 * Lays a mesh of points over one image of a sprite file and draws it with the points shifted, so
 * that the picture bends. Create finds the image and builds the resting mesh, SetWeight says how
 * strongly a point follows the shift, and Render works out the positions and draws. All three
 * share the vertex and displacement arrays, which stay allocated until the grid's owner deletes
 * them.
 */
#include "scenes/BackGrid.h"

#include "shell/DeviceLayer.h"

namespace {

// A grid's vertices are addressed by 16-bit indexes.
const int kMaxVertices = 65536;

}  // namespace

bool CBackGrid::Create(int originX, int originY, int animation, int frame, int part, CSpriteFile* sprites, int cols,
                       int rows)
{
    // Two points a side are needed because the spacing divides by cols - 1 and rows - 1. Dividing
    // the limit avoids overflow in cols * rows: with 256 rows, 256 columns pass and 257 do not.
    if (!sprites || cols < 2 || rows < 2 || cols > kMaxVertices / rows)
        return false;
    // The source image: animation, its frame, that frame's sprite, the sprite's part, its image.
    const CSpriteAnimDef* anim = sprites->Anim(animation);
    if (!anim || frame < 0 || frame >= anim->m_nFrames)
        return false;
    const CSpriteFrame* spriteFrame = sprites->Frame(anim->m_FrameIndexes[frame]);
    const CSprite* sprite = spriteFrame ? sprites->Sprite(spriteFrame->m_nSprite) : nullptr;
    if (!sprite || part < 0 || part >= sprite->m_nParts)
        return false;
    const CSpritePart* spritePart = sprites->Part(sprite->m_PartIndexes[part]);
    const CSpriteImage* image = spritePart ? sprites->Image(spritePart->m_nImage) : nullptr;
    if (!image || image->m_Texture >= sprites->m_TextureList.m_Entries.size())
        return false;
    IDirect3DTexture9* texture = sprites->m_TextureList.GetTexture(image->m_Texture);
    const D3DXIMAGE_INFO& info = sprites->m_TextureList.m_Entries[image->m_Texture]->m_Info;
    // The texture coordinates below divide by the size less one, so a side of 1 is refused.
    if (!texture || info.Width < 2 || info.Height < 2)
        return false;

    // Members change only from here on, so a refused Create leaves the grid as it was. Earlier
    // arrays are not freed, so call it once per grid.
    m_nCols = cols;
    m_nRows = rows;
    // Two triangles per cell: 3 by 2 points make 2 cells, 4 triangles and 12 indexes.
    m_PrimitiveCount = 2 * (cols - 1) * (rows - 1);
    m_pVertices = new CGridVertex[cols * rows];
    m_pIndices = new WORD[6 * (cols - 1) * (rows - 1)];
    m_pDisplacement = new float[cols * rows];
    m_OriginX = originX;
    m_OriginY = originY;
    // No reference is added here, so the sprite file must stay loaded while the grid is drawn.
    m_pTexture = texture;
    m_Width = image->m_w;
    m_Height = image->m_h;

    const float ix = static_cast<float>(image->m_x), iy = static_cast<float>(image->m_y);
    const float iw = static_cast<float>(image->m_w), ih = static_cast<float>(image->m_h);
    const float tw = static_cast<float>(info.Width), th = static_cast<float>(info.Height);
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i) {
            CGridVertex& v = m_pVertices[i + j * cols];
            // The last column lands exactly on the image's right edge: with origin 20, width 100
            // and 5 columns, column 3 is at 95 and column 4 at 120.
            v.x = static_cast<float>(originX) + static_cast<float>(i) * iw / static_cast<float>(cols - 1);
            v.y = static_cast<float>(originY) + static_cast<float>(j) * ih / static_cast<float>(rows - 1);
            v.z = 0;
            v.rhw = 1;
            v.colour = 0xFFFFFFFF;
            // Starts half a texel inside the image. For ix 0, iw 64 and tw 128, u runs from about
            // 0.0039 to about 0.5.
            v.u = (ix + 0.5f) / (tw - 1) + static_cast<float>(i) * (iw - 0.5f) / tw / static_cast<float>(cols - 1);
            v.v = (iy + 0.5f) / (th - 1) + static_cast<float>(j) * (ih - 0.5f) / th / static_cast<float>(rows - 1);
            // Points that never get a weight stay at rest.
            m_pDisplacement[i + j * cols] = 0;
        }
    for (int j = 0; j < rows - 1; ++j)
        for (int i = 0; i < cols - 1; ++i) {
            const int a = i + j * cols;
            // Both triangles share the diagonal and wind the same way. With 4 columns, cell (1, 1)
            // has a = 5 and writes 5, 6, 10 and 5, 10, 9 from index 24 on.
            WORD* cell = m_pIndices + 6 * (i + j * (cols - 1));
            cell[0] = static_cast<WORD>(a);
            cell[1] = static_cast<WORD>(a + 1);
            cell[2] = static_cast<WORD>(a + cols + 1);
            cell[3] = static_cast<WORD>(a);
            cell[4] = static_cast<WORD>(a + cols + 1);
            cell[5] = static_cast<WORD>(a + cols);
        }
    return true;
}

// Points outside the mesh are ignored, as is a call before Create has made the arrays.
void CBackGrid::SetWeight(int i, int j, float weight)
{
    if (m_pDisplacement && i >= 0 && i < m_nCols && j >= 0 && j < m_nRows)
        m_pDisplacement[i + j * m_nCols] = weight;
}

void CBackGrid::Render(IDirect3DDevice9* device, float unused, float ax, float ay)
{
    (void)unused;
    if (!device || !m_pVertices)
        return;
    const float w = static_cast<float>(m_Width), h = static_cast<float>(m_Height);
    for (int j = 0; j < m_nRows; ++j)
        for (int i = 0; i < m_nCols; ++i) {
            const int n = i + j * m_nCols;
            CGridVertex& v = m_pVertices[n];
            // Computed from the origin each time, not from the last position, so shifts do not add
            // up over frames. A weight of 0.5 with ax 8 moves the point 4 pixels; u and v stay,
            // which stretches the picture.
            v.x = static_cast<float>(m_OriginX) + static_cast<float>(i) * w / static_cast<float>(m_nCols - 1) +
                  ax * m_pDisplacement[n];
            v.y = static_cast<float>(m_OriginY) + static_cast<float>(j) * h / static_cast<float>(m_nRows - 1) +
                  ay * m_pDisplacement[n];
            v.z = 0;
            v.rhw = 1;
        }
    device->SetTexture(0, m_pTexture);
    device->SetFVF(GRID_VERTEX_FVF);
    device->SetTransform(D3DTS_WORLD, &g_matIdentity);
    // Vertices and indexes are read straight from the grid's own arrays, so there are no device
    // buffers to rebuild after a lost device.
    device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(m_nCols * m_nRows),
                                   static_cast<UINT>(m_PrimitiveCount), m_pIndices, D3DFMT_INDEX16, m_pVertices,
                                   sizeof(CGridVertex));
}
