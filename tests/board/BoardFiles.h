#pragma once
// Files that a level reads, made by the test: a puzzle pack under a program folder of its own,
// and a string table whose texts the board can rewrite and the test can read back.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "BoardLayout.h"
#include "TestSupport.h"
#include "graphics/StringTable.h"
#include "shell/Folders.h"

namespace board_test {

inline void PutU16(std::string& bytes, unsigned value)
{
    bytes += char(value & 0xFF);
    bytes += char((value >> 8) & 0xFF);
}

inline void PutU32(std::string& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes += char((value >> (8 * i)) & 0xFF);
}

// A puzzle layout from a picture (bottom rows, as Build reads it): two unused bytes, then a byte
// per cell from the top row: kind + 1, 0x40 locked, 0x80 for the cells listed as collectible.
inline std::string LayoutBytes(const Picture& picture, const std::vector<std::pair<int, int>>& collectible = {})
{
    std::string cells(14 * 12, '\0');
    const int top = 14 - (int)picture.size();
    for (size_t i = 0; i < picture.size(); ++i)
        for (int c = 0; c < 12 && c < (int)picture[i].size(); ++c) {
            int kind = 0, locked = 0;
            if (ParseCell(picture[i][c], kind, locked))
                cells[(size_t)((top + (int)i) * 12 + c)] = char((kind + 1) | (locked ? 0x40 : 0));
        }
    for (auto [col, row] : collectible)
        cells[(size_t)(row * 12 + col)] = char(cells[(size_t)(row * 12 + col)] | 0x80);
    return std::string("\x00\x00", 2) + cells;
}

// A ".wdx" pack: version 1, the entry count, a record per entry (a short name and the size),
// then the entries' bytes.
inline std::string PackBytes(const std::vector<std::string>& entries)
{
    std::string bytes(1, '\x01');
    PutU32(bytes, (uint32_t)entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string name = "p" + std::to_string(i);
        bytes += char(name.size());
        bytes += name;
        PutU32(bytes, (uint32_t)entries[i].size());
    }
    for (const std::string& entry : entries)
        bytes += entry;
    return bytes;
}

// "Resources/puzzle.wdx" under a fresh program folder, for as long as the object lives.
class PuzzlePack
{
public:
    explicit PuzzlePack(const std::vector<std::string>& layouts)
    {
        std::filesystem::create_directories(m_Dir.Path() / "Resources");
        testing_support::WriteFileBytes(m_Dir.File("Resources/puzzle.wdx"), PackBytes(layouts));
        swprintf(g_szProgramFolder, MAX_PATH, L"%ls/", m_Dir.Path().wstring().c_str());
    }
    ~PuzzlePack() { g_szProgramFolder[0] = 0; }

private:
    testing_support::TempDir m_Dir;
};

// A table of every string id the game draws, each empty, standing as g_pStringTable while the
// object lives.
class ScratchStrings
{
public:
    ScratchStrings()
    {
        std::string bytes;
        const std::u16string alphabet = u"0123456789/+ !";
        PutU16(bytes, (unsigned)alphabet.size() + 1);
        for (char16_t c : alphabet)
            PutU16(bytes, c);
        PutU16(bytes, 0);
        PutU16(bytes, STRING_ID_LAST + 1);
        for (int id = 0; id <= STRING_ID_LAST; ++id)
            PutU16(bytes, 0);
        EXPECT_TRUE(m_Table.Load(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()));
        g_pStringTable = &m_Table;
    }
    ~ScratchStrings() { g_pStringTable = nullptr; }

    std::wstring Text(int id) const { return m_Table.GetText(id); }

private:
    CStringTable m_Table;
};

}  // namespace board_test
