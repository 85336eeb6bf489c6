// Fuzz target: PNG bytes through the decoder and the in-memory texture loader, as they come and
// then with every chunk's checksum made right. Nearly every mutation breaks a checksum, which
// the decoder refuses at once; the corrected copy lets the mutations reach what lies past it.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include <zlib.h>

#include "FuzzTarget.h"

namespace {

uint32_t Big32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
           p[3];
}

// Rewrites the checksum of every whole chunk after the signature; true when one changed.
bool MendChecksums(std::vector<uint8_t>& png)
{
    bool changed = false;
    size_t at = 8;
    while (at + 12 <= png.size()) {
        const uint32_t length = Big32(&png[at]);
        if (length > png.size() - at - 12)
            break;
        uint8_t* crc = &png[at + 8 + length];
        const uint32_t right = static_cast<uint32_t>(crc32(0, &png[at + 4], length + 4));
        if (Big32(crc) != right) {
            const uint8_t bytes[4] = {static_cast<uint8_t>(right >> 24), static_cast<uint8_t>(right >> 16),
                                      static_cast<uint8_t>(right >> 8), static_cast<uint8_t>(right)};
            std::memcpy(crc, bytes, 4);
            changed = true;
        }
        at += 12 + length;
    }
    return changed;
}

void Decode(const uint8_t* data, size_t size)
{
    plat::image::Picture picture;
    if (plat::image::DecodePng(data, size, picture))
        fuzz::CheckPicture(picture);
    fuzz::LoadTexture(data, size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Decode(data, size);
    std::vector<uint8_t> mended(data, data + size);
    if (MendChecksums(mended))
        Decode(mended.data(), mended.size());
    return 0;
}
