/*
 * Builds a pack image in memory from named byte blobs, and puts byte buffers on disk. WritePack
 * checks the entries before it emits a byte, then writes the directory and the data in the order
 * given; the directory holds sizes and no offsets, so a reader reaches entry 2 by skipping the
 * sizes of entries 0 and 1. WriteFile knows nothing of the format.
 */
#include "content/sounds/WdxWriter.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace content::wdx {

namespace {

// Shifting gives the same bytes on any host: 0x0102 is stored as 02 01 00 00.
void PutU32(Bytes& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

Bytes WritePack(const std::vector<Entry>& entries)
{
    for (const Entry& entry : entries) {
        if (entry.name.empty() || entry.name.size() > 255)
            throw std::invalid_argument("pack entry name must be 1 to 255 characters: '" + entry.name + "'");
        // An equal name counts as a beginning too, so duplicates are refused; only the entry
        // itself, told by its address, is skipped.
        for (const Entry& other : entries)
            if (&other != &entry && other.name.starts_with(entry.name))
                throw std::invalid_argument("pack entry name '" + entry.name + "' begins '" + other.name + "'");
        if (entry.data.size() > 0x7FFFFFFF)
            throw std::invalid_argument("pack entry '" + entry.name + "' is too large");
    }

    Bytes out;
    out.push_back(1);
    PutU32(out, static_cast<uint32_t>(entries.size()));
    for (const Entry& entry : entries) {
        out.push_back(static_cast<uint8_t>(entry.name.size()));
        out.insert(out.end(), entry.name.begin(), entry.name.end());
        PutU32(out, static_cast<uint32_t>(entry.data.size()));
    }
    for (const Entry& entry : entries)
        out.insert(out.end(), entry.data.begin(), entry.data.end());
    return out;
}

void WriteFile(const std::string& path, const Bytes& bytes)
{
    const std::filesystem::path target(path);
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path());
    // Written beside the target and renamed over it, so a failed run never leaves half a file.
    const std::filesystem::path temporary = target.string() + ".part";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!file)
            throw std::runtime_error("cannot write " + temporary.string());
    }
    // The block has closed the stream by now; Windows would not rename a file still open this way.
    std::filesystem::rename(temporary, target);
}

}  // namespace content::wdx
