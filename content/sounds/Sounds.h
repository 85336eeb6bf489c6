#pragma once
// The game's 25 sounds, by sound id (which is also the entry number in "sounds.wdx").

#include <cstddef>
#include <cstdint>
#include <vector>

#include "content/sounds/Synth.h"

namespace content::sounds {

constexpr int kSoundCount = 25;

struct Sound
{
    int id = 0;
    const char* name = "";       // what it is, for the builder's report
    int channels = 1;            // 1 or 2
    std::vector<float> samples;  // interleaved frames, 44.1 kHz
    bool loops = false;          // played looped by the game: the end must run into the start

    size_t FrameCount() const { return samples.size() / static_cast<size_t>(channels); }
};

// The sounds the game plays looped: the two pieces of music, the clock's warning and the map's
// ambience.
bool IsLoopingSound(int id);
// The pieces of music (played at the music volume).
bool IsMusic(int id);

// One sound, rendered and levelled, ready to encode.
Sound MakeSound(int id);

// Left and right samples of a stereo pair, interleaved frame by frame.
std::vector<float> Interleave(const Stereo& stereo);

// ---- the pieces, in Music.cpp and Effects.cpp -------------------------------------------------

Stereo MenuMusic();
Stereo LevelMusic();
Stereo MapAmbience();
Track ClockWarning();
// A short effect by id (every id that is not music, ambience or the clock).
Track Effect(int id);

}  // namespace content::sounds
