// Stand-ins for the living parts of the level backgrounds and for the hidden-items bonus, which
// are written later: no grid or particle is built, nothing is hidden, and no click finds
// anything. Each gives way to the real code.

#include "scenes/Back.h"

void CBack::CreateContents(int state)
{
    (void)state;
}

void CBack::UpdateParticles(float elapsed, float unused)
{
    (void)elapsed;
    (void)unused;
}

void CBack::RenderParticles(float time)
{
    (void)time;
}

void CBackGrid::Create(int originX, int originY, int animation, int frame, int part, CSpriteFile* sprites, int cols,
                       int rows)
{
    (void)originX, (void)originY, (void)animation, (void)frame, (void)part, (void)sprites, (void)cols, (void)rows;
}

void CBackGrid::Render(IDirect3DDevice9* device, float unused, float ax, float ay)
{
    (void)device, (void)unused, (void)ax, (void)ay;
}

void CBack::ResetHiddenItems() {}

int CBack::OnHiddenItemsClick(int x, int y)
{
    (void)x;
    (void)y;
    return -1;
}

void CBack::ShowItemHint() {}
