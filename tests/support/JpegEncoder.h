#pragma once
// JPEG pictures made with libjpeg, for the tests and fuzz seeds of the picture loaders.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace testing_support {

// width x height samples of `components` bytes each (1 grey, 3 RGB), row by row, as a JPEG of
// the given quality, progressive or baseline.
inline std::vector<uint8_t> EncodeJpeg(const uint8_t* samples, int width, int height, int components, int quality,
                                       bool progressive = false)
{
    jpeg_compress_struct jpeg;
    jpeg_error_mgr error;
    jpeg.err = jpeg_std_error(&error);
    jpeg_create_compress(&jpeg);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&jpeg, &buffer, &size);
    jpeg.image_width = static_cast<JDIMENSION>(width);
    jpeg.image_height = static_cast<JDIMENSION>(height);
    jpeg.input_components = components;
    jpeg.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&jpeg);
    jpeg_set_quality(&jpeg, quality, TRUE);
    if (progressive)
        jpeg_simple_progression(&jpeg);
    jpeg_start_compress(&jpeg, TRUE);
    const size_t rowBytes = static_cast<size_t>(width) * components;
    while (jpeg.next_scanline < jpeg.image_height) {
        JSAMPROW p = const_cast<uint8_t*>(samples + jpeg.next_scanline * rowBytes);
        jpeg_write_scanlines(&jpeg, &p, 1);
    }
    jpeg_finish_compress(&jpeg);
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&jpeg);
    std::free(buffer);
    return out;
}

}  // namespace testing_support
