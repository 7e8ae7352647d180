#pragma once
// Tunes written as text, the way one would jot them down: notes "F5:1.5 E5:0.5 D5:1 C5:1 |"
// (pitch and octave, # or b, a length in beats that the next notes keep until told
// otherwise, "r" a rest, "+" between pitches sounded together, a trailing "!" louder, "?"
// softer) and chords "Fmaj7:4 Dm7:2 G7:2 |". A bar line checks that the bar is full, so a
// slip of the pen stops the tune from being made instead of shifting every later bar.
#include <string_view>
#include <vector>

namespace coral {

class SynthScore {
public:
    struct Note {
        float fBeat = 0.0F;   // start, in beats from the beginning
        float fBeats = 1.0F;  // length in beats
        std::vector<int> listPitch;  // MIDI numbers (60 = middle C)
        float fVelocity = 1.0F;
    };
    struct Chord {
        float fBeat = 0.0F;
        float fBeats = 1.0F;
        int nRoot = 0;               // pitch class, 0 = C
        std::vector<int> listTone;   // semitones above the root, the root included
    };

    // Both throw std::invalid_argument naming the token that does not read, or the bar that
    // does not add up.
    static std::vector<Note> Notes(std::string_view text, int beatsPerBar);
    static std::vector<Chord> Chords(std::string_view text, int beatsPerBar);
    static int Pitch(std::string_view name);  // "C#5" = 73, "Bb3" = 58
};

}  // namespace coral
