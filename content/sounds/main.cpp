// The sound builder: renders the game's 25 sounds, encodes them to Ogg Vorbis and writes
// "sounds.wdx" (entry n = sound id n).
//
//   quillmoor_sounds OUTPUT.wdx [--wav FOLDER]
//
// With --wav it also leaves each sound as a 16-bit WAV file in FOLDER, for listening.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <future>
#include <string>
#include <vector>

#include "content/sounds/OggEncoder.h"
#include "content/sounds/Sounds.h"
#include "content/Writers.h"

using namespace content;
using namespace content::sounds;

namespace {

void PutLE(Bytes& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

Bytes Wav(const Sound& sound)
{
    Bytes out;
    const uint32_t data = static_cast<uint32_t>(sound.samples.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    PutLE(out, 36 + data, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLE(out, 16, 4);
    PutLE(out, 1, 2);
    PutLE(out, sound.channels, 2);
    PutLE(out, kRate, 4);
    PutLE(out, kRate * 2 * sound.channels, 4);
    PutLE(out, 2 * sound.channels, 2);
    PutLE(out, 16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutLE(out, data, 4);
    for (float s : sound.samples)
        PutLE(out, static_cast<uint32_t>(static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f))), 2);
    return out;
}

struct Built
{
    Sound sound;
    Bytes ogg;
};

Built Build(int id)
{
    Built built{MakeSound(id), {}};
    // The music and the ambience carry the most detail; the effects are short.
    const float quality = IsLoopingSound(id) ? 0.3f : 0.4f;
    built.ogg = EncodeOggVorbis(built.sound.samples, built.sound.channels, quality, 0x51D0 + id);
    return built;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--wav")) {
        std::fprintf(stderr, "usage: %s OUTPUT.wdx [--wav FOLDER]\n", argv[0]);
        return 2;
    }
    try {
        // Each sound is rendered and encoded on its own thread; the pack keeps id order.
        std::vector<std::future<Built>> jobs;
        for (int id = 0; id < kSoundCount; ++id)
            jobs.push_back(std::async(std::launch::async, Build, id));
        std::vector<PackEntry> entries;
        for (int id = 0; id < kSoundCount; ++id) {
            Built built = jobs[id].get();
            const Sound& s = built.sound;
            std::printf("sound %2d %-16s %s %5.2f s  %7zu bytes%s\n", id, s.name, s.channels == 2 ? "stereo" : "mono  ",
                        static_cast<double>(s.FrameCount()) / kRate, built.ogg.size(), s.loops ? "  (loop)" : "");
            if (argc == 4) {
                char name[32];
                std::snprintf(name, sizeof name, "/sound%02d.wav", id);
                WriteFile(std::string(argv[3]) + name, Wav(s));
            }
            char name[16];
            std::snprintf(name, sizeof name, "sound%02d.ogg", id);
            entries.push_back({name, std::move(built.ogg)});
        }
        WriteFile(argv[1], WritePack(entries));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sound builder: %s\n", e.what());
        return 1;
    }
    return 0;
}
