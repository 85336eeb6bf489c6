#include "content/sounds/Sounds.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace content::sounds {

namespace {

struct Level
{
    const char* name;
    double peak;  // the peak each sound is levelled to (full scale = 1)
};

// Levels by id. The effects sit around the music's loudness: the light touches (clicks, blips)
// well below it, the big moments (bomb, lightning) above it, nothing near full scale.
constexpr Level kLevels[kSoundCount] = {
    {"combo clear", 0.55},   {"fanfare", 0.6},
    {"click", 0.35},         {"new row", 0.5},
    {"bomb", 0.65},          {"menu music", 0.6},
    {"lightning", 0.75},     {"lock break", 0.5},
    {"collected", 0.5},      {"level music", 0.6},
    {"message", 0.45},       {"big clear", 0.65},
    {"clear", 0.5},          {"settle", 0.4},
    {"clock warning", 0.45}, {"power charged", 0.5},
    {"hint", 0.45},          {"miss", 0.45},
    {"combo end", 0.45},     {"map ambience", 0.3},
    {"owl", 0.15},           {"row bonus count", 0.35},
    {"time up", 0.55},       {"firework", 0.6},
    {"recolour", 0.5},
};

// Cuts the effect's silent end and fades its last few milliseconds, so it always ends on zero.
void Finish(Track& track)
{
    size_t end = track.size();
    while (end > 0 && std::fabs(track[end - 1]) < 2e-4f)
        --end;
    end = std::min(track.size(), end + Frames(0.01));
    track.resize(std::max<size_t>(end, Frames(0.02)));
    const size_t fade = Frames(0.01);
    for (size_t i = 0; i < fade && i < track.size(); ++i)
        track[track.size() - 1 - i] *= static_cast<float>(Fade(static_cast<double>(i) / kRate, 0.01));
}

}  // namespace

bool IsLoopingSound(int id)
{
    return id == 5 || id == 9 || id == 14 || id == 19;
}

bool IsMusic(int id)
{
    return id == 5 || id == 9;
}

std::vector<float> Interleave(const Stereo& stereo)
{
    std::vector<float> out(stereo.Frames() * 2);
    for (size_t i = 0; i < stereo.Frames(); ++i) {
        out[2 * i] = stereo.left[i];
        out[2 * i + 1] = stereo.right[i];
    }
    return out;
}

Sound MakeSound(int id)
{
    if (id < 0 || id >= kSoundCount)
        throw std::invalid_argument("no sound " + std::to_string(id));
    Sound sound;
    sound.id = id;
    sound.name = kLevels[id].name;
    sound.loops = IsLoopingSound(id);
    const double peak = kLevels[id].peak;
    switch (id) {
    case 5:
    case 9:
    case 19: {
        Stereo stereo = id == 5 ? MenuMusic() : (id == 9 ? LevelMusic() : MapAmbience());
        NormalisePeak(stereo, peak);
        sound.channels = 2;
        sound.samples = Interleave(stereo);
        break;
    }
    case 14: {
        Track track = ClockWarning();
        NormalisePeak(track, peak);
        sound.samples = std::move(track);
        break;
    }
    default: {
        Track track = Effect(id);
        Finish(track);
        NormalisePeak(track, peak);
        sound.samples = std::move(track);
        break;
    }
    }
    return sound;
}

}  // namespace content::sounds
