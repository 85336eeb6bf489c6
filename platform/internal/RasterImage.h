#pragma once
// Pictures in and out of the device: the PNG and JPEG decoders behind the texture loaders, and
// the PNG writer behind saving a frame.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat::image {

// Width x height ARGB8888 pixels, row by row, straight (not premultiplied) alpha.
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

// Pictures larger than this are refused, so that a damaged header cannot ask for gigabytes.
constexpr int MAX_SIDE = 8192;
constexpr int64_t MAX_PIXELS = 4096 * 4096;

// Each decodes a whole picture or fails (false, picture empty): a damaged or truncated file
// never yields a partial picture. Nothing is printed.
bool DecodePng(const uint8_t* data, size_t size, Picture& out);
bool DecodeJpeg(const uint8_t* data, size_t size, Picture& out);

enum class Format
{
    Unknown,
    Png,
    Jpeg,
};
// By the file's signature.
Format Sniff(const uint8_t* data, size_t size);

// PNG bytes of width x height ARGB pixels, with the alpha channel or as opaque RGB.
bool EncodePng(const uint32_t* argb, int width, int height, bool withAlpha, std::vector<uint8_t>& out);

}  // namespace plat::image
