#pragma once
// The voices the music and the effects are played on. Each renders one note into a fresh
// track that starts at the note's onset and ends when the note has died away (its length is
// the note's sounding time plus its ring), so a sequencer only adds tracks at onsets.

#include <functional>
#include <vector>

#include "content/sounds/Synth.h"

namespace content::sounds {

enum class Wave
{
    Sine,
    Triangle,
    Saw
};

// A tone whose pitch and level follow functions of time (seconds from the onset).
Track Tone(double seconds, const std::function<double(double)>& hz, const std::function<double(double)>& level,
           Wave wave = Wave::Sine);

// Plucked string (Karplus-Strong): harp and lute notes. brightness 0..1 shapes the pluck.
Track PluckString(double hz, double seconds, double brightness, uint64_t seed);

// Soft wooden flute: the melody voice. Held for `seconds`, then a short release.
Track Flute(double hz, double seconds, uint64_t seed);

// Warm pad of detuned saws through a low pass that opens as the chord swells and closes as it
// fades; every frequency of the chord at once.
Track Pad(const std::vector<double>& hz, double seconds, double cutoff, uint64_t seed);

// Round bass: sine with a little second harmonic.
Track Bass(double hz, double seconds);

// Two-operator FM bell; ring is its decay time constant in seconds.
Track Bell(double hz, double ring, double brightness, double ratio = 3.5);

// The music's bell: the FM bell with an inharmonic shimmer partial that dies first and a
// slightly detuned twin beating slowly against it.
Track ChimeBell(double hz, double ring, double brightness);

// Soft brass: saw through a low pass that opens with the note.
Track Brass(double hz, double seconds);

// Frame drum: a pitch-dropping sine with a touch of skin noise.
Track Drum(double hz, double ring, uint64_t seed);

// Shaker: a short burst of high noise.
Track Shaker(double seconds, uint64_t seed);

// Woodblock knock: a damped resonance excited by a click.
Track Knock(double hz, double ring, uint64_t seed);

// Noise burst with its own envelope function, filtered by a band pass that may sweep.
Track NoiseBurst(double seconds, const std::function<double(double)>& level,
                 const std::function<double(double)>& centreHz, double q, uint64_t seed);

}  // namespace content::sounds
