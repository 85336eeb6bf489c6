/*
 * Decodes a sprite entry of the media pack into five tables of records and makes the textures its
 * names refer to. Load drives the work: it opens the entry, passes a length-limited reader through
 * the sections in their stored order, checks the indexes between tables, and then looks up the
 * texture names and fills the texture list. Field widths come from two masks in the header, so the
 * header must be read before the sections. The tables own their records, and a failed load frees
 * what was built so far. Device creation and destruction pass through here too, unloading the file
 * and later loading it again from the remembered entry.
 */
#include "graphics/SpriteFile.h"

#include <cstdint>

#include "graphics/PackFile.h"
#include "shell/Log.h"

namespace {

// Sprite entries and the pictures they name come from this same pack.
const WCHAR* const MEDIA_PACK = L"media.wdx";

// x + w as the game's 32-bit integers wrap, without overflowing in C++.
LONG WrapAdd(int a, int b)
{
    // Unsigned addition wraps by definition where signed overflow is undefined: 0x7FFFFFFF + 1
    // gives the lowest negative LONG.
    return static_cast<LONG>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// Deletes the records a table owns. Emptying the vector afterwards leaves no dangling pointers, so
// a second call finds nothing to delete.
template <class T>
void DeleteAll(std::vector<T*>& table)
{
    for (T* record : table)
        delete record;
    table.clear();
    table.shrink_to_fit();
}

// Bounds-checked lookup behind the record getters and GetTexture. In a table of 3, position 2
// gives the last record, while 3 and -1 give NULL.
template <class T>
const T* At(const std::vector<T*>& table, int i)
{
    return i >= 0 && static_cast<size_t>(i) < table.size() ? table[static_cast<size_t>(i)] : nullptr;
}

bool InTable(int index, int count)
{
    return index >= 0 && index < count;
}

}  // namespace

// ---- readers --------------------------------------------------------------------------------

BYTE ReadByte(FILE* file)
{
    // At the end of the stream fgetc gives EOF (-1), which the cast turns into 0xFF; the value
    // alone cannot show a failure, so CEntryReader::Good asks the stream.
    return static_cast<BYTE>(fgetc(file));
}

WORD ReadWord(FILE* file)
{
    // The two reads are separate statements because the operands of | have no fixed evaluation
    // order. Bytes 34 12 (hex) give 0x1234.
    BYTE low = ReadByte(file);
    BYTE high = ReadByte(file);
    return static_cast<WORD>(low | (high << 8));
}

// Each group bit picks a width from the two masks. With mask1 = 0x0003 and mask2 = 0x0001, group
// 0x0001 takes 4 bytes, group 0x0002 takes 2 and group 0x0004 takes 0.
int VariableFieldWidth(WORD mask1, WORD mask2, WORD group)
{
    bool wide = (mask1 & group) != 0, narrow = (mask2 & group) != 0;
    if (wide && narrow)
        return 4;
    if (wide)
        return 2;
    if (narrow)
        return 1;
    return 0;
}

int ReadVariableFormat(FILE* file, WORD mask1, WORD mask2, WORD group, bool isSigned)
{
    switch (VariableFieldWidth(mask1, mask2, group)) {
    case 1: {
        BYTE value = ReadByte(file);
        // The byte 0xFF becomes -1 as a signed field and 255 as an unsigned one.
        return isSigned ? static_cast<int8_t>(value) : value;
    }
    case 2: {
        WORD value = ReadWord(file);
        return isSigned ? static_cast<int16_t>(value) : value;
    }
    case 4: {
        // Both halves are held as uint32_t so that shifting the high one cannot overflow a signed
        // int. isSigned plays no part here: 0xFFFFFFFF comes back as -1 even for an unsigned
        // field, and such an index is later refused by InTable.
        uint32_t low = ReadWord(file);
        uint32_t high = ReadWord(file);
        return static_cast<int>(low | (high << 16));
    }
    default:
        LogError("ReadVariableFormat -> invalid params\n");
        return 666;
    }
}

// ---- the bounded entry reader -----------------------------------------------------------------

bool CEntryReader::Take(int count)
{
    // Bytes are charged against the entry before they are read. Once bad, the reader stays bad, so
    // later reads fail without moving the stream, and callers may read several fields before they
    // check Good.
    if (m_bBad || count < 0 || count > m_nLeft) {
        m_bBad = true;
        return false;
    }
    m_nLeft -= count;
    return true;
}

BYTE CEntryReader::Byte()
{
    return Take(1) ? ReadByte(m_pFile) : 0;
}

WORD CEntryReader::Word()
{
    return Take(2) ? ReadWord(m_pFile) : 0;
}

int CEntryReader::Variable(WORD mask1, WORD mask2, WORD group, bool isSigned)
{
    // A group in neither mask has width 0, which Take accepts while the reader is good;
    // ReadVariableFormat then logs the problem and gives 666 without marking the reader bad.
    return Take(VariableFieldWidth(mask1, mask2, group)) ? ReadVariableFormat(m_pFile, mask1, mask2, group, isSigned)
                                                          : 0;
}

bool CEntryReader::Bytes(void* out, int count)
{
    if (!Take(count))
        return false;
    // A short read returns false although its bytes were already charged.
    return fread(out, 1, static_cast<size_t>(count), m_pFile) == static_cast<size_t>(count);
}

bool CEntryReader::Good() const
{
    // feof becomes true after a read has tried to pass the end of the file, so an entry whose last
    // byte is also the file's last byte still counts as good.
    return !m_bBad && !ferror(m_pFile) && !feof(m_pFile);
}

// Looks ahead without consuming anything, so a count can be refused before memory is allocated for
// it. With 100 bytes left, 25 records of 4 bytes fit and 26 do not.
bool CEntryReader::Holds(int count, int recordSize) const
{
    // A record whose fields all read nothing (widths in neither mask) still counts as a byte, so
    // that a damaged header cannot make a few bytes stand for 65535 records of 666s.
    const int64_t size = recordSize > 0 ? recordSize : 1;
    return !m_bBad && count >= 0 && static_cast<int64_t>(count) * size <= m_nLeft;
}

// ---- records ----------------------------------------------------------------------------------

CSprite::~CSprite()
{
    // Both pointers start as NULL, so a sprite abandoned halfway through reading can be deleted as
    // well.
    delete[] m_Points;
    delete[] m_PartIndexes;
}

CSpriteAnimDef::~CSpriteAnimDef()
{
    delete[] m_FrameIndexes;
}

// ---- texture list -------------------------------------------------------------------------------

CTextureList::~CTextureList()
{
    ReleaseAll();
}

// Entries are matched by packEntry alone; pack and format are not compared. Adding pack entries
// 40, 41 and 40 to an empty list gives indexes 0, 1 and 0.
HRESULT CTextureList::Add(const WCHAR* pack, int packEntry, D3DFORMAT format, int* index)
{
    if (index)
        *index = -1;
    if (packEntry == -1)
        return S_OK;
    for (size_t i = 0; i < m_Entries.size(); ++i) {
        if (m_Entries[i]->m_nPackEntry == packEntry) {
            if (index)
                *index = static_cast<int>(i);
            return S_OK;
        }
    }
    auto* entry = new CTextureEntry;
    entry->m_nPackEntry = packEntry;
    entry->m_Format = format;
    m_Entries.push_back(entry);
    int added = static_cast<int>(m_Entries.size() - 1);
    if (index)
        *index = added;
    // The entry stays in the list even when its texture cannot be made, so positions already given
    // out remain valid. Without a device the entry is only recorded.
    return m_pDevice ? LoadTexture(pack, added) : S_OK;
}

HRESULT CTextureList::LoadTexture(const WCHAR* pack, int i)
{
    if (i < 0 || static_cast<size_t>(i) >= m_Entries.size())
        return E_INVALIDARG;
    CTextureEntry* entry = m_Entries[static_cast<size_t>(i)];
    if (entry->m_nPackEntry == -1)
        return S_OK;
    DWORD size = 0;
    // The old texture is dropped before the new picture is read, so a failure leaves the entry
    // with no texture.
    if (entry->m_pTexture) {
        entry->m_pTexture->Release();
        entry->m_pTexture = nullptr;
    }
    BYTE* bytes = g_PackFile.ReadEntry(pack, entry->m_nPackEntry, &size);
    if (!bytes)
        return E_FAIL;
    // One mip level, no colour key, and D3DX_FILTER_NONE so that the picture is not scaled and
    // source rectangles keep addressing its own pixels.
    HRESULT hr = D3DXCreateTextureFromFileInMemoryEx(m_pDevice, bytes, size, D3DX_DEFAULT, D3DX_DEFAULT, 1, 0,
                                                     entry->m_Format, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                                     D3DX_FILTER_NONE, 0, &entry->m_Info, nullptr,
                                                     &entry->m_pTexture);
    // The buffer from ReadEntry belongs to this method and is freed whether or not the texture was
    // made.
    delete[] bytes;
    return FAILED(hr) ? hr : S_OK;
}

// The pointer is lent without AddRef: callers must not release it or keep it past ReleaseAll.
IDirect3DTexture9* CTextureList::GetTexture(int i) const
{
    const CTextureEntry* entry = At(m_Entries, i);
    return entry ? entry->m_pTexture : nullptr;
}

// Also forgets the entries themselves, so indexes obtained from Add mean nothing afterwards. The
// device pointer is left alone.
int CTextureList::ReleaseAll()
{
    for (CTextureEntry* entry : m_Entries) {
        if (entry->m_pTexture)
            entry->m_pTexture->Release();
        delete entry;
    }
    m_Entries.clear();
    return 0;
}

int CTextureList::OnCreateDevice(IDirect3DDevice9* device)
{
    m_pDevice = device;
    return 0;
}

int CTextureList::OnDestroyDevice()
{
    m_pDevice = nullptr;
    return ReleaseAll();
}

// ---- sprite file ----------------------------------------------------------------------------------

CSpriteFile::~CSpriteFile()
{
    // Unload returns early for a file that is not loaded, so the texture list is emptied
    // separately; after a full unload that second call finds no entries.
    Unload();
    m_TextureList.ReleaseAll();
}

HRESULT CSpriteFile::Load(int entry)
{
    Unload();
    m_bReloadPending = false;
    // Remembered even if the load then fails.
    m_nEntry = entry;
    int size = g_PackFile.OpenEntry(MEDIA_PACK, entry);
    if (size <= 0) {
        g_PackFile.Close();
        return E_FAIL;
    }
    CEntryReader in(g_PackFile.m_pFile, size);
    // The leading character is taken through the reader, so it counts towards the entry's size.
    if (in.Byte() != '0') {
        g_PackFile.Close();
        return E_FAIL;
    }
    HRESULT hr = ReadSections(in);
    g_PackFile.Close();
    // FreeTables is called directly because m_bLoaded is still 0 here and Unload would return
    // without freeing the partly built tables.
    if (FAILED(hr) || !IndexesInRange()) {
        FreeTables();
        return E_FAIL;
    }

    // Looking a name up closes the pack, so the names wait until the whole entry is read.
    for (int i = 0; i < m_nTextures; ++i) {
        // Add's result is ignored: a picture that cannot be made into a texture does not fail the
        // load, and images using it are just not drawn.
        int packEntry = g_PackFile.FindEntry(MEDIA_PACK, m_TextureNames[i]);
        if (packEntry >= 0)
            m_TextureList.Add(MEDIA_PACK, packEntry, D3DFMT_A8R8G8B8, nullptr);
    }
    g_PackFile.Close();
    m_bLoaded = 1;
    return S_OK;
}

// Reads the sections in one forward pass. On failure it returns at once and leaves its partial
// tables to Load, so a record must be in its table before anything can fail.
HRESULT CSpriteFile::ReadSections(CEntryReader& in)
{
    m_Flags = in.Word();
    m_Mask1 = in.Word();
    m_Mask2 = in.Word();
    BYTE textureCount = in.Byte();
    // Checked before the masks are used, since a cut-off header would read as zeros and give
    // widths of 0.
    if (!in.Good())
        return E_FAIL;
    const WORD flags = m_Flags, m1 = m_Mask1, m2 = m_Mask2;
    auto width = [&](WORD group) { return VariableFieldWidth(m1, m2, group); };
    auto field = [&](WORD group, bool isSigned) { return in.Variable(m1, m2, group, isSigned); };

    // Without the names section the count means nothing: no names are read.
    if (flags & SPRITE_HAS_TEXTURES) {
        m_nTextures = textureCount;
        // The slots start as NULL, so FreeTables can walk all m_nTextures of them even if reading
        // stops at an early name.
        m_TextureNames = new char*[m_nTextures]();
        for (int i = 0; i < m_nTextures; ++i) {
            // The length byte is at most 255 and the buffer holds MAX_PATH (260) zeroed chars, so
            // a terminator remains after the longest name.
            m_TextureNames[i] = new char[MAX_PATH]();
            BYTE length = in.Byte();
            if (!in.Bytes(m_TextureNames[i], length))
                return E_FAIL;
        }
    }

    if (flags & SPRITE_HAS_IMAGES) {
        m_nImages = in.Word();
        // x, y, w and h share one group. With a 2-byte width and a texture byte, a record takes 1
        // + 4 * 2 = 9 bytes.
        int record = ((flags & SPRITE_IMAGE_TEXTURE) ? 1 : 0) + 4 * width(0x0001);
        if (!in.Holds(m_nImages, record))
            return E_FAIL;
        // With the room reserved up front, push_back does not reallocate, so it cannot throw and
        // leak the record just created.
        m_ImageTable.reserve(static_cast<size_t>(m_nImages));
        for (int i = 0; i < m_nImages; ++i) {
            auto* image = new CSpriteImage;
            m_ImageTable.push_back(image);
            if (flags & SPRITE_IMAGE_TEXTURE)
                image->m_Texture = in.Byte();
            image->m_x = field(0x0001, true);
            image->m_y = field(0x0001, true);
            image->m_w = field(0x0001, false);
            image->m_h = field(0x0001, false);
            // For x = -2 and w = 10 the source runs from -2 to 8; the right and bottom edges are
            // exclusive.
            image->m_Source = {image->m_x, image->m_y, WrapAdd(image->m_x, image->m_w),
                               WrapAdd(image->m_y, image->m_h)};
        }
        if (!in.Good())
            return E_FAIL;
    }

    if (flags & SPRITE_HAS_PARTS) {
        m_nParts = in.Word();
        // With a 2-byte image index, 1-byte offsets and a 1-byte extra, a part takes 2 + 2 * 1 + 1
        // = 5 bytes.
        int record = width(0x0002) + 2 * width(0x0004) + ((flags & SPRITE_PART_EXTRA) ? width(0x0008) : 0);
        if (!in.Holds(m_nParts, record))
            return E_FAIL;
        m_PartTable.reserve(static_cast<size_t>(m_nParts));
        for (int i = 0; i < m_nParts; ++i) {
            auto* part = new CSpritePart;
            m_PartTable.push_back(part);
            part->m_nImage = field(0x0002, false);
            part->m_dx = field(0x0004, true);
            part->m_dy = field(0x0004, true);
            // A wider extra keeps its low byte: 0x0103 is stored as 3.
            if (flags & SPRITE_PART_EXTRA)
                part->m_Extra = static_cast<BYTE>(field(0x0008, false));
        }
        if (!in.Good())
            return E_FAIL;
    }

    if (flags & SPRITE_HAS_SPRITES) {
        m_nSprites = in.Word();
        // Sprites vary in length, so only the part count byte is certain to be there; the part and
        // point lists are checked again once their own counts are known.
        if (!in.Holds(m_nSprites, 1))
            return E_FAIL;
        m_SpriteTable.reserve(static_cast<size_t>(m_nSprites));
        for (int i = 0; i < m_nSprites; ++i) {
            auto* sprite = new CSprite;
            m_SpriteTable.push_back(sprite);
            sprite->m_nParts = in.Byte();
            if (!in.Holds(sprite->m_nParts, width(0x0010)))
                return E_FAIL;
            // A count of 0 gives a valid empty array, which the destructor frees like the others.
            sprite->m_PartIndexes = new int[sprite->m_nParts]();
            for (int k = 0; k < sprite->m_nParts; ++k)
                sprite->m_PartIndexes[k] = field(0x0010, false);
            if (flags & SPRITE_SPRITE_RECT) {
                sprite->m_x = field(0x0020, true);
                sprite->m_y = field(0x0020, true);
                sprite->m_w = field(0x0020, false);
                sprite->m_h = field(0x0020, false);
            }
            if (flags & SPRITE_SPRITE_POINTS) {
                sprite->m_nPoints = in.Byte();
                int point = 2 * width(0x0040) + ((flags & SPRITE_POINT_EXTRA) ? width(0x0080) : 0);
                if (!in.Holds(sprite->m_nPoints, point))
                    return E_FAIL;
                sprite->m_Points = new CSpritePoint[sprite->m_nPoints];
                for (int k = 0; k < sprite->m_nPoints; ++k) {
                    sprite->m_Points[k].m_x = field(0x0040, true);
                    sprite->m_Points[k].m_y = field(0x0040, true);
                    if (flags & SPRITE_POINT_EXTRA)
                        sprite->m_Points[k].m_Extra = field(0x0080, false);
                }
            }
            // Checked per sprite, so a damaged table stops at the first bad record.
            if (!in.Good())
                return E_FAIL;
        }
    }

    if (flags & SPRITE_HAS_FRAMES) {
        m_nFrames = in.Word();
        int record = width(0x0100) + ((flags & SPRITE_FRAME_DURATION) ? width(0x0200) : 0) +
                     ((flags & SPRITE_FRAME_MOVE) ? 2 * width(0x0400) : 0) +
                     ((flags & SPRITE_FRAME_EXTRA) ? width(0x0800) : 0);
        if (!in.Holds(m_nFrames, record))
            return E_FAIL;
        m_FrameTable.reserve(static_cast<size_t>(m_nFrames));
        for (int i = 0; i < m_nFrames; ++i) {
            auto* frame = new CSpriteFrame;
            m_FrameTable.push_back(frame);
            frame->m_nSprite = field(0x0100, false);
            // Without a stored duration the frame keeps its default of 1, a hundredth of a second;
            // without a stored movement it stays at 0, 0.
            if (flags & SPRITE_FRAME_DURATION)
                frame->m_Duration = field(0x0200, false);
            if (flags & SPRITE_FRAME_MOVE) {
                frame->m_dx = field(0x0400, true);
                frame->m_dy = field(0x0400, true);
            }
            if (flags & SPRITE_FRAME_EXTRA)
                frame->m_Extra = field(0x0800, false);
        }
        if (!in.Good())
            return E_FAIL;
    }

    if (flags & SPRITE_HAS_ANIMS) {
        m_nAnims = in.Word();
        // The smallest animation is its flags field plus the frame count byte; each index list is
        // checked separately below.
        if (!in.Holds(m_nAnims, width(0x2000) + 1))
            return E_FAIL;
        m_AnimTable.reserve(static_cast<size_t>(m_nAnims));
        for (int i = 0; i < m_nAnims; ++i) {
            auto* anim = new CSpriteAnimDef;
            m_AnimTable.push_back(anim);
            // The group bits do not follow the reading order here: the flags use 0x2000, and the
            // frame indexes after them use 0x1000.
            anim->m_Flags = field(0x2000, false);
            anim->m_nFrames = in.Byte();
            if (!in.Holds(anim->m_nFrames, width(0x1000)))
                return E_FAIL;
            anim->m_FrameIndexes = new int[anim->m_nFrames]();
            for (int k = 0; k < anim->m_nFrames; ++k)
                anim->m_FrameIndexes[k] = field(0x1000, false);
            if (!in.Good())
                return E_FAIL;
        }
    }
    return in.Good() ? S_OK : E_FAIL;
}

// Every index of the file names a record of its table, and every animation has a frame: the
// animation player and the owners index the tables without looking.
bool CSpriteFile::IndexesInRange() const
{
    // Counts equal table sizes once ReadSections has succeeded. An absent section has a count of
    // 0, so a file with a part but no images is rejected.
    for (const CSpritePart* part : m_PartTable)
        if (!InTable(part->m_nImage, m_nImages))
            return false;
    for (const CSprite* sprite : m_SpriteTable)
        for (int k = 0; k < sprite->m_nParts; ++k)
            if (!InTable(sprite->m_PartIndexes[k], m_nParts))
                return false;
    for (const CSpriteFrame* frame : m_FrameTable)
        if (!InTable(frame->m_nSprite, m_nSprites))
            return false;
    for (const CSpriteAnimDef* anim : m_AnimTable) {
        if (anim->m_nFrames == 0)
            return false;
        for (int k = 0; k < anim->m_nFrames; ++k)
            if (!InTable(anim->m_FrameIndexes[k], m_nFrames))
                return false;
    }
    return true;
}

// Leaves m_nEntry and m_bReloadPending as they are, which lets a file unloaded by a device
// destruction be found and loaded again.
void CSpriteFile::Unload()
{
    if (!m_bLoaded)
        return;
    FreeTables();
    m_TextureList.ReleaseAll();
    m_bLoaded = 0;
}

void CSpriteFile::FreeTables()
{
    if (m_TextureNames) {
        // The names are freed by count, so m_nTextures must not be reset before this loop.
        for (int i = 0; i < m_nTextures; ++i)
            delete[] m_TextureNames[i];
        delete[] m_TextureNames;
        m_TextureNames = nullptr;
    }
    DeleteAll(m_ImageTable);
    DeleteAll(m_PartTable);
    DeleteAll(m_SpriteTable);
    DeleteAll(m_FrameTable);
    DeleteAll(m_AnimTable);
    m_nTextures = 0;
    m_nImages = m_nParts = m_nSprites = m_nFrames = m_nAnims = 0;
    m_Flags = m_Mask1 = m_Mask2 = 0;
}

int CSpriteFile::OnCreateDevice(IDirect3DDevice9* device)
{
    m_pDevice = device;
    // The list must have the device before Load runs, because Add makes textures only when it
    // holds one. After a plain reset no reload is pending and the tables stay as they are.
    m_TextureList.OnCreateDevice(device);
    if (m_bReloadPending && device)
        Load(m_nEntry);
    return 0;
}

int CSpriteFile::OnLostDevice()
{
    return 0;
}

int CSpriteFile::OnDestroyDevice()
{
    m_pDevice = nullptr;
    // Must come before Unload, which clears m_bLoaded. The OR keeps a pending reload alive if
    // destruction is reported twice with no creation between.
    m_bReloadPending = m_bReloadPending || m_bLoaded;
    m_TextureList.OnDestroyDevice();
    Unload();
    return 0;
}

// This and the four getters below lend pointers into the tables; they stop being valid at the next
// Load or Unload of a loaded file.
const CSpriteImage* CSpriteFile::Image(int i) const
{
    return At(m_ImageTable, i);
}

const CSpritePart* CSpriteFile::Part(int i) const
{
    return At(m_PartTable, i);
}

const CSprite* CSpriteFile::Sprite(int i) const
{
    return At(m_SpriteTable, i);
}

const CSpriteFrame* CSpriteFile::Frame(int i) const
{
    return At(m_FrameTable, i);
}

const CSpriteAnimDef* CSpriteFile::Anim(int i) const
{
    return At(m_AnimTable, i);
}
