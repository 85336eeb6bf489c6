// Fuzz target: the string table's and the fonts' loaders, then everything that reads what they
// loaded. The input is a uint16 length S, S bytes of "strings.ykt" (fewer when the input ends
// first) and the rest as a glyph file. Whatever loads is encoded, rewritten, measured, wrapped
// and drawn through a real device, so that the sanitizers see any read outside the tables.

#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <vector>

#include "graphics/BitmapFont.h"
#include "graphics/StringTable.h"
#include "platform/D3D9.h"
#include "platform/D3DX9.h"
#include "shell/DeviceLayer.h"
#include "shell/Folders.h"

namespace fuzz_fonts {

struct CDrawTarget
{
    IDirect3DDevice9* m_pDevice = nullptr;
    ID3DXSprite* m_pSprite = nullptr;
    IDirect3DTexture9* m_pTexture = nullptr;
};

// Made once and kept for the whole run.
inline CDrawTarget& Target()
{
    static CDrawTarget target = [] {
        CDrawTarget made;
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = 800;
        pp.BackBufferHeight = 600;
        IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp, &made.m_pDevice);
        d3d->Release();
        D3DXCreateSprite(made.m_pDevice, &made.m_pSprite);
        D3DXMATRIX projection;
        D3DXMatrixOrthoOffCenterLH(&projection, 0.5f, 800.5f, 600.5f, 0.5f, 0.0f, 1.0f);
        made.m_pDevice->SetTransform(D3DTS_PROJECTION, &projection);
        // Small, so that a glyph cut from it is never more than a few hundred pixels.
        made.m_pTexture = new IDirect3DTexture9(24, 24, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
        for (UINT i = 0; i < 24 * 24; ++i)
            made.m_pTexture->Texels()[i] = 0xFF000000u | i * 0x010203u;
        return made;
    }();
    return target;
}

// Puts the game's globals that the font reads in place for one input, and back afterwards.
class CGlobals
{
public:
    CGlobals(CStringTable* table, ID3DXSprite* sprite)
        : m_pTable(g_pStringTable), m_pSprite(g_pSprite), m_Identity(g_matIdentity)
    {
        wcsncpy(m_UserFolder, g_szUserFolder, MAX_PATH);
        // The error log is not what is looked at here: a folder that cannot exist keeps it shut.
        swprintf(g_szUserFolder, MAX_PATH, L"%ls", L"/dev/null/");
        g_pStringTable = table;
        g_pSprite = sprite;
        D3DXMatrixIdentity(&g_matIdentity);
    }
    ~CGlobals()
    {
        wcsncpy(g_szUserFolder, m_UserFolder, MAX_PATH);
        g_pStringTable = m_pTable;
        g_pSprite = m_pSprite;
        g_matIdentity = m_Identity;
    }

private:
    CStringTable* m_pTable;
    ID3DXSprite* m_pSprite;
    D3DXMATRIX m_Identity;
    WCHAR m_UserFolder[MAX_PATH];
};

// At most this many glyphs of one string are drawn, and at most this many strings.
constexpr int kGlyphsDrawn = 300;
constexpr int kStringsDrawn = 12;

inline void Exercise(CStringTable& table, CBitmapFont& font, int seed)
{
    CDrawTarget& target = Target();
    const RECT clip = {100 + seed % 50, 50 + seed % 200, 500, 300 + seed % 300};
    target.m_pSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);

    // Every glyph of the font and a few beyond it, with blanks between.
    std::vector<WORD> all;
    for (int g = 0; g < font.m_nGlyphs + 3 && g < kGlyphsDrawn; ++g) {
        all.push_back(static_cast<WORD>(g));
        if (g % 7 == 3)
            all.push_back(g % 2 ? GLYPH_SPACE : GLYPH_NEWLINE);
    }
    const int n = static_cast<int>(all.size());
    font.GetTextWidth(all.data(), n);
    font.Draw(400, 300, all.data(), n, 0xFFFFFFFF, seed & 0x3F, (seed & 0x40) ? &clip : nullptr);
    font.DrawScaled(400, 300, all.data(), n, 0xFFFFFFFF, FONT_CENTER, 0.5f, nullptr);
    font.DrawWrapped(20, 10, 40 + seed % 300, font.m_LineHeight, all.data(), n, 0xFFFFFFFF, &clip, 9);

    for (int id = 0; id < table.GetCount() && id < kStringsDrawn; ++id) {
        const WORD* glyphs = table.GetGlyphs(id);
        const int length = table.GetLength(id) < kGlyphsDrawn ? table.GetLength(id) : kGlyphsDrawn;
        const int flags = (id * 37 + seed) & 0x3F;
        font.GetTextWidth(glyphs, length);
        font.Draw(300, 200, glyphs, length, 0xFF88FF88, flags, (id & 1) ? &clip : nullptr);
        font.DrawScaled(400, 40, glyphs, length, 0xFFFFFFFF, flags, 0.7f, (id & 2) ? &clip : nullptr);
        font.DrawWrapped(100, 100, 10 + (id * 53 + seed) % 500, 1 + id, glyphs, length, 0xFFFFFFFF, &clip, flags);
        font.GetWrappedHeight(0, 0, 10 + (id * 53 + seed) % 500, font.m_LineHeight, glyphs, length);
        if (table.GetLength(id) <= kGlyphsDrawn)
            font.DrawString(400, 540, static_cast<WORD>(id), 0xFFFFFFFF, FONT_CENTER | FONT_MIDDLE, nullptr);

        // The text form back into glyphs (it ends early at a glyph of the alphabet's 0), and into
        // another slot.
        const std::vector<WORD> encoded = table.Encode(table.GetText(id));
        if (static_cast<int>(encoded.size()) > table.GetLength(id))
            __builtin_trap();
        font.GetTextWidth(encoded.data(), static_cast<int>(encoded.size()));
        table.SetString(id, table.GetText(id));
        table.SetString((id + 1) % (table.GetCount() + 1), table.GetText(id));
        table.GlyphIndex(table.GetText(id)[0]);
    }
    target.m_pSprite->End();
}

inline int Run(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    size_t split = data[0] | static_cast<size_t>(data[1]) << 8;
    data += 2;
    size -= 2;
    if (split > size)
        split = size;

    CStringTable table;
    CGlobals globals(&table, Target().m_pSprite);
    table.Load(data, split);

    CBitmapFont font;
    font.OnCreateDevice(Target().m_pDevice);
    font.m_Spacing = -static_cast<int>(size % 3);
    if (font.LoadGlyphs(data + split, size - split) == 0) {
        Target().m_pTexture->AddRef();
        font.m_pTexture = Target().m_pTexture;
    }
    Exercise(table, font, static_cast<int>(size % 1000));
    font.OnDestroyDevice();
    return 0;
}

}  // namespace fuzz_fonts

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz_fonts::Run(data, size);
}
