#pragma once
// Ogg Vorbis encoding of a finished sound: one logical stream, granule positions exact to the
// sample, so a decoder gives back exactly the frames put in (the loops depend on that).

#include <cstdint>
#include <vector>

namespace content::sounds {

// samples: interleaved, `channels` (1 or 2) per frame, at 44.1 kHz, nominally -1 .. 1.
// quality: the encoder's VBR quality, -0.1 .. 1. serial: the stream's serial number (fixed,
// so the same sound always gives the same bytes).
std::vector<uint8_t> EncodeOggVorbis(const std::vector<float>& samples, int channels, float quality, int serial);

}  // namespace content::sounds
