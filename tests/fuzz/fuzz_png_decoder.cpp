// Fuzz target: PNG bytes through the decoder and the in-memory texture loader.

#include <cstddef>
#include <cstdint>

#include "FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    plat::image::Picture picture;
    if (plat::image::DecodePng(data, size, picture))
        fuzz::CheckPicture(picture);
    fuzz::LoadTexture(data, size);
    return 0;
}
