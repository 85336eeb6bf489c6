/*
 * Compresses interleaved float samples into a complete Ogg Vorbis stream in memory. Chunks of
 * samples enter the analysis state, which yields blocks; blocks become packets, packets gather in
 * the Ogg stream, and finished pages are appended to the output. The header packets must go in
 * before any audio, and a write of zero frames at the end releases the last blocks.
 */
#include "content/sounds/OggEncoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <stdexcept>

#include "content/sounds/Synth.h"

namespace content::sounds {

namespace {

void AppendPage(std::vector<uint8_t>& out, const ogg_page& page)
{
    // The page points into memory owned by the Ogg stream, so its bytes are copied before the next
    // call on that stream.
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<uint8_t> EncodeOggVorbis(const std::vector<float>& samples, int channels, float quality, int serial)
{
    // The channel test comes first, so the remainder never divides by zero; 5 samples in 2
    // channels leave 1 over and are refused.
    if (channels < 1 || channels > 2 || samples.empty() || samples.size() % channels != 0)
        throw std::invalid_argument("a sound needs 1 or 2 channels and whole frames");

    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, kRate, quality) != 0) {
        vorbis_info_clear(&info);
        throw std::runtime_error("the Vorbis encoder refused its settings");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "Quillmoor content builder");

    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);

    std::vector<uint8_t> out;
    ogg_page page;
    {
        ogg_packet header, headerComment, headerCode;
        vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
        ogg_stream_packetin(&stream, &header);
        ogg_stream_packetin(&stream, &headerComment);
        ogg_stream_packetin(&stream, &headerCode);
        // The headers end on a page of their own, as decoders expect.
        while (ogg_stream_flush(&stream, &page))
            AppendPage(out, page);
    }

    // Run after each write, which may complete no block or several. Packets come from the bitrate
    // manager, so the analysis call is given none to fill.
    auto drain = [&] {
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page))
                    AppendPage(out, page);
            }
        }
    };

    const size_t frames = samples.size() / channels;
    constexpr size_t kChunk = 4096;
    for (size_t done = 0; done < frames;) {
        const size_t n = std::min(kChunk, frames - done);
        // The library takes one array per channel, so frames are split up here; 10000 frames go in
        // as 4096, 4096 and 1808.
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
        for (size_t i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c)
                buffer[c][i] = samples[(done + i) * channels + c];
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));
        done += n;
        drain();
    }
    // End of stream: the last page's granule position trims the final block to the exact length.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page))
        AppendPage(out, page);

    // Torn down in reverse order of setup, because the block refers to the dsp state and that to
    // the info.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

}  // namespace content::sounds
