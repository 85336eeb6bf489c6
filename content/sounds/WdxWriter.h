#pragma once
// Writes a ".wdx" resource pack as the game's pack reader takes it:
//
//   uint8 version (1), uint32 entry count N,
//   N records {uint8 name length L, L narrow characters, uint32 entry size},
//   the bytes of entry 0, entry 1, ... with nothing between them.
//
// All numbers little-endian. The game finds entries by number or by a stored name that is a
// prefix of the name searched, so every name must be non-empty and no name may begin another.

#include <cstdint>
#include <string>
#include <vector>

namespace content::wdx {

using Bytes = std::vector<uint8_t>;

struct Entry
{
    std::string name;
    Bytes data;
};

// The whole pack. Throws std::invalid_argument for an empty, overlong or clashing name.
Bytes WritePack(const std::vector<Entry>& entries);

// Writes bytes to a file, creating its folder; throws std::runtime_error when that fails.
void WriteFile(const std::string& path, const Bytes& bytes);

}  // namespace content::wdx
