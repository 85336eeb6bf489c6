#pragma once
// Sprite files of the media pack, and the textures they draw from.
//
// A sprite file names its pictures (textures) and builds up from them: images (rectangles on a
// texture), parts (an image at an offset), sprites (parts drawn together), frames (a sprite for
// a time, with an optional movement) and animations (lists of frames). Each record of a table
// is addressed by its position in the file.
//
// Header (little-endian, no padding): the character '0', uint16 flags, uint16 mask 1, uint16
// mask 2, uint8 texture name count. Then, each only when its flag is set:
//   0x0001 texture names: {uint8 length, narrow characters}
//   0x0002 images: uint16 count, {[0x0004] uint8 texture, x, y, w, h}
//   0x0008 parts: uint16 count, {image, dx, dy, [0x0010] extra}
//   0x0020 sprites: uint16 count, {uint8 k, k part indexes, [0x0040] x, y, w, h,
//                                  [0x0080] uint8 m, m times {x, y, [0x0100] extra}}
//   0x0200 frames: uint16 count, {sprite, [0x0400] duration, [0x0800] dx, dy, [0x1000] extra}
//   0x2000 animations: uint16 count, {flags, uint8 k, k frame indexes}
// Every other field is read by ReadVariableFormat with its own group bit.
//
// A file is loaded whole or not at all: a table that runs past the end of the entry (every
// record counted as at least one byte), an index at or past the count of the table it points
// into, or an animation without frames rejects the file, which then stays empty as if the
// entry were missing. Texture numbers of
// images are not checked: an image whose texture is not in the list is not drawn.

#include <cstdio>
#include <vector>

#include "platform/D3DX9.h"

// ---- readers of the game's binary files ---------------------------------------------------

BYTE ReadByte(FILE* file);
// Little-endian.
WORD ReadWord(FILE* file);
// A field of group bit `group`: 1 byte when the group is in mask 2 only, 2 bytes in mask 1 only,
// 4 bytes in both (taken as it is); 1 and 2 bytes are sign- or zero-extended. A group in neither
// mask reads nothing, logs "ReadVariableFormat -> invalid params" and gives 666.
int ReadVariableFormat(FILE* file, WORD mask1, WORD mask2, WORD group, bool isSigned);
// The bytes ReadVariableFormat takes for a field of that group: 1, 2, 4, or 0 (neither mask).
int VariableFieldWidth(WORD mask1, WORD mask2, WORD group);

// Reads one entry of the open pack with the readers above, never past the entry's end: a read
// that would cross it reads nothing, gives 0 and marks the reader bad.
class CEntryReader
{
public:
    CEntryReader(FILE* file, int size) : m_pFile(file), m_nLeft(size) {}

    BYTE Byte();
    WORD Word();
    int Variable(WORD mask1, WORD mask2, WORD group, bool isSigned);
    // Copies `count` bytes into `out`.
    bool Bytes(void* out, int count);
    // False once any read crossed the end or the file failed; also checks the stream itself.
    bool Good() const;
    // Whether `count` records of at least `recordSize` bytes each can still follow; a record is
    // taken as at least one byte even when its fields all read nothing.
    bool Holds(int count, int recordSize) const;
    int Left() const { return m_nLeft; }

private:
    bool Take(int count);

    FILE* m_pFile;
    int m_nLeft;
    bool m_bBad = false;
};

// ---- records ------------------------------------------------------------------------------

class CSpriteImage
{
public:
    BYTE m_Texture = 0;    // index into the file's texture list
    RECT m_Source = {};    // {x, y, x + w, y + h} on the texture
    int m_x = 0;
    int m_y = 0;
    int m_w = 0;
    int m_h = 0;
};

class CSpritePart
{
public:
    int m_nImage = 0;
    int m_dx = 0;  // offset from the drawing position
    int m_dy = 0;
    BYTE m_Extra = 0;
};

struct CSpritePoint
{
    int m_x = 0;
    int m_y = 0;
    int m_Extra = 0;
};

class CSprite
{
public:
    CSprite() = default;
    ~CSprite();
    CSprite(const CSprite&) = delete;
    CSprite& operator=(const CSprite&) = delete;

    // The stored rectangle; all 0 when the file stores none.
    int m_x = 0;
    int m_y = 0;
    int m_w = 0;
    int m_h = 0;
    int m_nPoints = 0;
    CSpritePoint* m_Points = nullptr;
    BYTE m_nParts = 0;
    int* m_PartIndexes = nullptr;  // drawn in this order
};

class CSpriteFrame
{
public:
    int m_dx = 0;  // movement when the frame ends
    int m_dy = 0;
    int m_Extra = 0;
    int m_Duration = 1;  // hundredths of a second
    int m_nSprite = 0;
};

#define SPRITE_ANIM_LOOP 0x0001

class CSpriteAnimDef
{
public:
    CSpriteAnimDef() = default;
    ~CSpriteAnimDef();
    CSpriteAnimDef(const CSpriteAnimDef&) = delete;
    CSpriteAnimDef& operator=(const CSpriteAnimDef&) = delete;

    BYTE m_nFrames = 0;
    int* m_FrameIndexes = nullptr;
    int m_Flags = 0;  // SPRITE_ANIM_LOOP
};

// Header flags: which sections and optional fields a file holds.
#define SPRITE_HAS_TEXTURES 0x0001
#define SPRITE_HAS_IMAGES 0x0002
#define SPRITE_IMAGE_TEXTURE 0x0004
#define SPRITE_HAS_PARTS 0x0008
#define SPRITE_PART_EXTRA 0x0010
#define SPRITE_HAS_SPRITES 0x0020
#define SPRITE_SPRITE_RECT 0x0040
#define SPRITE_SPRITE_POINTS 0x0080
#define SPRITE_POINT_EXTRA 0x0100
#define SPRITE_HAS_FRAMES 0x0200
#define SPRITE_FRAME_DURATION 0x0400
#define SPRITE_FRAME_MOVE 0x0800
#define SPRITE_FRAME_EXTRA 0x1000
#define SPRITE_HAS_ANIMS 0x2000

// ---- textures -----------------------------------------------------------------------------

class CTextureEntry
{
public:
    int m_nPackEntry = -1;  // media pack entry of the picture, -1 for none
    IDirect3DTexture9* m_pTexture = nullptr;
    D3DFORMAT m_Format = D3DFMT_UNKNOWN;
    D3DXIMAGE_INFO m_Info = {};  // of the picture, filled when the texture is made
};

// One texture per distinct pack entry, in the order they were first added. Textures are made
// in the managed pool at their picture's own size, so a device reset keeps them and image
// rectangles address picture pixels; only a device destruction releases them.
class CTextureList
{
public:
    CTextureList() = default;
    ~CTextureList();
    CTextureList(const CTextureList&) = delete;
    CTextureList& operator=(const CTextureList&) = delete;

    // *index = the entry of that pack entry (added when new, its texture made when there is a
    // device), -1 for pack entry -1. The result is that of making the texture.
    HRESULT Add(const WCHAR* pack, int packEntry, D3DFORMAT format, int* index);
    HRESULT LoadTexture(const WCHAR* pack, int i);
    // NULL when i is not an entry or its texture could not be made.
    IDirect3DTexture9* GetTexture(int i) const;
    int ReleaseAll();
    // Keeps the device for later Adds; loads nothing.
    int OnCreateDevice(IDirect3DDevice9* device);
    int OnDestroyDevice();

    IDirect3DDevice9* m_pDevice = nullptr;
    std::vector<CTextureEntry*> m_Entries;
};

// ---- sprite files -------------------------------------------------------------------------

class CSpriteFile
{
public:
    CSpriteFile() = default;
    ~CSpriteFile();
    CSpriteFile(const CSpriteFile&) = delete;
    CSpriteFile& operator=(const CSpriteFile&) = delete;

    // Reads media pack entry `entry`, replacing what was loaded, and makes its textures (which
    // needs the device). 0, or E_FAIL with the file left empty.
    HRESULT Load(int entry);
    void Unload();

    // Called on creation and after every reset. A file that a device destruction unloaded is
    // loaded again from the same entry, textures and all.
    int OnCreateDevice(IDirect3DDevice9* device);
    // The textures are managed: nothing to do.
    int OnLostDevice();
    // Releases the textures and unloads the file.
    int OnDestroyDevice();

    // The record at a table position, or NULL when there is none.
    const CSpriteImage* Image(int i) const;
    const CSpritePart* Part(int i) const;
    const CSprite* Sprite(int i) const;
    const CSpriteFrame* Frame(int i) const;
    const CSpriteAnimDef* Anim(int i) const;

    BYTE m_bLoaded = 0;
    int m_nEntry = -1;  // the media pack entry last asked for
    WORD m_Flags = 0;
    WORD m_Mask1 = 0;
    WORD m_Mask2 = 0;
    WORD m_nTextures = 0;
    char** m_TextureNames = nullptr;  // m_nTextures terminated names of MAX_PATH chars
    int m_nImages = 0;
    std::vector<CSpriteImage*> m_ImageTable;
    int m_nParts = 0;
    std::vector<CSpritePart*> m_PartTable;
    int m_nSprites = 0;
    std::vector<CSprite*> m_SpriteTable;
    int m_nFrames = 0;
    std::vector<CSpriteFrame*> m_FrameTable;
    int m_nAnims = 0;
    std::vector<CSpriteAnimDef*> m_AnimTable;
    CTextureList m_TextureList;
    // The device handed over by OnCreateDevice (the texture list's own), NULL after destruction.
    IDirect3DDevice9* m_pDevice = nullptr;
    // Unloaded by a device destruction: the next device loads m_nEntry again.
    bool m_bReloadPending = false;

private:
    HRESULT ReadSections(CEntryReader& in);
    bool IndexesInRange() const;
    // Frees the names and the five tables, whatever state they were left in.
    void FreeTables();
};
