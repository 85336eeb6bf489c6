// The D3DX texture loaders: a PNG or JPEG picture becomes a texture of its own size.

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/D3DX9.h"
#include "platform/internal/RasterImage.h"
#include "platform/Runtime.h"
#include "platform/internal/Text.h"

// The top bit makes the value negative as an HRESULT, so FAILED recognises it.
#define D3DXERR_INVALIDDATA ((HRESULT)0x88760B59)

// The unnamed parameters are ignored: requested sizes, mip levels, usage, filters and palette have
// no effect.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT size, UINT, UINT, UINT,
                                            DWORD, D3DFORMAT format, D3DPOOL pool, DWORD, DWORD,
                                            D3DCOLOR colourKey, D3DXIMAGE_INFO* info, PALETTEENTRY*,
                                            IDirect3DTexture9** texture)
{
    // Cleared before the checks, so a failed call leaves the caller with null and not a stale
    // pointer.
    if (texture)
        *texture = nullptr;
    if (!device || !data || size == 0 || !texture)
        return D3DERR_INVALIDCALL;
    const auto* bytes = static_cast<const uint8_t*>(data);
    plat::image::Picture picture;
    // The kind comes from the bytes, not from a file name; anything but PNG or JPEG stays
    // undecoded and is reported as invalid data.
    plat::image::Format kind = plat::image::Sniff(bytes, size);
    bool decoded = false;
    if (kind == plat::image::Format::Png)
        decoded = plat::image::DecodePng(bytes, size, picture);
    else if (kind == plat::image::Format::Jpeg)
        decoded = plat::image::DecodeJpeg(bytes, size, picture);
    if (!decoded)
        return D3DXERR_INVALIDDATA;

    // X8R8G8B8 is kept as asked; every other requested format is stored as A8R8G8B8.
    D3DFORMAT stored = format == D3DFMT_X8R8G8B8 ? D3DFMT_X8R8G8B8 : D3DFMT_A8R8G8B8;
    auto* made = new IDirect3DTexture9(static_cast<UINT>(picture.width), static_cast<UINT>(picture.height), stored,
                                       pool);
    // Written without a lock: the texture is new, so no bordered copy exists yet that would need
    // discarding.
    uint32_t* texels = made->Texels();
    const size_t count = picture.pixels.size();
    for (size_t i = 0; i < count; ++i) {
        uint32_t p = picture.pixels[i];
        // Alpha is forced to opaque before the key test. Pixel 0x00FF00FF therefore matches key
        // 0xFFFF00FF in an X8R8G8B8 texture, but not in an A8R8G8B8 one. A key of 0 turns keying
        // off.
        if (stored == D3DFMT_X8R8G8B8)
            p |= 0xFF000000u;
        if (colourKey != 0 && p == colourKey)
            p = 0;
        texels[i] = p;
    }
    if (info) {
        *info = D3DXIMAGE_INFO{};
        info->Width = static_cast<UINT>(picture.width);
        info->Height = static_cast<UINT>(picture.height);
        info->Depth = 1;
        info->MipLevels = 1;
        // Describes the source picture, so it can differ from the format the texture is stored in.
        info->Format = kind == plat::image::Format::Png ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
        info->ResourceType = D3DRTYPE_TEXTURE;
        info->ImageFileFormat = kind == plat::image::Format::Png ? D3DXIFF_PNG : D3DXIFF_JPG;
    }
    *texture = made;
    return D3D_OK;
}

// Reads the whole file into memory and leaves decoding to the in-memory loader. File trouble gives
// D3DERR_NOTAVAILABLE, unusable contents D3DXERR_INVALIDDATA.
HRESULT D3DXCreateTextureFromFileExW(IDirect3DDevice9* device, const WCHAR* path, UINT width, UINT height,
                                     UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                     DWORD mipFilter, D3DCOLOR colourKey, D3DXIMAGE_INFO* info,
                                     PALETTEENTRY* palette, IDirect3DTexture9** texture)
{
    if (texture)
        *texture = nullptr;
    if (!device || !path || !texture)
        return D3DERR_INVALIDCALL;
    // Read with stdio, which reports a failed read (a folder named as the file, a bad disk) as
    // an error: the stream iterators throw on one.
    std::error_code error;
    // With an error_code the test reports a missing or unreachable path as false and does not
    // throw for it.
    if (!std::filesystem::is_regular_file(plat::NativePath(std::wstring_view(path)), error))
        return D3DERR_NOTAVAILABLE;
    FILE* file = _wfopen(path, L"rb");
    if (!file)
        return D3DERR_NOTAVAILABLE;
    std::vector<char> bytes;
    char chunk[65536];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    // fread returns 0 both at the end and on an error; only ferror tells them apart, and it must
    // be asked before the file is closed.
    const bool failed = std::ferror(file) != 0;
    fclose(file);
    if (failed)
        return D3DERR_NOTAVAILABLE;
    // Caught here because the in-memory loader would call a size of 0 an invalid call, not bad
    // data.
    if (bytes.empty())
        return D3DXERR_INVALIDDATA;
    return D3DXCreateTextureFromFileInMemoryEx(device, bytes.data(), static_cast<UINT>(bytes.size()), width, height,
                                               mipLevels, usage, format, pool, filter, mipFilter, colourKey, info,
                                               palette, texture);
}
