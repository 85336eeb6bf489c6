// D3DX's matrices and curves.

#include <cmath>

#include "platform/D3DX9.h"

D3DXMATRIX::D3DXMATRIX(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24,
                       float m31, float m32, float m33, float m34, float m41, float m42, float m43, float m44)
{
    _11 = m11, _12 = m12, _13 = m13, _14 = m14;
    _21 = m21, _22 = m22, _23 = m23, _24 = m24;
    _31 = m31, _32 = m32, _33 = m33, _34 = m34;
    _41 = m41, _42 = m42, _43 = m43, _44 = m44;
}

D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& o) const
{
    D3DXMATRIX r;
    D3DXMatrixMultiply(&r, this, &o);
    return r;
}

D3DXMATRIX& D3DXMATRIX::operator*=(const D3DXMATRIX& o)
{
    // A separate result is needed, as every element of the product depends on a whole row of the
    // old matrix.
    D3DXMATRIX r;
    D3DXMatrixMultiply(&r, this, &o);
    *this = r;
    return *this;
}

// Exact comparison without tolerance: results of different calculations may differ in the last
// bit, and a matrix holding a NaN is not equal even to itself.
bool D3DXMATRIX::operator==(const D3DXMATRIX& o) const
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (m[i][j] != o.m[i][j])
                return false;
    return true;
}

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out)
{
    *out = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b)
{
    // Built in a local so that out may be the same matrix as a or b.
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a->m[i][0] * b->m[0][j] + a->m[i][1] * b->m[1][j] + a->m[i][2] * b->m[2][j] +
                        a->m[i][3] * b->m[3][j];
    *out = r;
    return out;
}

// The offset sits in the last row because points are row vectors multiplied from the left.
D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z)
{
    *out = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float x, float y, float z)
{
    *out = D3DXMATRIX(x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1);
    return out;
}

// A positive angle turns the x axis towards the y axis: a quarter turn takes (1, 0) to (0, 1),
// which looks clockwise where y points down.
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle)
{
    float c = std::cos(angle), s = std::sin(angle);
    *out = D3DXMATRIX(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return out;
}

// Maps l..r and b..t to -1..1 and zn..zf to 0..1. With l = 0 and r = 800, x = 200 becomes 200 * 2
// / 800 - 1 = -0.5. The two ends of each range must differ, or the divisions give no finite
// result.
D3DXMATRIX* D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* out, float l, float r, float b, float t, float zn, float zf)
{
    *out = D3DXMATRIX(2.0f / (r - l), 0, 0, 0,
                      0, 2.0f / (t - b), 0, 0,
                      0, 0, 1.0f / (zf - zn), 0,
                      (l + r) / (l - r), (t + b) / (b - t), zn / (zn - zf), 1);
    return out;
}

// The centre is in scaled units, since scaling comes first. With scaling 2, centre (10, 0) and
// half a turn, the point (5, 0) scales onto the centre and stays at (10, 0). A null centre or
// translation counts as zero.
D3DXMATRIX* D3DXMatrixAffineTransformation2D(D3DXMATRIX* out, float scaling, const D3DXVECTOR2* rotationCentre,
                                              float rotation, const D3DXVECTOR2* translation)
{
    float c = std::cos(rotation), s = std::sin(rotation);
    float cx = rotationCentre ? rotationCentre->x : 0.0f, cy = rotationCentre ? rotationCentre->y : 0.0f;
    float tx = translation ? translation->x : 0.0f, ty = translation ? translation->y : 0.0f;
    // p' = ((p * scaling - centre) turned by the angle) + centre + translation.
    float ox = cx - (cx * c - cy * s) + tx;
    float oy = cy - (cx * s + cy * c) + ty;
    *out = D3DXMATRIX(scaling * c, scaling * s, 0, 0,
                      -scaling * s, scaling * c, 0, 0,
                      0, 0, 1, 0,
                      ox, oy, 0, 1);
    return out;
}

D3DXVECTOR2* D3DXVec2Hermite(D3DXVECTOR2* out, const D3DXVECTOR2* v1, const D3DXVECTOR2* t1, const D3DXVECTOR2* v2,
                             const D3DXVECTOR2* t2, float s)
{
    float s2 = s * s, s3 = s2 * s;
    // At s = 0 the weights are 1, 0, 0, 0 and the curve is at v1; at s = 1 it is at v2. Halfway
    // they are 0.5, 0.125, 0.5 and -0.125, in the order v1, t1, v2, t2.
    float h1 = 2 * s3 - 3 * s2 + 1, h2 = s3 - 2 * s2 + s, h3 = -2 * s3 + 3 * s2, h4 = s3 - s2;
    D3DXVECTOR2 r(h1 * v1->x + h2 * t1->x + h3 * v2->x + h4 * t2->x, h1 * v1->y + h2 * t1->y + h3 * v2->y + h4 * t2->y);
    *out = r;
    return out;
}
