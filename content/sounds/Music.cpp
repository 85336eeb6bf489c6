// The two pieces of music: the menu's "Dusk over the moor" (D minor, 72 beats a minute, slow
// flute over a pad and a harp) and the level's "Lantern path" (A minor, 84 beats a minute, a
// lute tune over a harp ostinato and a soft frame-drum pulse).
//
// Each piece is exactly a whole number of beats long, and a beat a whole number of samples, so
// the loop lands on the bar line; every note rings over the end into the beginning.

#include <stdexcept>
#include <string>
#include <string_view>

#include "content/sounds/Instruments.h"
#include "content/sounds/Sounds.h"

namespace content::sounds {

namespace {

struct Note
{
    double beat;   // onset, in beats from the start of the piece
    double beats;  // written length
    int midi;
};

// MIDI number of a note name such as "A4", "Bb3", "F#5".
int ParsePitch(std::string_view name)
{
    static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G')
        throw std::invalid_argument("bad note name: " + std::string(name));
    int semitone = kSemitone[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#')
        ++semitone, ++i;
    else if (name[i] == 'b')
        --semitone, ++i;
    const int octave = std::stoi(std::string(name.substr(i)));
    return 12 * (octave + 1) + semitone;
}

// A line of music written as "NOTE:BEATS" tokens, "r:BEATS" for a rest, played from `start`.
std::vector<Note> ParseLine(std::string_view text, double start)
{
    std::vector<Note> notes;
    double beat = start;
    size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '|'))
            ++pos;
        if (pos >= text.size())
            break;
        size_t end = text.find_first_of(" |", pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view token = text.substr(pos, end - pos);
        const size_t colon = token.find(':');
        if (colon == std::string_view::npos)
            throw std::invalid_argument("bad token: " + std::string(token));
        const double beats = std::stod(std::string(token.substr(colon + 1)));
        if (token.substr(0, colon) != "r")
            notes.push_back({beat, beats, ParsePitch(token.substr(0, colon))});
        beat += beats;
        pos = end;
    }
    return notes;
}

// A chord held for `beats`: root and quality.
struct Chord
{
    const char* root;  // e.g. "D3"
    bool minor;
    double beats;
};

// The piece being rendered: its clock and the stereo bus.
class Piece
{
public:
    Piece(int samplesPerBeat, int beats) : m_spb(samplesPerBeat), m_mix(static_cast<size_t>(samplesPerBeat) * beats) {}

    // The file starts a moment before the first downbeat, so the loop's seam falls among
    // ringing notes rather than on an attack.
    static constexpr size_t kLead = 2048;
    size_t At(double beat) const { return static_cast<size_t>(std::llround(beat * m_spb)) + kLead; }
    double Seconds(double beats) const { return beats * m_spb / kRate; }
    void Add(const Track& track, double beat, double gain, double pan)
    {
        m_mix.AddMono(track, At(beat), gain, pan, true);
    }
    Stereo& Mix() { return m_mix; }

private:
    int m_spb;
    Stereo m_mix;
};

std::vector<int> ChordTones(const Chord& chord)
{
    const int root = ParsePitch(chord.root);
    return {root, root + (chord.minor ? 3 : 4), root + 7};
}

uint64_t Seed(int voice, double beat)
{
    return static_cast<uint64_t>(voice) * 1000003ull + static_cast<uint64_t>(std::llround(beat * 96.0));
}

// Pad chords (two slightly different pads, one each side), and the bass on the roots.
void AddHarmony(Piece& piece, const std::vector<Chord>& chords, double padGain, double cutoff, double bassGain,
                double bassEvery)
{
    double beat = 0.0;
    for (const Chord& chord : chords) {
        const std::vector<int> tones = ChordTones(chord);
        // The pad sits between the bass and the tune: low roots are voiced an octave up.
        const int lift = tones[0] < ParsePitch("C3") ? 12 : 0;
        std::vector<double> hz;
        for (int t : tones)
            hz.push_back(NoteHz(t + lift));
        hz.push_back(NoteHz(tones[0] + lift + 12));
        const double seconds = piece.Seconds(chord.beats);
        piece.Add(Pad(hz, seconds, cutoff, Seed(1, beat)), beat, padGain, -0.45);
        piece.Add(Pad(hz, seconds, cutoff * 0.9, Seed(2, beat)), beat, padGain, 0.45);
        for (double b = 0.0; b < chord.beats; b += bassEvery) {
            const int pitch = (bassEvery < chord.beats && static_cast<int>(b / bassEvery) % 2 == 1) ? tones[2] - 12
                                                                                                    : tones[0] - 12;
            piece.Add(Bass(NoteHz(pitch), piece.Seconds(bassEvery * 0.9)), beat + b, bassGain, 0.0);
        }
        beat += chord.beats;
    }
}

// Harp broken chords: `pattern` indexes root, third, fifth and their octaves (0 1 2 = the
// chord, 3 4 5 an octave up, 6 two octaves up), one step every `step` beats.
void AddArpeggio(Piece& piece, const std::vector<Chord>& chords, const std::vector<int>& pattern, double step,
                 double from, double to, double gain, double pan, double brightness)
{
    double beat = 0.0;
    for (const Chord& chord : chords) {
        const std::vector<int> tones = ChordTones(chord);
        int i = 0;
        for (double b = 0.0; b < chord.beats - 1e-9; b += step, ++i) {
            const double at = beat + b;
            if (at < from || at >= to)
                continue;
            const int index = pattern[static_cast<size_t>(i) % pattern.size()];
            const int pitch = tones[index % 3] + 12 * (index / 3) + 12;
            // Accents on the beat, a little softer between.
            const double accent = std::fmod(b, 1.0) < 1e-9 ? 1.0 : 0.75;
            piece.Add(PluckString(NoteHz(pitch), piece.Seconds(step * 1.8), brightness, Seed(3, at)), at, gain * accent,
                      pan);
        }
        beat += chord.beats;
    }
}

enum class Voice
{
    Flute,
    Lute,
    Harp,
    Bell
};

void AddMelody(Piece& piece, const std::vector<Note>& notes, Voice voice, double gain, double pan, int transpose = 0)
{
    for (const Note& note : notes) {
        const double hz = NoteHz(note.midi + transpose);
        const double seconds = piece.Seconds(note.beats);
        Track track;
        switch (voice) {
        case Voice::Flute:
            track = Flute(hz, seconds * 0.95, Seed(4, note.beat));
            break;
        case Voice::Lute:
            track = PluckString(hz, seconds * 0.9, 0.7, Seed(5, note.beat));
            break;
        case Voice::Harp:
            track = PluckString(hz, seconds * 1.5, 0.45, Seed(6, note.beat));
            break;
        case Voice::Bell:
            track = ChimeBell(hz, 0.5, 0.5);
            break;
        }
        piece.Add(track, note.beat, gain, pan);
    }
}

}  // namespace

Stereo MenuMusic()
{
    // 72 beats a minute: 36750 samples a beat; 24 bars of 4 = 96 beats = 80 s.
    constexpr int kSpb = kRate * 60 / 72;
    constexpr int kBeats = 96;
    Piece piece(kSpb, kBeats);

    const std::vector<Chord> chords = {
        {"D3", true, 8}, {"Bb2", false, 8}, {"F3", false, 8},  {"C3", false, 8},  // A
        {"G2", true, 8}, {"D3", true, 8},   {"Bb2", false, 8}, {"C3", false, 8},  // B
        {"D3", true, 8}, {"Bb2", false, 8}, {"F3", false, 8},  {"C3", false, 8},  // C
    };
    AddHarmony(piece, chords, 0.55, 1000.0, 0.32, 4.0);

    // The harp: slow in the first section, flowing after.
    AddArpeggio(piece, chords, {0, 2, 3, 4}, 1.0, 0.0, 32.0, 0.16, 0.35, 0.35);
    AddArpeggio(piece, chords, {0, 2, 3, 4, 5, 4, 3, 2}, 0.5, 32.0, 96.0, 0.13, 0.35, 0.4);

    const char* sectionA = "r:2 A4:1 D5:1 | E5:1.5 F5:0.5 E5:1 D5:1 | F5:2 D5:1 Bb4:1 | C5:3 r:1 | "
                           "A4:1 C5:1 F5:1.5 G5:0.5 | A5:2 G5:1 F5:1 | E5:1.5 D5:0.5 C5:1 E5:1 | D5:4";
    const char* sectionB = "r:1 D5:1 G5:1.5 A5:0.5 | Bb5:2 A5:1 G5:1 | F5:1.5 E5:0.5 D5:1 F5:1 | A5:3 r:1 | "
                           "Bb5:1 A5:1 G5:1 F5:1 | G5:1.5 F5:0.5 D5:2 | E5:1 F5:1 G5:1 E5:1 | C5:4";
    const char* sectionC = "D5:3 A4:1 | F5:2 E5:2 | D5:2 C5:1 Bb4:1 | D5:4 | "
                           "C5:1 F5:1 A5:2 | G5:1.5 F5:0.5 E5:2 | D5:1 E5:1 C5:2 | D5:4";
    AddMelody(piece, ParseLine(sectionA, 0.0), Voice::Flute, 0.30, -0.15);
    AddMelody(piece, ParseLine(sectionB, 32.0), Voice::Flute, 0.30, -0.15);
    const auto lineC = ParseLine(sectionC, 64.0);
    AddMelody(piece, lineC, Voice::Harp, 0.34, -0.1);
    AddMelody(piece, lineC, Voice::Bell, 0.07, 0.2, 12);

    // A heartbeat under it: a soft low drum on each bar's first beat.
    for (int bar = 0; bar < kBeats / 4; ++bar)
        piece.Add(Drum(55.0, 0.22, Seed(7, bar)), bar * 4.0, 0.22, 0.0);

    AddRoom(piece.Mix(), {0.84, 0.45, 0.38, 1.0}, true);
    NormalisePeak(piece.Mix(), 0.6);
    return piece.Mix();
}

Stereo LevelMusic()
{
    // 84 beats a minute: 31500 samples a beat; 24 bars = 96 beats, about 68.6 s.
    constexpr int kSpb = kRate * 60 / 84;
    constexpr int kBeats = 96;
    Piece piece(kSpb, kBeats);

    const std::vector<Chord> chords = {
        {"A2", true, 8},  {"F2", false, 8}, {"C3", false, 8}, {"G2", false, 8},  // A
        {"A2", true, 8},  {"F2", false, 8}, {"G2", false, 8}, {"E2", true, 8},   // B
        {"F2", false, 8}, {"G2", false, 8}, {"A2", true, 8},  {"A2", true, 8},   // C
    };
    AddHarmony(piece, chords, 0.42, 850.0, 0.36, 2.0);
    AddArpeggio(piece, chords, {0, 2, 3, 2, 4, 2, 3, 2}, 0.5, 0.0, 96.0, 0.12, 0.4, 0.45);

    const char* sectionA = "E5:1 A5:1 G5:0.5 E5:0.5 D5:1 | E5:2 C5:1 D5:1 | C5:1 A4:1 C5:1 F5:1 | E5:1.5 D5:0.5 C5:2 | "
                           "E5:1 G5:1 C6:1.5 B5:0.5 | G5:2 E5:1 G5:1 | D5:1 B4:1 D5:1 G5:1 | F5:1 E5:1 D5:2";
    const char* sectionB = "A5:2 C6:1 B5:1 | A5:1.5 G5:0.5 E5:2 | F5:1 A5:1 G5:1 F5:1 | E5:3 r:1 | "
                           "D5:1 G5:1 B5:1.5 A5:0.5 | G5:1 F5:1 D5:2 | E5:1.5 G5:0.5 B4:2 | E5:4";
    const char* sectionC = "r:1 C5:1 F5:1 A5:1 | G5:1 F5:1 E5:1 D5:1 | B4:1 D5:1 G5:2 | F5:1 E5:1 D5:2 | "
                           "C5:1 E5:1 A5:2 | G5:1 E5:1 D5:1 C5:1 | B4:2 C5:1 B4:1 | A4:4";
    const auto lineA = ParseLine(sectionA, 0.0), lineC = ParseLine(sectionC, 64.0);
    AddMelody(piece, lineA, Voice::Lute, 0.36, -0.2);
    AddMelody(piece, lineA, Voice::Bell, 0.05, 0.35, 12);
    AddMelody(piece, ParseLine(sectionB, 32.0), Voice::Flute, 0.27, -0.15);
    AddMelody(piece, lineC, Voice::Flute, 0.22, -0.15);
    AddMelody(piece, lineC, Voice::Lute, 0.24, 0.15, -12);

    // The pulse: frame drum on one and three, a lighter touch before the bar line, and a
    // quiet shaker on the off-beats.
    for (int bar = 0; bar < kBeats / 4; ++bar) {
        const double b = bar * 4.0;
        piece.Add(Drum(62.0, 0.18, Seed(8, b)), b, 0.26, 0.0);
        piece.Add(Drum(62.0, 0.14, Seed(9, b)), b + 2.0, 0.18, 0.0);
        piece.Add(Drum(90.0, 0.08, Seed(10, b)), b + 3.5, 0.08, 0.1);
        for (int k = 0; k < 4; ++k)
            piece.Add(Shaker(0.09, Seed(11, b + k)), b + k + 0.5, 0.05, 0.3);
    }
    // Bell glints over the last section.
    for (int bar = 16; bar < kBeats / 4; bar += 2) {
        const double b = bar * 4.0;
        piece.Add(ChimeBell(NoteHz(ParsePitch("E6")), 0.6, 0.4), b + 1.5, 0.05, 0.5);
    }

    AddRoom(piece.Mix(), {0.8, 0.5, 0.3, 1.0}, true);
    NormalisePeak(piece.Mix(), 0.6);
    return piece.Mix();
}

}  // namespace content::sounds
