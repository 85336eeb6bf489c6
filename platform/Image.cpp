// PNG and JPEG pictures: decoding for the texture loaders and encoding for saved frames. Both
// libraries report errors by a long jump back to the function that set it up; every object
// with a destructor lives outside the frame that the jump returns to.

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

#include "platform/internal/RasterImage.h"

namespace plat::image {

// Judges by the leading bytes alone, so a known format does not mean that the rest will decode.
// The size is checked before any byte is read; null or short data gives Unknown.
Format Sniff(const uint8_t* data, size_t size)
{
    if (data && size >= 8 && png_sig_cmp(data, 0, 8) == 0)
        return Format::Png;
    if (data && size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return Format::Jpeg;
    return Format::Unknown;
}

namespace {

// Both sides are checked as well as the area, since a picture within MAX_SIDE each way can still
// exceed MAX_PIXELS. The product is taken in 64 bits so that it cannot wrap.
bool SizeAllowed(uint64_t width, uint64_t height)
{
    return width > 0 && height > 0 && width <= MAX_SIDE && height <= MAX_SIDE &&
           width * height <= static_cast<uint64_t>(MAX_PIXELS);
}

// ---- PNG ------------------------------------------------------------------------------------

struct PngReader
{
    const uint8_t* data;
    size_t size;
    size_t pos;
    // Kept here rather than as a local of ReadPng, because a long jump out of libpng would skip
    // its destructor. DecodePng owns the reader and frees it normally.
    std::vector<png_bytep> rows;
};

// Jumps to the setjmp in ReadPng or WritePng, which then return false. libpng requires that an
// error handler never returns.
[[noreturn]] void PngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

void PngRead(png_structp png, png_bytep out, png_size_t length)
{
    auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
    // Compares with what is left instead of adding to pos, which could overflow. png_error does
    // not come back, so the copy below runs only when enough bytes remain.
    if (length > reader->size - reader->pos)
        png_error(png, "truncated");
    std::memcpy(out, reader->data + reader->pos, length);
    reader->pos += length;
}

bool ReadPng(png_structp png, png_infop info, PngReader& reader, Picture& out)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, &reader, PngRead);
    // Set before the header is read, so that libpng itself rejects oversized pictures.
    png_set_user_limits(png, MAX_SIDE, MAX_SIDE);
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    if (!SizeAllowed(width, height))
        return false;
    int colourType = png_get_color_type(png, info);
    png_set_expand(png);  // palette and low-depth grey to 8 bits, tRNS to alpha
    png_set_strip_16(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // Adds an opaque alpha only where the picture has none; alpha from the file or from tRNS is
    // kept.
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);  // B, G, R, A in memory: ARGB words on a little-endian machine
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The row pointers below allow exactly four bytes per pixel; any other row size would write
    // past the rows or leave gaps.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4)
        return false;

    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.pixels.assign(static_cast<size_t>(width) * height, 0);
    reader.rows.resize(height);
    // Rows point straight into out.pixels, so libpng decodes in place. The vector must not be
    // resized until reading ends.
    for (png_uint_32 y = 0; y < height; ++y)
        reader.rows[y] = reinterpret_cast<png_bytep>(out.pixels.data() + static_cast<size_t>(y) * width);
    png_read_image(png, reader.rows.data());
    // Reads on to the end of the file, so one cut off after its pixels still counts as a failure.
    png_read_end(png, nullptr);
    return true;
}

// ---- JPEG -----------------------------------------------------------------------------------

struct JpegError
{
    // Has to stay the first member: libjpeg passes back only a pointer to the manager, and the
    // handlers cast it to JpegError.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    bool dataMissing;
};

[[noreturn]] void JpegErrorExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

void JpegEmit(j_common_ptr info, int level)
{
    // Negative levels are libjpeg's warnings. Those other than the two below are let through, so
    // slightly damaged pictures still load.
    auto* error = reinterpret_cast<JpegError*>(info->err);
    // A file that ends early, or a scan cut short, decodes to made-up grey: refuse it.
    if (level < 0 && (error->manager.msg_code == JWRN_JPEG_EOF || error->manager.msg_code == JWRN_HIT_MARKER))
        error->dataMissing = true;
}

void JpegSilent(j_common_ptr) {}

bool ReadJpeg(jpeg_decompress_struct& jpeg, JpegError& error, const uint8_t* data, size_t size, Picture& out,
              std::vector<JSAMPROW>& rows)
{
    // Set before jpeg_create_decompress, because that call can already report an error through the
    // jump.
    if (setjmp(error.jump))
        return false;
    jpeg_create_decompress(&jpeg);
    jpeg_mem_src(&jpeg, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&jpeg, TRUE) != JPEG_HEADER_OK)
        return false;
    if (!SizeAllowed(jpeg.image_width, jpeg.image_height))
        return false;
    // A libjpeg-turbo extension that yields the same byte order as ReadPng, with alpha filled in
    // as opaque.
    jpeg.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&jpeg);
    if (jpeg.output_components != 4)
        return false;
    out.width = static_cast<int>(jpeg.output_width);
    out.height = static_cast<int>(jpeg.output_height);
    out.pixels.assign(static_cast<size_t>(out.width) * out.height, 0);
    rows.resize(static_cast<size_t>(out.height));
    for (int y = 0; y < out.height; ++y)
        rows[y] = reinterpret_cast<JSAMPROW>(out.pixels.data() + static_cast<size_t>(y) * out.width);
    // One call may return fewer rows than asked for, so reading resumes at the row after the last
    // one delivered.
    while (jpeg.output_scanline < jpeg.output_height) {
        JDIMENSION before = jpeg.output_scanline;
        jpeg_read_scanlines(&jpeg, rows.data() + before, jpeg.output_height - before);
        // No progress means no more rows will come; without this test the loop would not end.
        if (jpeg.output_scanline == before)
            return false;
    }
    jpeg_finish_decompress(&jpeg);
    // Missing data is only a warning to libjpeg, which completes the picture anyway, so the flag
    // is checked once everything has been read.
    return !error.dataMissing;
}

// ---- PNG writer -----------------------------------------------------------------------------

struct PngWriter
{
    std::vector<uint8_t>* out;
    // One converted row, held outside WritePng so that a jump out of it leaks nothing.
    std::vector<uint8_t> row;
};

void PngWrite(png_structp png, png_bytep data, png_size_t length)
{
    auto* writer = static_cast<PngWriter*>(png_get_io_ptr(png));
    writer->out->insert(writer->out->end(), data, data + length);
}

void PngFlush(png_structp) {}

bool WritePng(png_structp png, png_infop info, PngWriter& writer, const uint32_t* argb, int width, int height,
              bool withAlpha)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, &writer, PngWrite, PngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const size_t channels = withAlpha ? 4 : 3;
    writer.row.resize(static_cast<size_t>(width) * channels);
    for (int y = 0; y < height; ++y) {
        const uint32_t* src = argb + static_cast<size_t>(y) * width;
        uint8_t* dst = writer.row.data();
        // Shifts give R, G, B and then A on any byte order: 0x80FF4020 is written as FF 40 20,
        // followed by 80 when alpha is wanted.
        for (int x = 0; x < width; ++x) {
            uint32_t p = src[x];
            *dst++ = static_cast<uint8_t>(p >> 16);
            *dst++ = static_cast<uint8_t>(p >> 8);
            *dst++ = static_cast<uint8_t>(p);
            if (withAlpha)
                *dst++ = static_cast<uint8_t>(p >> 24);
        }
        png_write_row(png, writer.row.data());
    }
    png_write_end(png, info);
    return true;
}

}  // namespace

// On failure out is left empty, never half decoded. ReadPng does the work in a frame of its own so
// that reader, which has a destructor, survives a jump.
bool DecodePng(const uint8_t* data, size_t size, Picture& out)
{
    out = Picture{};
    if (Sniff(data, size) != Format::Png)
        return false;
    PngReader reader{data, size, 0, {}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    bool ok = info && ReadPng(png, info, reader, out);
    // Runs after success and failure alike, as ReadPng frees nothing itself. info may be null if
    // its creation failed.
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (!ok)
        out = Picture{};
    return ok;
}

bool DecodeJpeg(const uint8_t* data, size_t size, Picture& out)
{
    out = Picture{};
    if (Sniff(data, size) != Format::Jpeg)
        return false;
    jpeg_decompress_struct jpeg;
    // Zeroed so that jpeg_destroy_decompress finds null pointers, not garbage, if setup fails
    // early.
    std::memset(&jpeg, 0, sizeof jpeg);
    JpegError error;
    std::memset(&error, 0, sizeof error);
    jpeg.err = jpeg_std_error(&error.manager);
    // The replacements must follow jpeg_std_error, which fills in every handler. Its default
    // error_exit would end the whole program.
    error.manager.error_exit = JpegErrorExit;
    error.manager.emit_message = JpegEmit;
    error.manager.output_message = JpegSilent;
    std::vector<JSAMPROW> rows;
    bool ok = ReadJpeg(jpeg, error, data, size, out, rows);
    jpeg_destroy_decompress(&jpeg);
    if (!ok)
        out = Picture{};
    return ok;
}

// Expects width * height pixels as ARGB words, rows without padding. Earlier contents of out are
// discarded, and on failure it is empty, so a partly written file is never passed on.
bool EncodePng(const uint32_t* argb, int width, int height, bool withAlpha, std::vector<uint8_t>& out)
{
    out.clear();
    if (!argb || width <= 0 || height <= 0)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    PngWriter writer{&out, {}};
    bool ok = info && WritePng(png, info, writer, argb, width, height, withAlpha);
    png_destroy_write_struct(&png, info ? &info : nullptr);
    if (!ok)
        out.clear();
    return ok;
}

}  // namespace plat::image
