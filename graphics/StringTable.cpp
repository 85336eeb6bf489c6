/*
 * Turns the packed string file into two parallel forms for each id, glyph indexes for drawing and
 * characters for reading, and lets texts be rewritten at run time. Both loads end in the
 * byte-buffer parser, which fills local vectors and moves them into the members only once the
 * whole input has passed. SetString goes through Encode and GlyphIndex, so it needs the alphabet
 * of an earlier load. The getters hand out pointers into the table's own storage, which a later
 * load, or a SetString of the same id, can invalidate.
 */
#include "graphics/StringTable.h"

#include "shell/Folders.h"
#include "shell/Log.h"

CStringTable* g_pStringTable = nullptr;

namespace {

// Little-endian 16-bit values from a buffer that knows its end.
class CWordReader
{
public:
    CWordReader(const BYTE* data, size_t size) : m_pData(data), m_Size(size) {}

    // Halving the bytes left, instead of doubling words, cannot overflow. With 5 bytes left it
    // allows 2 words, and the odd byte is never read.
    bool Has(size_t words) const { return words <= (m_Size - m_Pos) / 2; }
    // Only after Has said the word is there.
    WORD Next()
    {
        WORD value = static_cast<WORD>(m_pData[m_Pos] | (m_pData[m_Pos + 1] << 8));
        m_Pos += 2;
        return value;
    }

private:
    const BYTE* m_pData;
    size_t m_Size;
    size_t m_Pos = 0;
};

// The alphabet is indexed unchecked, so Load tests each glyph before it calls this.
WCHAR CharacterOf(WORD glyph, const std::vector<WORD>& alphabet)
{
    if (glyph == GLYPH_SPACE)
        return L' ';
    if (glyph == GLYPH_NEWLINE)
        return L'\n';
    return static_cast<WCHAR>(alphabet[glyph]);
}

}  // namespace

bool CStringTable::Load(FILE* file)
{
    // A null file leaves the buffer empty, and the parser then refuses it at its first word.
    std::vector<BYTE> bytes;
    if (file) {
        BYTE chunk[4096];
        size_t got;
        while ((got = fread(chunk, 1, sizeof chunk, file)) > 0)
            bytes.insert(bytes.end(), chunk, chunk + got);
    }
    return Load(bytes.data(), bytes.size());
}

bool CStringTable::Load(const BYTE* data, size_t size)
{
    // Emptied first, so that a refusal further down leaves an empty table and not the previous
    // texts.
    m_Alphabet.clear();
    m_Glyphs.clear();
    m_Texts.clear();
    m_nStrings = 0;

    CWordReader in(data, size);
    if (!in.Has(1))
        return false;
    std::vector<WORD> alphabet(in.Next());
    // The extra word is the string count behind the alphabet.
    if (!in.Has(alphabet.size() + 1))
        return false;
    for (WORD& character : alphabet)
        character = in.Next();

    const int count = in.Next();
    std::vector<std::vector<WORD>> glyphs(count);
    std::vector<std::wstring> texts(count);
    for (int id = 0; id < count; ++id) {
        if (!in.Has(1))
            return false;
        const WORD length = in.Next();
        if (!in.Has(length))
            return false;
        glyphs[id].resize(length);
        texts[id].resize(length);
        for (WORD i = 0; i < length; ++i) {
            const WORD glyph = in.Next();
            if (glyph != GLYPH_SPACE && glyph != GLYPH_NEWLINE && glyph >= alphabet.size())
                return false;
            glyphs[id][i] = glyph;
            texts[id][i] = CharacterOf(glyph, alphabet);
        }
    }

    m_Alphabet = std::move(alphabet);
    m_Glyphs = std::move(glyphs);
    m_Texts = std::move(texts);
    m_nStrings = count;
    return true;
}

WORD CStringTable::GlyphIndex(WCHAR character) const
{
    if (character == L'\n')
        return GLYPH_NEWLINE;
    if (character == L' ')
        return GLYPH_SPACE;
    // Compared whole: a character beyond 16 bits matches no alphabet entry.
    for (size_t i = 0; i < m_Alphabet.size() && m_Alphabet[i] != 0; ++i) {
        if (static_cast<WCHAR>(m_Alphabet[i]) == character)
            return static_cast<WORD>(i);
    }
    return GLYPH_SPACE;
}

std::vector<WORD> CStringTable::Encode(const WCHAR* text) const
{
    std::vector<WORD> glyphs;
    if (!text)
        return glyphs;
    for (const WCHAR* c = text; *c; ++c)
        glyphs.push_back(GlyphIndex(*c));
    return glyphs;
}

bool CStringTable::SetString(int id, const WCHAR* text)
{
    if (id > STRING_ID_LAST || !HasId(id) || !text)
        return false;
    // The text may be this table's own text form of the slot.
    std::wstring copy(text);
    // One glyph per character keeps both forms the same length: "a b" gives three glyphs, the
    // middle one GLYPH_SPACE.
    m_Glyphs[id] = Encode(copy.c_str());
    m_Texts[id] = std::move(copy);
    return true;
}

const WORD* CStringTable::GetGlyphs(int id) const
{
    // data() of an empty vector need not be null, so an empty text is turned into null here.
    return HasId(id) && !m_Glyphs[id].empty() ? m_Glyphs[id].data() : nullptr;
}

int CStringTable::GetLength(int id) const
{
    return HasId(id) ? static_cast<int>(m_Glyphs[id].size()) : 0;
}

const WCHAR* CStringTable::GetText(int id) const
{
    return HasId(id) ? m_Texts[id].c_str() : L"";
}

bool LoadStringTable()
{
    delete g_pStringTable;
    g_pStringTable = nullptr;

    WCHAR path[MAX_PATH];
    FILE* file = nullptr;
    // A path that does not fit gives a negative result; file then stays null and the load fails
    // like a missing file.
    const int written = swprintf(path, MAX_PATH, L"%lsResources\\strings.ykt", g_szProgramFolder);
    if (written >= 0)
        file = _wfopen(path, L"rb");
    if (file) {
        auto* table = new CStringTable;
        const bool loaded = table->Load(file);
        fclose(file);
        if (loaded) {
            g_pStringTable = table;
            return true;
        }
        delete table;
    }
    LogError("CRITICAL ERROR !!! Could not load strings\n");
    return false;
}
