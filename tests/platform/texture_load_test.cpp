// Texture loading: PNG and JPEG pictures become textures of their own size with their alpha,
// from memory and from files; damaged data gives a failure and no texture; a presented frame
// can be saved as a PNG.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <zlib.h>

#include "platform/D3D9.h"
#include "platform/D3DX9.h"
#include "platform/Headless.h"
#include "platform/internal/RasterImage.h"
#include "platform/internal/Text.h"
#include "JpegEncoder.h"
#include "TestSupport.h"

namespace {

using Bytes = std::vector<uint8_t>;

// ---- pictures made by hand ------------------------------------------------------------------

void Put32(Bytes& out, uint32_t v)
{
    // Highest byte first, as PNG stores its numbers: 800 goes out as 00 00 03 20.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

void Chunk(Bytes& out, const char* type, const Bytes& data)
{
    // The length counts the data alone, without the type or the checksum.
    Put32(out, static_cast<uint32_t>(data.size()));
    // Marks where the type begins, because the checksum covers type and data but not the length
    // before them.
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Put32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// A PNG of the given colour type and depth from raw rows (filter byte 0 added here).
Bytes MakePng(uint32_t width, uint32_t height, uint8_t colourType, uint8_t depth, const Bytes& raw,
              const Bytes& palette = {}, const Bytes& transparency = {})
{
    Bytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes header;
    Put32(header, width);
    Put32(header, height);
    // After depth and colour type come the compression method, the filter method and the interlace
    // flag; zero for the last means plain rows from top to bottom.
    header.insert(header.end(), {depth, colourType, 0, 0, 0});
    Chunk(out, "IHDR", header);
    // The palette has to come before the transparency list, and both before the pixel data, or a
    // decoder may reject the file.
    if (!palette.empty())
        Chunk(out, "PLTE", palette);
    if (!transparency.empty())
        Chunk(out, "tRNS", transparency);
    // The row length follows from the data, so height must not be zero and raw must hold whole
    // rows. Four pixels of 2 bits give one byte per row.
    size_t rowBytes = raw.size() / height;
    Bytes filtered;
    for (uint32_t y = 0; y < height; ++y) {
        filtered.push_back(0);
        filtered.insert(filtered.end(), raw.begin() + y * rowBytes, raw.begin() + (y + 1) * rowBytes);
    }
    // compressBound gives the worst case. compress then sets size to the bytes really written, and
    // the resize drops the rest so that the chunk holds no padding.
    uLongf size = compressBound(static_cast<uLong>(filtered.size()));
    Bytes packed(size);
    compress(packed.data(), &size, filtered.data(), static_cast<uLong>(filtered.size()));
    packed.resize(size);
    Chunk(out, "IDAT", packed);
    Chunk(out, "IEND", {});
    return out;
}

// A JPEG of width x height in one colour, made with libjpeg at full quality.
Bytes MakeJpeg(int width, int height, uint8_t r, uint8_t g, uint8_t b)
{
    // Widening width first makes the whole product a size_t, so it cannot overflow an int.
    std::vector<uint8_t> samples(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < samples.size(); i += 3) {
        samples[i] = r;
        samples[i + 1] = g;
        samples[i + 2] = b;
    }
    return testing_support::EncodeJpeg(samples.data(), width, height, 3, 100);
}

struct LoadFixture : ::testing::Test
{
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;

    void SetUp() override
    {
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        // No back buffer size is asked for, so the device picks it. The tests that index the
        // buffer count on rows of 800 pixels.
        D3DPRESENT_PARAMETERS pp{};
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp, &device), D3D_OK);
    }
    void TearDown() override
    {
        device->Release();
        d3d->Release();
    }
    // The game's call: picture size, one level, A8R8G8B8, managed, no filter, no colour key.
    HRESULT Load(const Bytes& bytes, IDirect3DTexture9** texture, D3DXIMAGE_INFO* info = nullptr,
                 D3DFORMAT format = D3DFMT_A8R8G8B8, D3DCOLOR key = 0)
    {
        *texture = reinterpret_cast<IDirect3DTexture9*>(0x1);  // must come back null on failure
        return D3DXCreateTextureFromFileInMemoryEx(device, bytes.data(), static_cast<UINT>(bytes.size()), D3DX_DEFAULT,
                                                   D3DX_DEFAULT, 1, 0, format, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                                   D3DX_FILTER_NONE, key, info, nullptr, texture);
    }
};

// ---- decoding -------------------------------------------------------------------------------

TEST_F(LoadFixture, PngKindsBecomeArgbTexelsAtThePicturesOwnSize)
{
    struct Case
    {
        const char* name;
        Bytes png;
        std::vector<uint32_t> expected;
    };
    // Expected texels are ARGB while the file holds RGBA, so 0, 255, 0, 128 becomes 0x8000FF00; a
    // pixel with zero alpha keeps its colour. 16-bit samples keep their high byte: 0x1234 gives
    // 0x12. The palette row 0x1B is 00 01 10 11 in bits, entries 0 to 3; the transparency list
    // gives alpha 0 and 77 (0x4D) to the first two, and the entries it does not reach are opaque.
    const Case cases[] = {
        {"RGBA keeps alpha", MakePng(3, 1, 6, 8, {255, 0, 0, 255, 0, 255, 0, 128, 10, 20, 30, 0}),
         {0xFFFF0000, 0x8000FF00, 0x000A141E}},
        {"RGB is opaque", MakePng(2, 2, 2, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 250, 251, 252}),
         {0xFF010203, 0xFF040506, 0xFF070809, 0xFFFAFBFC}},
        {"grey", MakePng(2, 1, 0, 8, {0, 200}), {0xFF000000, 0xFFC8C8C8}},
        {"grey with alpha", MakePng(1, 1, 4, 8, {100, 50}), {0x32646464}},
        {"16-bit RGBA", MakePng(1, 1, 6, 16, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xFF, 0xFF}),
         {0xFF12569A}},
        {"palette with transparency", MakePng(4, 1, 3, 2, {0x1B}, {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9}, {0, 77}),
         {0x00FF0000, 0x4D00FF00, 0xFF0000FF, 0xFF090909}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IDirect3DTexture9* texture = nullptr;
        D3DXIMAGE_INFO info{};
        ASSERT_EQ(Load(c.png, &texture, &info), D3D_OK);
        ASSERT_NE(texture, nullptr);
        D3DSURFACE_DESC desc{};
        ASSERT_EQ(texture->GetLevelDesc(0, &desc), D3D_OK);
        EXPECT_EQ(desc.Width, info.Width);
        EXPECT_EQ(desc.Height, info.Height);
        // Guards the texel loop below, which runs over the expected list and not over the
        // picture's size.
        EXPECT_EQ(static_cast<size_t>(info.Width) * info.Height, c.expected.size());
        EXPECT_EQ(info.ImageFileFormat, D3DXIFF_PNG);
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        const auto* texels = static_cast<const uint32_t*>(locked.pBits);
        // The index runs straight across rows and ignores the pitch, so this holds only while rows
        // are packed at four bytes per texel. The 2 by 2 picture is the one case with a second
        // row.
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(texels[i], c.expected[i]) << i;
        texture->UnlockRect(0);
        texture->Release();
    }
}

TEST_F(LoadFixture, FormatAndColourKeyChangeTheTexels)
{
    Bytes png = MakePng(2, 1, 6, 8, {255, 0, 255, 255, 1, 2, 3, 40});
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(Load(png, &texture, nullptr, D3DFMT_X8R8G8B8), D3D_OK);
    // The format without alpha makes the texel opaque: the file's alpha of 40 is replaced by 0xFF.
    EXPECT_EQ(texture->Texels()[1], 0xFF010203u);
    texture->Release();
    // The key is compared as a full ARGB value. The opaque magenta texel matches and turns into
    // transparent black, while the other keeps its alpha of 40, which is 0x28.
    ASSERT_EQ(Load(png, &texture, nullptr, D3DFMT_A8R8G8B8, 0xFFFF00FF), D3D_OK);
    EXPECT_EQ(texture->Texels()[0], 0u);
    EXPECT_EQ(texture->Texels()[1], 0x28010203u);
    texture->Release();
}

TEST_F(LoadFixture, JpegDecodesToItsSizeAndColour)
{
    // Neither 19 nor 9 is a multiple of the 8 pixel JPEG block, so the decoder has to drop the
    // padding at the right and bottom edges.
    Bytes jpeg = MakeJpeg(19, 9, 200, 40, 90);
    IDirect3DTexture9* texture = nullptr;
    D3DXIMAGE_INFO info{};
    ASSERT_EQ(Load(jpeg, &texture, &info), D3D_OK);
    EXPECT_EQ(info.Width, 19u);
    EXPECT_EQ(info.Height, 9u);
    EXPECT_EQ(info.ImageFileFormat, D3DXIFF_JPG);
    for (UINT i = 0; i < 19 * 9; ++i) {
        uint32_t p = texture->Texels()[i];
        EXPECT_EQ(p >> 24, 0xFFu);
        // JPEG is lossy even at full quality: colour conversion and quantisation round the values,
        // hence the margin of 3.
        EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 200, 3);
        EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), 40, 3);
        EXPECT_NEAR(static_cast<int>(p & 0xFF), 90, 3);
    }
    texture->Release();
}

TEST_F(LoadFixture, DamagedOrTruncatedDataFailsWithoutATexture)
{
    Bytes png = MakePng(16, 16, 6, 8, Bytes(16 * 16 * 4, 0x5A));
    Bytes jpeg = MakeJpeg(32, 32, 10, 200, 30);
    Bytes badCrc = png;
    badCrc[30] ^= 0x40;  // inside IHDR's data: its checksum no longer holds
    Bytes badZlib = png;
    // The file ends with 12 bytes of IEND, and before them stand the 4 bytes of IDAT's checksum.
    // This offset therefore hits the first byte of the zlib stream's own closing checksum, and the
    // chunk's checksum stops matching as well.
    badZlib[png.size() - 20] ^= 0xFF;  // inside IDAT
    struct Case
    {
        const char* name;
        Bytes bytes;
    };
    std::vector<Case> cases = {
        {"not a picture", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"PNG signature only", Bytes(png.begin(), png.begin() + 8)},
        {"PNG damaged header", badCrc},
        {"PNG damaged data", badZlib},
        {"JPEG start marker only", Bytes{0xFF, 0xD8, 0xFF}},
    };
    // The cuts range from the first tenth to just short of the end. The cast rounds down, so even
    // 0.99 loses at least one byte.
    for (double share : {0.1, 0.5, 0.9, 0.99}) {
        cases.push_back({"PNG truncated", Bytes(png.begin(), png.begin() + static_cast<long>(png.size() * share))});
        cases.push_back({"JPEG truncated", Bytes(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() * share))});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " (" << c.bytes.size() << " bytes)");
        IDirect3DTexture9* texture = nullptr;
        // Failure codes are negative HRESULTs, so any of them will do. Load plants a non-null
        // pointer beforehand, so the null check after it proves that the loader cleared it.
        EXPECT_LT(Load(c.bytes, &texture), 0);
        EXPECT_EQ(texture, nullptr);
    }
    IDirect3DTexture9* texture = nullptr;
    // These two calls go around Load, which takes pointer and size from one vector and so cannot
    // pair a good pointer with size 0, or a null pointer with size 100.
    EXPECT_LT(D3DXCreateTextureFromFileInMemoryEx(device, png.data(), 0, D3DX_DEFAULT, D3DX_DEFAULT, 1, 0,
                                                  D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                                  D3DX_FILTER_NONE, 0, nullptr, nullptr, &texture),
              0);
    EXPECT_EQ(texture, nullptr);
    EXPECT_LT(D3DXCreateTextureFromFileInMemoryEx(device, nullptr, 100, D3DX_DEFAULT, D3DX_DEFAULT, 1, 0,
                                                  D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                                  D3DX_FILTER_NONE, 0, nullptr, nullptr, &texture),
              0);
    // The whole files still load: the failures above came from the damage.
    ASSERT_EQ(Load(png, &texture), D3D_OK);
    texture->Release();
    ASSERT_EQ(Load(jpeg, &texture), D3D_OK);
    texture->Release();
}

// ---- files ----------------------------------------------------------------------------------

TEST_F(LoadFixture, FileLoaderTakesGamePathsWithBackslashes)
{
    testing_support::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "Publishers");
    Bytes png = MakePng(3, 2, 2, 8, Bytes(18, 0x77));
    testing_support::WriteFileBytes(dir.File("Publishers/logo.png"), std::string(png.begin(), png.end()));
    // The folder part keeps the system's forward slashes and only the tail uses backslashes, so
    // the loader must cope with both in one path.
    std::wstring path = plat::WideFromUtf8(dir.Path().string()) + L"\\Publishers\\logo.png";
    IDirect3DTexture9* texture = nullptr;
    D3DXIMAGE_INFO info{};
    ASSERT_EQ(D3DXCreateTextureFromFileExW(device, path.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, 1, 0, D3DFMT_A8R8G8B8,
                                           D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0, &info, nullptr,
                                           &texture),
              D3D_OK);
    EXPECT_EQ(info.Width, 3u);
    EXPECT_EQ(info.Height, 2u);
    // Index 5 is the last texel of the 3 by 2 picture, so the second row has to be decoded too.
    EXPECT_EQ(texture->Texels()[5], 0xFF777777u);
    texture->Release();
    // A missing file, and a folder where the file should be (a list naming "\\"), are refused.
    for (const wchar_t* name : {L"none.png", L"", L"\\\\"}) {
        // The empty name leaves a path that ends in a backslash and means the folder itself; the
        // last name makes that three backslashes.
        std::wstring missing = plat::WideFromUtf8(dir.Path().string()) + L"\\Publishers\\" + name;
        EXPECT_LT(D3DXCreateTextureFromFileExW(device, missing.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, 1, 0,
                                               D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_FILTER_NONE,
                                               0, &info, nullptr, &texture),
                  0)
            << plat::Utf8FromWide(name);
        // On the first pass the variable still holds the address of the texture released above, so
        // a loader that left it alone on failure would be caught here.
        EXPECT_EQ(texture, nullptr);
    }
}

// The size a PNG's IHDR or a JPEG's start-of-frame marker states, read here without a library.
std::optional<std::pair<uint32_t, uint32_t>> StatedSize(const Bytes& b)
{
    auto be16 = [&](size_t i) { return static_cast<uint32_t>(b[i] << 8 | b[i + 1]); };
    auto be32 = [&](size_t i) { return be16(i) << 16 | be16(i + 2); };
    // The signature takes 8 bytes and IHDR's length and type another 8, so the width stands at 16
    // and the height at 20. The size check keeps both reads inside the data.
    if (b.size() > 24 && b[0] == 0x89 && b[1] == 'P')
        return std::pair{be32(16), be32(20)};
    // Starts after the two bytes of the start marker. The furthest read is b[i + 8], which the
    // bound of i + 9 keeps in range.
    for (size_t i = 2; i + 9 < b.size();) {
        if (b[i] != 0xFF)
            return std::nullopt;
        uint8_t marker = b[i + 1];
        // Start-of-frame markers fill 0xC0 to 0xCF except for three codes: 0xC4 holds Huffman
        // tables, 0xC8 is reserved and 0xCC sets arithmetic coding.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return std::pair{be16(i + 7), be16(i + 5)};
        // A segment's length counts its own two bytes but not the marker, hence the extra 2: a
        // length of 16 moves on by 18. Even a length of 0 moves forward, so the loop ends.
        i += 2 + be16(i + 2);
    }
    return std::nullopt;
}

// Pictures that Debian packages ship: made by others, with whatever options their tools chose.
std::vector<std::filesystem::path> SystemPictures(const std::string& extension, size_t wanted)
{
    std::vector<std::filesystem::path> found;
    for (const char* root : {"/usr/share/pixmaps", "/usr/share/icons", "/usr/share/doc", "/usr/share/images",
                             "/usr/share/backgrounds", "/usr/share"}) {
        std::error_code ec;
        auto options = std::filesystem::directory_options::skip_permission_denied;
        // Errors go into ec instead of being thrown: a root that does not exist, or a failing
        // step, ends this walk and the next root is tried.
        for (auto it = std::filesystem::recursive_directory_iterator(root, options, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            // The extension is compared exactly, so ".PNG" is passed over, and files of 4 MiB or
            // more are left out.
            if (it->is_regular_file(ec) && it->path().extension() == extension && it->file_size(ec) < (4u << 20)) {
                // The last root contains all the others, so the same file can turn up twice.
                if (std::find(found.begin(), found.end(), it->path()) == found.end())
                    found.push_back(it->path());
                if (found.size() >= wanted)
                    return found;
            }
        }
    }
    // Reached when the roots hold fewer pictures than wanted; the list may be empty, and callers
    // must allow for that.
    return found;
}

TEST_F(LoadFixture, PicturesShippedBySystemPackagesLoadAtTheirStatedSize)
{
    for (const char* extension : {".png", ".jpg"}) {
        SCOPED_TRACE(extension);
        std::vector<std::filesystem::path> pictures = SystemPictures(extension, 5);
        // A kind that is not installed is passed over with a message, so the other kind is still
        // tested. The test counts as skipped only when both are missing.
        if (pictures.empty()) {
            std::printf("no %s picture installed on this system; nothing to load\n", extension);
            continue;
        }
        for (const auto& path : pictures) {
            SCOPED_TRACE(path.string());
            std::string text = testing_support::ReadFileBytes(path.string());
            Bytes bytes(text.begin(), text.end());
            auto stated = StatedSize(bytes);
            ASSERT_TRUE(stated.has_value());
            IDirect3DTexture9* texture = nullptr;
            D3DXIMAGE_INFO info{};
            ASSERT_EQ(Load(bytes, &texture, &info), D3D_OK);
            EXPECT_EQ(info.Width, stated->first);
            EXPECT_EQ(info.Height, stated->second);
            EXPECT_EQ(texture->Width(), stated->first);
            texture->Release();
        }
    }
    if (SystemPictures(".png", 1).empty() && SystemPictures(".jpg", 1).empty())
        GTEST_SKIP() << "no PNG or JPEG picture found under /usr/share";
}

// ---- frames ---------------------------------------------------------------------------------

TEST(FrameSave, LastPresentedFrameIsSavedAsRgbPng)
{
    plat::headless::Enable();
    plat::headless::Reset();
    // Nothing has been presented since the reset, so there is no frame to save.
    EXPECT_FALSE(plat::headless::SaveLastFramePng("/nonexistent/never.png"));
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp{};
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp, &device), D3D_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00102030, 1.0f, 0);
    // Index 801 is pixel (1, 1) in rows of 800, so a mistake in the row length would move it. It
    // is written before Present, since the presented frame is what gets saved.
    device->BackBuffer()[801] = 0x80FF8040;
    device->Present(nullptr, nullptr, nullptr, nullptr);
    testing_support::TempDir dir;
    ASSERT_TRUE(plat::headless::SaveLastFramePng(dir.File("frame.png")));
    std::string text = testing_support::ReadFileBytes(dir.File("frame.png"));
    plat::image::Picture picture;
    ASSERT_TRUE(plat::image::DecodePng(reinterpret_cast<const uint8_t*>(text.data()), text.size(), picture));
    ASSERT_EQ(picture.width, 800);
    ASSERT_EQ(picture.height, 600);
    // The clear colour had alpha 0 and the single pixel 0x80, yet both come back as 0xFF, because
    // an RGB file stores no alpha.
    EXPECT_EQ(picture.pixels[0], 0xFF102030u);
    EXPECT_EQ(picture.pixels[801], 0xFFFF8040u);
    EXPECT_EQ(picture.pixels[800 * 600 - 1], 0xFF102030u);
    device->Release();
    d3d->Release();
    // Forgets the saved frame, so that a later test does not start with it.
    plat::headless::Reset();
}

// ---- locked texels --------------------------------------------------------------------------

TEST_F(LoadFixture, TexelsWrittenThroughLockRectAreDrawnAfterTheUnlock)
{
    auto* texture = new IDirect3DTexture9(2, 2, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
    std::fill_n(texture->Texels(), 4, 0xFF000000u);
    ID3DXSprite* sprite = nullptr;
    ASSERT_EQ(D3DXCreateSprite(device, &sprite), D3D_OK);
    // Linear filtering blends neighbouring texels, and clamping stops the edge from blending with
    // the opposite side, which would darken the corner pixel checked below.
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    auto drawScaled = [&] {
        D3DXMATRIX m;
        // Three times the size turns the 2 by 2 texture into 6 by 6 pixels, drawn from the origin
        // because no position is passed.
        D3DXMatrixScaling(&m, 3.0f, 3.0f, 1.0f);
        sprite->Begin(D3DXSPRITE_ALPHABLEND);
        sprite->SetTransform(&m);
        sprite->Draw(texture, nullptr, nullptr, nullptr, 0xFFFFFFFF);
        sprite->End();
    };
    drawScaled();  // samples the texture once, before the change
    D3DLOCKED_RECT locked{};
    RECT second = {1, 1, 2, 2};
    // With a rectangle, pBits points at its first texel, here (1, 1), so the single write below
    // changes the last texel only.
    ASSERT_EQ(texture->LockRect(0, &locked, &second, 0), D3D_OK);
    // A level that is already locked cannot be locked again. The write that follows goes through
    // the same structure, so the refused call must leave pBits as it was.
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    *static_cast<uint32_t*>(locked.pBits) = 0xFFFFFFFFu;
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    // Would still show black if the sampler kept using texels it had read before the lock.
    drawScaled();
    // Pixel (5, 5) lies in the magnified last texel, past its centre:
    // clamped, it mixes only that texel.
    EXPECT_EQ(device->BackBuffer()[5 * 800 + 5], 0xFFFFFFFFu);
    EXPECT_EQ(device->BackBuffer()[0], 0xFF000000u);
    // The right edge, 3, lies beyond the width of 2. The level was unlocked above, so the refusal
    // comes from the rectangle and not from an open lock.
    RECT outside = {1, 1, 3, 2};
    EXPECT_EQ(texture->LockRect(0, &locked, &outside, 0), D3DERR_INVALIDCALL);
    sprite->Release();
    texture->Release();
}

}  // namespace
