/*
 * Synthesises the game's sounds from written recipes and hands them out by SFX code. Recipe picks
 * the function for a code; that function plays notes, noises and effects into a Synth and finishes
 * it at a set level. Bank wraps each recipe in a deferred shared future, so a clip is made once
 * however many callers ask. Make forces the effects at once and leaves the music and fanfares
 * waiting, while Prefetch makes those on a background thread. The two may be called in either
 * order, since both go through the same bank.
 */
#include "reward/SoundBank.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <future>
#include <string>
#include <thread>

#include "reward/SoundManage.h"
#include "reward/Synth.h"
#include "reward/SynthScore.h"

namespace coral {

namespace {

using Band = Synth::Band;
using Chord = SynthScore::Chord;
using Curve = Synth::Curve;
using SM = SoundManage;

// Indexed by SFX code: entry i names the clip that Recipe(i) makes, so the order here must follow
// the codes in SoundManage. A missing entry at the end would compile and leave an empty name.
constexpr std::array<std::string_view, SM::SFX_DEFAULT_COUNT> NAMES = {
    "sfx/bg1",     "sfx/bg2",      "sfx/bg3",     "sfx/night_thunder", "sfx/ship_bg", "sfx/bingo_line",
    "sfx/boom",    "sfx/calc",     "sfx/change_thunder", "sfx/missile", "sfx/reel_roll", "sfx/reel_stop",
    "sfx/turtle",  "sfx/jellyfish", "sfx/shark",  "sfx/whale",         "sfx/target",  "sfx/star",
    "sfx/seven",   "sfx/bar",      "sfx/joker",   "sfx/gaori"};

// Effects at 22050 Hz; deep rumbles need no more than 16000. The music stays at 22050 too:
// mallets and pads say all they have to say below 10 kHz, and it keeps the tunes small.
constexpr int FX_RATE = 22050;
// A clip can hold frequencies up to half its rate, here 8000 Hz. The recipes that use this rate
// (NightThunder, ShipHum, Boom, Whale) ask for no band above 2000 Hz.
constexpr int LOW_RATE = 16000;
constexpr int MUSIC_RATE = 22050;

// Levels in dB of the loudest 0.4 s (Synth::Loudness). The music sits well under the
// effects, the celebrations on top; the reels' loops stay under everything they accompany.
constexpr float MUSIC_LEVEL = -22.0F;
// Decibels are logarithmic: the 9.5 dB between this and MUSIC_LEVEL make a fanfare about three
// times the amplitude of the music. Recipes shift these levels by up to 1 dB to place single
// clips.
constexpr float FANFARE_LEVEL = -12.5F;
constexpr float CHIME_LEVEL = -13.5F;
constexpr float CREATURE_LEVEL = -15.5F;
constexpr float BONUS_LEVEL = -14.0F;
constexpr float LOOP_LEVEL = -20.0F;
constexpr float DISTANT_LEVEL = -24.0F;

float Hz(int midi) { return Synth::Midi(static_cast<float>(midi)); }
float Hz(std::string_view name) { return Hz(SynthScore::Pitch(name)); }

// Repeatable choices for the recipes (where the bubbles go, which star twinkles).
struct Dice {
    // The whole state is this one number, so the same seed gives the same draws. Adding, removing
    // or reordering a draw changes every later one in that recipe.
    std::uint32_t nState;
    float Next() {  // 0 .. 1
        nState = nState * 1664525U + 1013904223U;
        // The top 24 bits fit a float exactly, so the result runs from 0 to just under 1 and never
        // reaches 1. Bubbles relies on that: 1 + int(Next() * 3) can be 1, 2 or 3, but not 4.
        return static_cast<float>(nState >> 8U) / 16777216.0F;
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
};

// The instruments a tune or figure can be given to. A new one needs its case in Strike, or its
// notes stay silent.
enum class Voice { Marimba, Kalimba, Celesta, Glass, Bell };

void Strike(Synth& s, Voice v, float t, float freq, float vol) {
    switch (v) {
        case Voice::Marimba: s.Marimba(t, freq, vol); break;
        case Voice::Kalimba: s.Kalimba(t, freq, vol); break;
        case Voice::Celesta: s.Celesta(t, freq, vol); break;
        case Voice::Glass: s.Glass(t, freq, vol); break;
        case Voice::Bell: s.Bell(t, freq, vol, 3.5F, 1.4F, 0.5F); break;
    }
}

// ---------------------------------------------------------------------------------------
// Music

// The chord's tones folded into the octave from `low` up, lowest first.
std::vector<int> Voicing(const Chord& c, int low) {
    // C++ keeps the sign of the dividend in %, hence the second + 12 and % 12. With low = 53, the
    // pitch 50 gives -3, then 9, and lands on 62, the same note inside 53 to 64.
    std::vector<int> out;
    for (const int tone : c.listTone) {
        const int p = c.nRoot + tone;
        out.push_back(low + ((p - low) % 12 + 12) % 12);
    }
    // Folding can put the tones out of order and drop two of them on the same pitch. unique only
    // removes neighbours, so the sort has to come first; callers also count on index 0 being the
    // lowest tone.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// The chord sounding at a beat: the last one that has started by then. The list must be in beat
// order and must not be empty. A beat past the end gets the last chord, and the small tolerance
// keeps a beat that rounding left just short of a change from getting the old chord.
const Chord& ChordAt(const std::vector<Chord>& chords, float beat) {
    const Chord* at = &chords.front();
    for (const Chord& c : chords)
        if (c.fBeat <= beat + 1e-4F) at = &c;
    return *at;
}

// Holds each chord for its full length as a soft background. Chord times are in beats and spb is
// seconds per beat, so the products are seconds. Folding every chord into the same octave from low
// keeps the voices close together from chord to chord.
void Pads(Synth& s, const std::vector<Chord>& chords, float spb, float vol, float cutoff, int low) {
    for (const Chord& c : chords) {
        std::vector<float> f;
        for (const int p : Voicing(c, low)) f.push_back(Hz(p));
        s.Pad(c.fBeat * spb, c.fBeats * spb, f, vol, cutoff);
    }
}

// One note of a bass pattern. The pattern starts again with each chord, not with each bar, so a
// bar holding two chords hears its beginning twice.
struct BassStep {
    float fAt;     // beats into the chord
    float fBeats;
    int nDegree;   // 0 root, 1 fifth, 2 octave
    float fVelocity;
};

void Bassline(Synth& s, const std::vector<Chord>& chords, float spb, std::span<const BassStep> steps, float vol,
              float fromBeat, float toBeat) {
    for (const Chord& c : chords) {
        // The range is tested on the chord's start, with toBeat excluded. Two calls that meet at a
        // beat, such as 0 to 8 and 8 to 56 in LanternCurrent, therefore neither overlap nor leave
        // a gap.
        if (c.fBeat < fromBeat - 1e-4F || c.fBeat >= toBeat - 1e-4F) continue;
        // Puts the root into one low octave whatever octave the chord was written in: an F given
        // as 53 yields 13 % 12 = 1 and becomes 41, as would an F given as 65.
        const int root = 40 + ((c.nRoot - 40) % 12 + 12) % 12;  // E2 .. D#3
        for (const BassStep& st : steps) {
            // Steps beyond a short chord are dropped and the last one is cut to fit. For a chord
            // of two beats the pattern in ReefMorning keeps its steps at 0 and 1.5 and loses those
            // at 2 and 3.
            if (st.fAt >= c.fBeats - 1e-4F) continue;
            const int p = root + (st.nDegree == 1 ? 7 : st.nDegree == 2 ? 12 : 0);
            const float beats = std::min(st.fBeats, c.fBeats - st.fAt);
            // Sounding for 92 per cent of the step leaves a small gap, so repeated notes are heard
            // apart.
            s.Bass((c.fBeat + st.fAt) * spb, beats * spb * 0.92F, Hz(p), vol * st.fVelocity);
        }
    }
}

void Arpeggio(Synth& s, const std::vector<Chord>& chords, float spb, Voice v, float step, std::span<const int> order,
              float vol, int low, float fromBeat, float toBeat) {
    // k counts steps from the start of the call and does not restart at a chord change: the figure
    // runs on while the tones under it change. order must not be empty, because it is used as a
    // divisor.
    std::size_t k = 0;
    for (float b = fromBeat; b < toBeat - 1e-4F; b += step, ++k) {
        std::vector<int> tones = Voicing(ChordAt(chords, b), low);
        const std::size_t n = tones.size();
        // Adds the same tones an octave up, so a figure can climb past the chord. For a triad,
        // index 3 is the lowest tone an octave higher; for a chord of four tones it is the fourth
        // tone. n is taken before the loop because the vector grows inside it.
        for (std::size_t i = 0; i < n; ++i) tones.push_back(tones[i] + 12);
        // The outer % keeps a figure written for larger chords within the tones this chord has.
        const auto idx = static_cast<std::size_t>(order[k % order.size()]) % tones.size();
        // The first of every group a touch stronger, so the figure has a pulse.
        const float accent = k % order.size() == 0 ? 1.0F : 0.8F;
        Strike(s, v, b * spb, Hz(tones[idx]), vol * accent);
    }
}

// Plays a written score on one voice. The score counts in beats, while at is an offset in seconds,
// which is why the closing phrases pass a beat times SPB. Pitches written together in one note are
// struck at the same moment.
void Melody(Synth& s, std::string_view score, int beatsPerBar, float spb, Voice v, float vol, float at = 0.0F) {
    for (const SynthScore::Note& n : SynthScore::Notes(score, beatsPerBar))
        for (const int p : n.listPitch) Strike(s, v, at + n.fBeat * spb, Hz(p), vol * n.fVelocity);
}

// Percussion by bar, one character per eighth note: 'x' a full hit, 'o' a soft one.
void Groove(Synth& s, float spb, float fromBeat, float toBeat, int beatsPerBar, std::string_view kick,
            std::string_view shaker, std::string_view wood, float vol) {
    // Any other character, such as the dots in the patterns, gives 0 and is not struck.
    auto level = [](char c) { return c == 'x' ? 1.0F : c == 'o' ? 0.55F : 0.0F; };
    // A bar has two characters per beat: eight in four-four, six in the waltz. A shorter pattern
    // leaves the rest of the bar silent, so an empty string mutes that instrument, as the first
    // Groove of ReefMorning does with kick and wood.
    for (float bar = fromBeat; bar < toBeat - 1e-4F; bar += static_cast<float>(beatsPerBar))
        for (std::size_t i = 0; i < static_cast<std::size_t>(beatsPerBar) * 2; ++i) {
            const float t = (bar + 0.5F * static_cast<float>(i)) * spb;
            if (i < kick.size() && level(kick[i]) > 0.0F) s.Kick(t, 0.4F * vol * level(kick[i]));
            if (i < shaker.size() && level(shaker[i]) > 0.0F) s.Shaker(t, 0.09F * vol * level(shaker[i]));
            if (i < wood.size() && level(wood[i]) > 0.0F) s.Wood(t, 950.0F, 0.1F * vol * level(wood[i]));
        }
}

// count is the number of strings, not of bubbles: 12 strings make between 12 and 36. Within a
// string the bubbles follow about 0.07 s apart, so the last may start up to 0.17 s after to.
void Bubbles(Synth& s, float from, float to, int count, float lowHz, float highHz, float vol, std::uint32_t seed) {
    Dice d{seed};
    for (int i = 0; i < count; ++i) {
        const float t = d.Range(from, to);
        // Bubbles come in little strings of two or three.
        const int string = 1 + static_cast<int>(d.Next() * 3.0F);
        for (int k = 0; k < string; ++k) {
            // One draw a statement, last argument first as GCC took them, so every compiler
            // makes the same bubbles.
            const float level = vol * d.Range(0.6F, 1.0F);
            const float hz = d.Range(lowHz, highHz);
            const float at = t + 0.07F * static_cast<float>(k) + d.Range(0.0F, 0.03F);
            s.Bubble(at, hz, level);
        }
    }
}

// A calm morning on the reef: F major, marimba over soft strings, 84 beats a minute.
std::shared_ptr<AudioClip> ReefMorning(std::string name) {
    // Seconds per beat. The thirteen bars below are 52 beats, or about 37.1 s, which leaves the
    // last chord room to ring inside the 40 s of the mix. Changing the tempo or adding bars means
    // checking that sum again.
    constexpr float SPB = 60.0F / 84.0F;
    const auto chords = SynthScore::Chords(
        "F:4 | F:4 | Am7:4 | Bbmaj7:4 | C7sus4:2 C7:2 | F:4 | Dm7:4 | Gm7:4 | C7:4 | Bbmaj7:4 | Am7:4 | Gm7:2 C7:2 | "
        "F:4 |",
        4);
    Synth mix(MUSIC_RATE, 40.0F, false, 11U);
    Pads(mix, chords, SPB, 0.5F, 950.0F, 53);
    constexpr std::array<BassStep, 4> BASS = {{{0.0F, 1.5F, 0, 1.0F}, {1.5F, 0.5F, 1, 0.7F}, {2.0F, 1.0F, 2, 0.8F},
                                               {3.0F, 1.0F, 1, 0.75F}}};
    // The pattern skips the first bar and stops at beat 48, where the last bar begins. There a
    // single long F takes over, so the tune comes to rest instead of walking on.
    Bassline(mix, chords, SPB, BASS, 0.5F, 4.0F, 48.0F);
    mix.Bass(48.0F * SPB, 3.5F * SPB, Hz("F2"), 0.55F);
    constexpr std::array<int, 8> RIPPLE = {0, 1, 2, 3, 2, 1, 2, 1};
    // Eight half-beat steps fill one bar, so the accented first step falls on the downbeat. This
    // figure plays its last note at beat 19.5.
    Arpeggio(mix, chords, SPB, Voice::Kalimba, 0.5F, RIPPLE, 0.2F, 60, 0.0F, 20.0F);
    constexpr std::array<int, 4> ANSWER = {3, 2, 4, 1};
    // Starting at 20.5 with whole-beat steps puts every note between the beats, an octave above
    // the kalimba figure it takes over from.
    Arpeggio(mix, chords, SPB, Voice::Celesta, 1.0F, ANSWER, 0.12F, 72, 20.5F, 48.0F);
    Melody(mix, "F4:0.5 A4 C5 F5 A5:2", 4, SPB, Voice::Kalimba, 0.22F, 48.0F * SPB);

    // The tune gets a Synth of its own so that the echo repeats only the tune. It is added to the
    // mix before the reverb, which then puts tune and accompaniment in the same room.
    Synth lead(MUSIC_RATE, 40.0F);
    Melody(lead,
           "r:3 C5:0.5 D5 | F5:1.5 E5:0.5 D5:1 C5 | E5:1.5 D5:0.5 C5:1 A4 | D5:1 C5:0.5 Bb4 A4:1 F4 | G4:3 C5:0.5 D5 | "
           "F5:1.5 G5:0.5 A5:1 F5 | A5:1.5 G5:0.5 F5:1 D5 | Bb5:1 A5:0.5 G5 F5:1 D5 | E5:2 r:1 C5:1 | "
           "D5:1 F5 A5:1.5 G5:0.5 | G5:1 E5 C5:1.5 D5:0.5 | Bb4:1 D5 E5 G5 | F5:4! |",
           4, SPB, Voice::Marimba, 0.6F);
    // The echo comes back after three quarters of a beat, so its repeats keep time with the tune;
    // tying it to SPB preserves that at another tempo.
    lead.Echo(SPB * 0.75F, 0.28F, 0.22F);
    mix.Add(lead, 1.0F);

    Groove(mix, SPB, 4.0F, 8.0F, 4, "", "o.o.o.o.", "", 1.0F);
    Groove(mix, SPB, 8.0F, 48.0F, 4, "x...o...", "oxoxoxox", "......o.", 1.0F);
    mix.Kick(48.0F * SPB, 0.3F);
    Bubbles(mix, 2.0F, 36.0F, 12, 500.0F, 1400.0F, 0.05F, 101U);
    mix.Reverb(0.22F, 0.65F, 0.45F);
    return mix.Finish(std::move(name), MUSIC_LEVEL);
}

// A slow waltz through the kelp: A minor, kalimba over a lilting accompaniment, 96 a minute.
std::shared_ptr<AudioClip> KelpWaltz(std::string name) {
    // Twenty bars of three beats are 60 beats at 0.625 s, or 37.5 s, within the 40 s of the mix.
    constexpr float SPB = 60.0F / 96.0F;
    const auto chords = SynthScore::Chords(
        "Am:3 | Am:3 | Am:3 | Em:3 | Fmaj7:3 | G:3 | Am:3 | Em:3 | Dm:3 | E:3 | F:3 | G:3 | Em:3 | Am:3 | Dm:3 | G:3 | "
        "Fmaj7:3 | E:3 | Am:3 | Am:3 |",
        3);
    Synth mix(MUSIC_RATE, 40.0F, false, 23U);
    Pads(mix, chords, SPB, 0.5F, 900.0F, 55);
    constexpr std::array<BassStep, 1> BASS = {{{0.0F, 2.0F, 0, 1.0F}}};
    // Leaves the two bars of the intro without bass and stops before the last bar, at beat 57,
    // which gets one held A instead.
    Bassline(mix, chords, SPB, BASS, 0.5F, 6.0F, 57.0F);
    mix.Bass(57.0F * SPB, 2.8F * SPB, Hz("A2"), 0.45F);
    // Intro: the chord rippling upwards and back.
    constexpr std::array<int, 6> RIPPLE = {0, 1, 2, 3, 2, 1};
    Arpeggio(mix, chords, SPB, Voice::Kalimba, 0.5F, RIPPLE, 0.22F, 57, 0.0F, 6.0F);
    // Oom-pah-pah: the upper chord tones on the second and third beats.
    for (float bar = 6.0F; bar < 54.0F; bar += 3.0F) {
        // The lowest tone is left out below because the bass has the first beat. For A minor from
        // 62 the voicing is 64, 69, 72, and the marimba plays 69 and 72.
        const std::vector<int> tones = Voicing(ChordAt(chords, bar), 62);
        for (const float beat : {1.0F, 2.0F})
            for (std::size_t i = 1; i < tones.size(); ++i)
                mix.Marimba((bar + beat) * SPB, Hz(tones[i]), beat == 1.0F ? 0.1F : 0.08F);
    }
    // A high answer in the second half.
    constexpr std::array<int, 2> ANSWER = {2, 1};
    // One call per bar, from its second beat to its end, gives two notes and leaves the downbeat
    // free. A single call over the whole range would play on the downbeats too.
    for (float bar = 30.0F; bar < 54.0F; bar += 3.0F) Arpeggio(mix, chords, SPB, Voice::Celesta, 1.0F, ANSWER, 0.1F, 76, bar + 1.0F, bar + 3.0F);
    Melody(mix, "A3+E4+A4:3?", 3, SPB, Voice::Kalimba, 0.3F, 57.0F * SPB);

    // Kept apart from the mix for its own echo, here one and a half beats long, half a bar of the
    // waltz.
    Synth lead(MUSIC_RATE, 40.0F);
    Melody(lead,
           "r:3 | r:3 | E5:2 A4:1 | B4:1.5 C5:0.5 D5:1 | C5:2 A4:1 | B4:1 D5 G5 | E5:2 A5:1 | G5:1.5 E5:0.5 B4:1 | "
           "F5:1 E5 D5 | E5:2 G#4:1 | A4:1 C5 F5 | G5:1.5 F5:0.5 D5:1 | E5:1 G5 B5 | A5:3! | F5:1 E5 D5 | D5:1 B4 G4 | "
           "A4:1 C5 E5 | D5:1.5 B4:0.5 G#4:1 | A4:3 | r:3 |",
           3, SPB, Voice::Kalimba, 0.62F);
    lead.Echo(SPB * 1.5F, 0.25F, 0.2F);
    mix.Add(lead, 1.0F);

    Groove(mix, SPB, 6.0F, 54.0F, 3, "x.....", "..o.o.", "....o.", 0.9F);
    Bubbles(mix, 3.0F, 35.0F, 12, 450.0F, 1200.0F, 0.05F, 202U);
    mix.Reverb(0.25F, 0.7F, 0.45F);
    return mix.Finish(std::move(name), MUSIC_LEVEL);
}

// Lanterns drifting on the current: D major, celesta and bell over a marimba figure, 104.
std::shared_ptr<AudioClip> LanternCurrent(std::string name) {
    // Fifteen bars of four beats are 60 beats, about 34.6 s of the 38 s in the mix.
    constexpr float SPB = 60.0F / 104.0F;
    const auto chords = SynthScore::Chords(
        "Dmaj7:4 | Gmaj7:4 | D:4 | A:4 | Bm:4 | G:4 | D:4 | A:4 | G:4 | A:4 | Em7:4 | F#m7:4 | G:4 | A:4 | D:4 |", 4);
    Synth mix(MUSIC_RATE, 38.0F, false, 37U);
    Pads(mix, chords, SPB, 0.45F, 1050.0F, 54);
    constexpr std::array<BassStep, 4> BASS = {{{0.0F, 1.0F, 0, 1.0F}, {1.5F, 0.5F, 1, 0.7F}, {2.5F, 1.0F, 0, 0.85F},
                                               {3.5F, 0.5F, 2, 0.65F}}};
    Bassline(mix, chords, SPB, BASS, 0.48F, 8.0F, 56.0F);
    constexpr std::array<BassStep, 1> LONG = {{{0.0F, 4.0F, 0, 0.9F}}};
    // Under the first two bars the bass only holds the root; the moving pattern takes over at beat
    // 8, together with the percussion and the tune.
    Bassline(mix, chords, SPB, LONG, 0.48F, 0.0F, 8.0F);
    mix.Bass(56.0F * SPB, 3.5F * SPB, Hz("D3"), 0.5F);
    constexpr std::array<int, 8> FIGURE = {0, 2, 1, 2, 3, 2, 1, 2};
    // Runs under the whole piece up to beat 56, where the last bar begins and the rising phrase
    // below replaces it.
    Arpeggio(mix, chords, SPB, Voice::Marimba, 0.5F, FIGURE, 0.16F, 62, 0.0F, 56.0F);
    Melody(mix, "D4:0.25 F#4 A4 D5 F#5 A5 D6:2.5", 4, SPB, Voice::Marimba, 0.2F, 56.0F * SPB);

    Synth lead(MUSIC_RATE, 38.0F);
    constexpr std::string_view TUNE =
        "r:4 | r:4 | F#5:1 A5 D6:1.5 C#6:0.5 | B5:1 A5 E5:2 | F#5:1 D5:0.5 F#5 B5:1 A5 | G5:1.5 F#5:0.5 E5:2 | "
        "F#5:1 A5 D6 E6 | C#6:1.5 B5:0.5 A5:2 | B5:1 G5 E5 G5 | A5:3 r:1 | G5:1 F#5 E5 B4 | C#5:1 E5 A5:2 | "
        "B5:1 A5 G5 D5 | E5:1 F#5 G5 C#6 | D6:4! |";
    // The same score is played twice, the celesta carrying it and a quiet bell adding shimmer.
    // Sharing TUNE keeps the two in step when a note is changed.
    Melody(lead, TUNE, 4, SPB, Voice::Celesta, 0.55F);
    Melody(lead, TUNE, 4, SPB, Voice::Bell, 0.12F);
    lead.Echo(SPB * 0.75F, 0.3F, 0.2F);
    mix.Add(lead, 1.0F);

    Groove(mix, SPB, 8.0F, 56.0F, 4, "x....o..", "oxoxoxox", "..o...o.", 0.9F);
    mix.Kick(56.0F * SPB, 0.3F);
    Bubbles(mix, 2.0F, 33.0F, 11, 550.0F, 1500.0F, 0.05F, 303U);
    mix.Reverb(0.22F, 0.6F, 0.4F);
    return mix.Finish(std::move(name), MUSIC_LEVEL);
}

// ---------------------------------------------------------------------------------------
// The reels

std::shared_ptr<AudioClip> ReelRoll(std::string name) {
    // One second round: sixteen notches a second pass a pawl over a soft motor whirr.
    Synth s(FX_RATE, 1.0F, true, 5U);
    // The hum and its rates are whole numbers per second, so each fits the one-second round a
    // whole number of times and the end meets the beginning.
    constexpr std::array<float, 4> MOTOR = {0.25F, 0.35F, 0.25F, 0.12F};
    s.Hum(0.1F, 120.0F, MOTOR, 8.0F, 0.3F);
    s.Bed(0.35F, Band::Mid, 1100.0F, 0.8F, false, 16.0F, 0.6F);
    Dice d{55U};
    for (int i = 0; i < 16; ++i) {
        // The notches lie 1/16 s apart, starting at 0.02 s. The last begins at 0.9575 s and its
        // 0.02 s click is over before the round closes.
        const float t = 0.02F + static_cast<float>(i) / 16.0F;
        // Every other notch is weaker and each varies a little in strength, so the roll does not
        // sound like one click copied sixteen times.
        const float accent = (i % 2 == 0 ? 1.0F : 0.7F) * d.Range(0.85F, 1.0F);
        s.Noise(t, 0.6F * accent, Curve{{0.0F, 0.0F}, {0.0008F, 1.0F}, {0.006F, 0.3F}, {0.02F, 0.0F}},
                Curve{{0.0F, 2600.0F}}, Band::Mid, 2.5F);
        s.Wood(t, 1750.0F + d.Range(-40.0F, 40.0F), 0.18F * accent);
    }
    s.Filter(Band::Low, 6000.0F);
    return s.Finish(std::move(name), LOOP_LEVEL - 1.0F);
}

std::shared_ptr<AudioClip> ReelStop(std::string name) {
    Synth s(FX_RATE, 0.4F, false, 6U);
    constexpr std::array<float, 2> BODY = {1.0F, 0.3F};
    // The knock is a tone dropping from 160 to 70 Hz within 0.06 s; the noise after it adds the
    // click of the contact.
    s.Glide(0.0F, 0.9F, Curve{{0.0F, 160.0F}, {0.06F, 70.0F}}, Curve{{0.0F, 0.0F}, {0.002F, 1.0F}, {0.05F, 0.4F}, {0.14F, 0.0F}},
            BODY);
    s.Noise(0.0F, 0.5F, Curve{{0.0F, 0.0F}, {0.001F, 1.0F}, {0.015F, 0.2F}, {0.04F, 0.0F}}, Curve{{0.0F, 1800.0F}},
            Band::Low);
    // The catch rings a little as the reel settles on it.
    constexpr std::array<Synth::Partial, 4> RING = {
        {{1.0F, 0.3F, 0.12F}, {2.32F, 0.2F, 0.08F}, {3.1F, 0.12F, 0.05F}, {4.7F, 0.08F, 0.03F}}};
    s.Modal(0.002F, 1320.0F, 0.35F, RING);
    s.Reverb(0.08F, 0.2F, 0.5F);
    return s.Finish(std::move(name), BONUS_LEVEL + 1.0F, 0.45F);
}

std::shared_ptr<AudioClip> CountUp(std::string name) {
    // Half a second round: ten coins, their pitches wandering so the count never drones.
    Synth s(FX_RATE, 0.5F, true, 7U);
    // Five pitches over ten coins go round exactly twice in the half second, so the pattern runs
    // on unbroken when the clip repeats. The first of each five is a little louder.
    constexpr std::array<float, 5> PITCH = {2400.0F, 2700.0F, 2550.0F, 2900.0F, 2650.0F};
    constexpr std::array<Synth::Partial, 4> COIN = {
        {{1.0F, 1.0F, 0.025F}, {1.47F, 0.6F, 0.02F}, {2.09F, 0.4F, 0.015F}, {2.83F, 0.25F, 0.01F}}};
    for (int i = 0; i < 10; ++i) {
        // The last coin falls at 0.46 s, which leaves its short ring 0.04 s before the clip starts
        // over.
        const float t = 0.01F + 0.05F * static_cast<float>(i);
        s.Modal(t, PITCH[static_cast<std::size_t>(i % 5)], i % 5 == 0 ? 0.5F : 0.4F, COIN, 0.0005F);
        s.Wood(t, 1300.0F, 0.08F);
    }
    return s.Finish(std::move(name), LOOP_LEVEL + 1.0F);
}

std::shared_ptr<AudioClip> BingoLine(std::string name) {
    Synth s(FX_RATE, 1.2F, false, 8U);
    const std::array<std::string_view, 4> notes = {"C6", "E6", "G6", "C7"};
    for (std::size_t i = 0; i < notes.size(); ++i) {
        // The four notes start 0.06 s apart, so the last comes at 0.18 s, and the high glass tone
        // below is set to the same moment.
        const float t = 0.06F * static_cast<float>(i);
        s.Bell(t, Hz(notes[i]), 0.45F, 3.5F, 1.6F, 0.5F);
        s.Celesta(t, Hz(notes[i]), 0.3F);
    }
    s.Glass(0.18F, Hz("G7"), 0.1F);
    // Takes the edge off the bells first, so the reverb is fed the softened sound.
    s.Filter(Band::Low, 7500.0F);
    s.Reverb(0.25F, 0.5F, 0.4F);
    return s.Finish(std::move(name), CHIME_LEVEL, 1.4F);
}

std::shared_ptr<AudioClip> ThunderStrike(std::string name) {
    Synth s(FX_RATE, 1.3F, false, 9U);
    Dice d{99U};
    // The crack: a handful of sparks in the first tenth of a second...
    for (const float t : {0.0F, 0.012F, 0.03F, 0.05F, 0.09F})
        s.Noise(t, 0.7F * (1.0F - t * 4.0F), Curve{{0.0F, 0.0F}, {0.0005F, 1.0F}, {0.01F, 0.3F}, {0.03F, 0.0F}},
                Curve{{0.0F, d.Range(2200.0F, 3400.0F)}}, Band::High, 0.8F);
    // ...the bolt's body darkening as it goes...
    s.Noise(0.0F, 0.6F, Curve{{0.0F, 0.0F}, {0.002F, 1.0F}, {0.08F, 0.5F}, {0.3F, 0.3F}, {1.1F, 0.0F}},
            Curve{{0.0F, 7000.0F}, {0.15F, 2500.0F}, {0.6F, 600.0F}}, Band::Low, 0.7F);
    // The time is drawn in a statement of its own, and the call then holds only one draw. With
    // both draws among the arguments, their order would be up to the compiler.
    for (int i = 0; i < 8; ++i) {
        const float t = d.Range(0.1F, 0.6F);
        s.Noise(t, 0.25F, Curve{{0.0F, 0.0F}, {0.001F, 1.0F}, {0.02F, 0.0F}}, Curve{{0.0F, d.Range(900.0F, 2000.0F)}},
                Band::Mid, 1.0F);
    }
    // ...and the roll it leaves.
    s.Noise(0.01F, 1.0F, Curve{{0.0F, 0.0F}, {0.05F, 1.0F}, {0.4F, 0.8F}, {1.2F, 0.0F}},
            Curve{{0.0F, 420.0F}, {1.2F, 150.0F}}, Band::Low, 0.7F, true);
    // The spark that changes the reel, falling through the strike.
    constexpr std::array<float, 4> ZAP = {1.0F, 0.5F, 0.33F, 0.25F};
    // The tone drops from 1800 to 200 Hz in a quarter of a second, and its loudness reaches zero
    // at the same point.
    s.Glide(0.0F, 0.2F, Curve{{0.0F, 1800.0F}, {0.25F, 200.0F}}, Curve{{0.0F, 0.0F}, {0.005F, 0.5F}, {0.25F, 0.0F}}, ZAP);
    s.Reverb(0.2F, 0.6F, 0.5F);
    return s.Finish(std::move(name), FANFARE_LEVEL, 1.5F);
}

std::shared_ptr<AudioClip> NightThunder(std::string name) {
    // Far off: no crack, only the deep roll swelling twice and dying away.
    Synth s(LOW_RATE, 3.0F, false, 10U);
    // Both noises below take this one curve, so the deep layer and the thin one above it rise and
    // fall as a single roll.
    const Curve swell{{0.0F, 0.0F}, {0.4F, 0.5F}, {0.7F, 0.3F}, {1.2F, 1.0F}, {1.6F, 0.5F}, {2.2F, 0.7F}, {3.0F, 0.0F}};
    s.Noise(0.0F, 1.0F, swell, Curve{{0.0F, 260.0F}, {3.0F, 120.0F}}, Band::Low, 0.7F, true);
    s.Noise(0.0F, 0.15F, swell, Curve{{0.0F, 500.0F}}, Band::Mid, 0.8F, true);
    s.Reverb(0.3F, 0.8F, 0.6F);
    return s.Finish(std::move(name), DISTANT_LEVEL, 3.4F);
}

// ---------------------------------------------------------------------------------------
// The submarine

std::shared_ptr<AudioClip> ShipHum(std::string name) {
    // Two seconds round: the engine's hum, throbbing with the propeller four times a second.
    Synth s(LOW_RATE, 2.0F, true, 11U);
    // Little of the fundamental itself: the throb is carried by the harmonics above it.
    constexpr std::array<float, 7> ENGINE = {0.5F, 0.7F, 0.55F, 0.4F, 0.25F, 0.15F, 0.1F};
    // 55 Hz makes 110 waves in two seconds and the whine of 330 Hz makes 660. Whole numbers let
    // the round close without a jump, so a new pitch or length should keep them whole.
    s.Hum(0.35F, 55.0F, ENGINE, 4.0F, 0.25F);
    constexpr std::array<float, 1> WHINE = {1.0F};
    s.Hum(0.03F, 330.0F, WHINE, 0.5F, 0.4F);
    s.Bed(0.6F, Band::Low, 300.0F, 0.7F, true, 4.0F, 0.4F);
    s.Bed(0.05F, Band::Mid, 1200.0F, 0.7F);
    Dice d{111U};
    for (int i = 0; i < 4; ++i) {
        // Pitch and time are drawn in separate statements, which fixes their order on every
        // compiler.
        const float hz = d.Range(400.0F, 900.0F);
        const float at = d.Range(0.0F, 2.0F);
        s.Bubble(at, hz, 0.05F);
    }
    return s.Finish(std::move(name), LOOP_LEVEL);
}

std::shared_ptr<AudioClip> Missile(std::string name) {
    Synth s(FX_RATE, 1.0F, false, 12U);
    constexpr std::array<float, 2> THUMP = {1.0F, 0.4F};
    s.Glide(0.0F, 0.6F, Curve{{0.0F, 120.0F}, {0.1F, 50.0F}}, Curve{{0.0F, 0.0F}, {0.003F, 1.0F}, {0.15F, 0.0F}}, THUMP);
    // The band of the rush climbs from 300 to 2500 Hz in half a second and sinks again while the
    // noise fades, like something passing and moving away.
    s.Noise(0.0F, 0.8F, Curve{{0.0F, 0.0F}, {0.05F, 1.0F}, {0.4F, 0.7F}, {0.9F, 0.0F}},
            Curve{{0.0F, 300.0F}, {0.5F, 2500.0F}, {0.9F, 1200.0F}}, Band::Mid, 1.2F);
    constexpr std::array<float, 2> RISE = {1.0F, 0.3F};
    s.Glide(0.0F, 0.2F, Curve{{0.0F, 200.0F}, {0.6F, 900.0F}}, Curve{{0.0F, 0.0F}, {0.05F, 0.3F}, {0.6F, 0.0F}}, RISE);
    Bubbles(s, 0.05F, 0.7F, 6, 500.0F, 1500.0F, 0.12F, 121U);
    s.Reverb(0.15F, 0.4F, 0.5F);
    return s.Finish(std::move(name), BONUS_LEVEL - 1.0F, 1.1F);
}

std::shared_ptr<AudioClip> Boom(std::string name) {
    // Under water a blast is a thud and a swirl of bubbles, not a bang.
    Synth s(LOW_RATE, 0.9F, false, 13U);
    constexpr std::array<float, 3> THUD = {1.0F, 0.5F, 0.25F};
    // The falling tone gives the thud and the darkening noise below gives the water; both reach
    // silence at 0.8 s, inside the 0.9 s of the clip.
    s.Glide(0.0F, 0.9F, Curve{{0.0F, 90.0F}, {0.3F, 35.0F}}, Curve{{0.0F, 0.0F}, {0.003F, 1.0F}, {0.2F, 0.5F}, {0.8F, 0.0F}},
            THUD);
    s.Noise(0.0F, 0.9F, Curve{{0.0F, 0.0F}, {0.004F, 1.0F}, {0.15F, 0.6F}, {0.8F, 0.0F}},
            Curve{{0.0F, 1200.0F}, {0.1F, 500.0F}, {0.8F, 120.0F}}, Band::Low, 0.7F, true);
    Bubbles(s, 0.1F, 0.7F, 7, 300.0F, 900.0F, 0.1F, 131U);
    s.Reverb(0.2F, 0.6F, 0.6F);
    return s.Finish(std::move(name), BONUS_LEVEL + 0.5F, 1.0F);
}

// ---------------------------------------------------------------------------------------
// The creatures

std::shared_ptr<AudioClip> Turtle(std::string name) {
    // A little tune blown in bubbles.
    Synth s(FX_RATE, 1.2F, false, 14U);
    const std::array<std::pair<float, std::string_view>, 6> tune = {
        {{0.0F, "G5"}, {0.11F, "C6"}, {0.22F, "E6"}, {0.33F, "C6"}, {0.5F, "G6"}, {0.72F, "E6"}}};
    for (const auto& [t, note] : tune) {
        s.Kalimba(t, Hz(note), 0.45F);
        // Half the frequency is an octave lower, so the bubble follows the tune beneath the
        // kalimba.
        s.Bubble(t, Hz(note) * 0.5F, 0.35F);
    }
    Bubbles(s, 0.05F, 0.9F, 5, 700.0F, 1600.0F, 0.12F, 141U);
    s.Reverb(0.18F, 0.45F, 0.4F);
    return s.Finish(std::move(name), CREATURE_LEVEL, 1.4F);
}

std::shared_ptr<AudioClip> Jellyfish(std::string name) {
    Synth s(FX_RATE, 1.8F, false, 15U);
    const std::array<std::string_view, 5> up = {"F6", "A6", "C7", "E7", "G7"};
    for (std::size_t i = 0; i < up.size(); ++i) s.Glass(0.06F * static_cast<float>(i), Hz(up[i]), 0.3F);
    const std::array<std::string_view, 4> down = {"B6", "G6", "E6", "C6"};
    // The answer starts at 0.5 s, after the fifth rising note at 0.24 s, and is softer and a
    // little slower than the rise.
    for (std::size_t i = 0; i < down.size(); ++i) s.Glass(0.5F + 0.07F * static_cast<float>(i), Hz(down[i]), 0.2F);
    s.Noise(0.0F, 0.06F, Curve{{0.0F, 0.0F}, {0.5F, 1.0F}, {1.6F, 0.0F}}, Curve{{0.0F, 5500.0F}, {1.6F, 7000.0F}},
            Band::Mid, 4.0F);
    s.Echo(0.11F, 0.35F, 0.3F);
    s.Reverb(0.3F, 0.6F, 0.4F);
    return s.Finish(std::move(name), CREATURE_LEVEL - 0.5F, 2.0F);
}

std::shared_ptr<AudioClip> Shark(std::string name) {
    // Two dark notes a minor third apart, closing in faster and louder.
    Synth s(FX_RATE, 2.1F, false, 16U);
    // The gaps shrink from 0.5 to 0.2 s, which is what makes the notes close in; the loudness
    // grows from 0.5 to 1.0 over the same six notes.
    const std::array<float, 6> at = {0.0F, 0.5F, 0.9F, 1.2F, 1.45F, 1.65F};
    for (std::size_t i = 0; i < at.size(); ++i) {
        const bool low = i % 2 == 0;
        const float vol = 0.5F + 0.1F * static_cast<float>(i);
        // A note lasts 80 per cent of the gap to the next, 0.4 s for the first. The last has no
        // next one to measure against and gets a fixed 0.35 s, ending at 2.0 s of 2.1.
        const float len = i + 1 < at.size() ? (at[i + 1] - at[i]) * 0.8F : 0.35F;
        s.Brass(at[i], len, Hz(low ? "E2" : "G2"), vol);
        s.Brass(at[i], len, Hz(low ? "E3" : "G3"), vol * 0.35F);
        s.Timpani(at[i], Hz(low ? "E2" : "G2"), vol * 0.4F, 0.4F);
    }
    constexpr std::array<float, 2> EERIE = {1.0F, 0.2F};
    s.Glide(0.2F, 0.06F, Curve{{0.0F, Hz("Bb4")}}, Curve{{0.0F, 0.0F}, {1.0F, 1.0F}, {1.8F, 0.0F}}, EERIE, 6.0F, 0.01F);
    s.Reverb(0.2F, 0.5F, 0.5F);
    return s.Finish(std::move(name), CREATURE_LEVEL, 2.3F);
}

std::shared_ptr<AudioClip> Whale(std::string name) {
    Synth s(LOW_RATE, 3.6F, false, 17U);
    constexpr std::array<float, 4> VOICE = {1.0F, 0.5F, 0.3F, 0.15F};
    // Pitch and loudness have separate curves that both end at 3.3 s. The answering voice starts
    // at 1.6 s and lasts 1.7 s, so the two calls fade out together.
    s.Glide(0.0F, 0.8F,
            Curve{{0.0F, 180.0F}, {0.8F, 320.0F}, {1.4F, 300.0F}, {2.0F, 420.0F}, {2.6F, 260.0F}, {3.3F, 200.0F}},
            Curve{{0.0F, 0.0F}, {0.3F, 0.8F}, {1.2F, 1.0F}, {1.6F, 0.6F}, {2.2F, 1.0F}, {3.3F, 0.0F}}, VOICE, 4.5F, 0.006F);
    // A second, farther whale answers lower down.
    s.Glide(1.6F, 0.35F, Curve{{0.0F, 140.0F}, {0.6F, 110.0F}, {1.2F, 160.0F}, {1.7F, 120.0F}},
            Curve{{0.0F, 0.0F}, {0.4F, 1.0F}, {1.2F, 0.7F}, {1.7F, 0.0F}}, VOICE, 3.5F, 0.008F);
    // Filtering before the echo and the reverb means the repeats come from the already dulled
    // call.
    s.Filter(Band::Low, 2000.0F);
    s.Echo(0.35F, 0.35F, 0.3F, 0.5F);
    s.Reverb(0.3F, 0.8F, 0.5F);
    return s.Finish(std::move(name), CREATURE_LEVEL, 4.0F);
}

std::shared_ptr<AudioClip> Gaori(std::string name) {
    // The ray's wings through the water: air rising and falling.
    Synth s(FX_RATE, 1.6F, false, 18U);
    // Shared by both noises, so the low rush and the faint high air belong to one wing beat.
    const Curve swoop{{0.0F, 0.0F}, {0.6F, 1.0F}, {1.5F, 0.0F}};
    s.Noise(0.0F, 0.9F, swoop, Curve{{0.0F, 400.0F}, {0.7F, 1800.0F}, {1.5F, 500.0F}}, Band::Mid, 1.5F);
    s.Noise(0.0F, 0.12F, swoop, Curve{{0.0F, 3000.0F}}, Band::High);
    constexpr std::array<float, 1> BREATH = {1.0F};
    s.Glide(0.0F, 0.3F, Curve{{0.0F, 300.0F}, {0.7F, 450.0F}, {1.5F, 280.0F}}, Curve{{0.0F, 0.0F}, {0.6F, 0.15F}, {1.5F, 0.0F}},
            BREATH);
    s.Reverb(0.25F, 0.6F, 0.5F);
    return s.Finish(std::move(name), CREATURE_LEVEL - 1.0F, 1.8F);
}

// ---------------------------------------------------------------------------------------
// Celebrations

void Stab(Synth& s, float t, float dur, std::initializer_list<std::string_view> notes, float vol) {
    // A chord on brass. vol applies to each note, so a chord with more notes is louder, and the
    // larger chords in the fanfares are given smaller values.
    for (const std::string_view n : notes) s.Brass(t, dur, Hz(n), vol);
}

// Spreads count glass notes evenly from from to to, each nudged later by up to 0.05 s. The volume
// falls as they go: with ten notes the last has 0.55 of the first one's. notes must not be empty.
void Sparkles(Synth& s, float from, float to, int count, std::span<const std::string_view> notes, float vol,
              std::uint32_t seed) {
    Dice d{seed};
    for (int i = 0; i < count; ++i) {
        const float t = from + (to - from) * static_cast<float>(i) / static_cast<float>(count) + d.Range(0.0F, 0.05F);
        // The % only guards the index; the draw stays below 1, so the product normally lies inside
        // the list.
        const auto k = static_cast<std::size_t>(d.Next() * static_cast<float>(notes.size())) % notes.size();
        s.Glass(t, Hz(notes[k]), vol * (1.0F - 0.5F * static_cast<float>(i) / static_cast<float>(count)));
    }
}

// A burst of high noise that falls to half strength by 0.1 s and to silence at ring seconds. ring
// has to be more than 0.1, or the points of the curve would be out of order.
void Cymbal(Synth& s, float t, float vol, float ring) {
    s.Noise(t, vol, Curve{{0.0F, 0.0F}, {0.003F, 1.0F}, {0.1F, 0.5F}, {ring, 0.0F}}, Curve{{0.0F, 7000.0F}}, Band::High,
            0.6F);
}

std::shared_ptr<AudioClip> TargetFanfare(std::string name) {
    Synth s(FX_RATE, 2.4F, false, 19U);
    Stab(s, 0.0F, 0.12F, {"D4", "F#4", "A4"}, 0.3F);
    Stab(s, 0.16F, 0.12F, {"D4", "F#4", "A4"}, 0.3F);
    // Two short chords lead to this held one at 0.32 s. Timpani, bells, celesta and cymbal are set
    // to that same time, so moving the landing means moving them too.
    Stab(s, 0.32F, 1.0F, {"A4", "D5", "F#5"}, 0.32F);
    s.Timpani(0.0F, Hz("D2"), 0.5F);
    s.Timpani(0.32F, Hz("D2"), 0.6F);
    const std::array<std::string_view, 4> arp = {"D6", "F#6", "A6", "D7"};
    for (std::size_t i = 0; i < arp.size(); ++i) s.Bell(0.32F + 0.07F * static_cast<float>(i), Hz(arp[i]), 0.4F, 3.5F, 1.8F, 0.7F);
    for (const std::string_view n : {"D6", "F#6", "A6"}) s.Celesta(0.32F, Hz(n), 0.25F);
    constexpr std::array<std::string_view, 5> TWINKLE = {"D7", "E7", "F#7", "A7", "B6"};
    Sparkles(s, 0.65F, 1.6F, 6, TWINKLE, 0.15F, 191U);
    Cymbal(s, 0.32F, 0.1F, 1.4F);
    s.Filter(Band::Low, 7500.0F);
    s.Reverb(0.25F, 0.6F, 0.4F);
    return s.Finish(std::move(name), FANFARE_LEVEL, 2.5F);
}

std::shared_ptr<AudioClip> StarSparkle(std::string name) {
    Synth s(FX_RATE, 2.6F, false, 20U);
    const std::array<std::string_view, 7> up = {"E5", "G#5", "B5", "E6", "G#6", "B6", "E7"};
    for (std::size_t i = 0; i < up.size(); ++i) {
        // The seventh note starts at 0.33 s; the two glass tones follow at 0.42 s, and the
        // twinkling begins just after them.
        const float t = 0.055F * static_cast<float>(i);
        s.Celesta(t, Hz(up[i]), 0.35F);
        s.Bell(t, Hz(up[i]), 0.2F, 2.0F, 1.0F, 0.6F);
    }
    s.Glass(0.42F, Hz("E6"), 0.25F);
    s.Glass(0.42F, Hz("B6"), 0.2F);
    constexpr std::array<std::string_view, 6> TWINKLE = {"E7", "F#7", "G#7", "B7", "C#7", "B6"};
    Sparkles(s, 0.45F, 1.8F, 10, TWINKLE, 0.2F, 201U);
    s.Noise(0.0F, 0.05F, Curve{{0.0F, 0.0F}, {0.4F, 0.6F}, {2.0F, 0.0F}}, Curve{{0.0F, 8000.0F}}, Band::Mid, 2.0F);
    s.Filter(Band::Low, 8000.0F);
    s.Reverb(0.35F, 0.7F, 0.4F);
    return s.Finish(std::move(name), CHIME_LEVEL, 2.8F);
}

std::shared_ptr<AudioClip> SevenRun(std::string name) {
    Synth s(FX_RATE, 3.0F, false, 21U);
    // A run up two octaves of G major, then the cadence lands.
    Melody(s, "G4:0.25 A4 B4 C5 D5 E5 F#5 G5 A5 B5 C6 D6 E6 F#6 G6", 4, 0.2F, Voice::Marimba, 0.35F);
    // The chord on D leads into the one on G at 1.05 s, where the drum, the cymbal and the first
    // bell also land.
    Stab(s, 0.8F, 0.2F, {"D4", "F#4", "A4", "D5"}, 0.28F);
    Stab(s, 1.05F, 1.2F, {"G4", "B4", "D5", "G5"}, 0.3F);
    s.Timpani(0.8F, Hz("D2"), 0.45F);
    s.Timpani(1.05F, Hz("G2"), 0.6F);
    const std::array<std::string_view, 3> bells = {"G6", "B6", "D7"};
    for (std::size_t i = 0; i < bells.size(); ++i) s.Bell(1.05F + 0.06F * static_cast<float>(i), Hz(bells[i]), 0.35F);
    Cymbal(s, 1.05F, 0.1F, 1.5F);
    s.Reverb(0.25F, 0.6F, 0.4F);
    return s.Finish(std::move(name), FANFARE_LEVEL, 3.2F);
}

std::shared_ptr<AudioClip> BarBounce(std::string name) {
    Synth s(FX_RATE, 3.0F, false, 22U);
    // Ta-ta-ta-taa, then the answer home: F major, bouncing.
    const std::array<std::pair<float, std::string_view>, 4> riff = {{{0.0F, "F4"}, {0.14F, "A4"}, {0.28F, "C5"}, {0.42F, "F5"}}};
    for (const auto& [t, n] : riff) {
        // The first three notes are short, 0.11 s with 0.14 s between starts; the fourth, at 0.42
        // s, is held for 0.3 s. That makes the call's long last note.
        s.Brass(t, t < 0.4F ? 0.11F : 0.3F, Hz(n), 0.4F);
        s.Marimba(t, Hz(n) * 2.0F, 0.3F);
        s.Wood(t, 1000.0F, 0.12F);
    }
    // The chords on B flat, C and F lead home. The first two last 0.17 s with 0.2 s between
    // starts, so a small gap keeps them bouncing.
    Stab(s, 0.8F, 0.17F, {"Bb4", "D5", "F5"}, 0.3F);
    Stab(s, 1.0F, 0.17F, {"C5", "E5", "G5"}, 0.3F);
    Stab(s, 1.2F, 1.1F, {"F4", "A4", "C5", "F5"}, 0.3F);
    for (const float t : {0.8F, 1.0F, 1.2F}) s.Wood(t, 1000.0F, 0.12F);
    for (float t = 0.8F; t < 1.2F; t += 0.05F) s.Shaker(t, 0.15F);
    s.Timpani(1.2F, Hz("F2"), 0.6F);
    const std::array<std::string_view, 3> bells = {"F6", "A6", "C7"};
    for (std::size_t i = 0; i < bells.size(); ++i) s.Bell(1.2F + 0.06F * static_cast<float>(i), Hz(bells[i]), 0.3F);
    Cymbal(s, 1.2F, 0.09F, 1.3F);
    s.Reverb(0.22F, 0.55F, 0.4F);
    return s.Finish(std::move(name), FANFARE_LEVEL, 3.2F);
}

std::shared_ptr<AudioClip> JokerFanfare(std::string name) {
    Synth s(FX_RATE, 6.0F, false, 23U);
    // A drum roll swelling into the first chord...
    for (int i = 0; i < 10; ++i) {
        const float t = 0.05F * static_cast<float>(i);
        // Strokes come every 0.05 s and grow from 0.12 to 0.48, the last at 0.45 s, one step
        // before the chord at 0.5 s.
        s.Timpani(t, Hz("G2"), 0.12F + 0.04F * static_cast<float>(i), 0.5F);
    }
    // The hiss swells until 0.5 s and is cut off by 0.52 s, so it seems to burst into the chord.
    s.Noise(0.0F, 0.08F, Curve{{0.0F, 0.0F}, {0.5F, 1.0F}, {0.52F, 0.0F}}, Curve{{0.0F, 5000.0F}, {0.5F, 8000.0F}},
            Band::High);
    Stab(s, 0.5F, 0.3F, {"C4", "E4", "G4", "C5"}, 0.25F);
    s.Timpani(0.5F, Hz("C2"), 0.7F);
    Cymbal(s, 0.5F, 0.12F, 1.2F);
    const std::array<std::string_view, 4> arp = {"C6", "E6", "G6", "C7"};
    for (std::size_t i = 0; i < arp.size(); ++i) s.Bell(0.5F + 0.06F * static_cast<float>(i), Hz(arp[i]), 0.3F);
    // ...the call...
    Stab(s, 0.85F, 0.13F, {"E4", "G4"}, 0.22F);
    // Three rising notes 0.17 s apart lead to the chord at 1.35 s, where the next step would fall.
    s.Brass(0.85F, 0.13F, Hz("G4"), 0.35F);
    s.Brass(1.02F, 0.13F, Hz("C5"), 0.35F);
    s.Brass(1.19F, 0.13F, Hz("E5"), 0.35F);
    Stab(s, 1.35F, 0.6F, {"C5", "E5", "G5"}, 0.3F);
    s.Timpani(1.35F, Hz("G2"), 0.5F);
    // ...climbing through the subdominant and the dominant...
    Stab(s, 2.0F, 0.38F, {"F4", "A4", "C5", "F5"}, 0.26F);
    s.Timpani(2.0F, Hz("F2"), 0.55F);
    Stab(s, 2.45F, 0.38F, {"G4", "B4", "D5", "G5"}, 0.27F);
    s.Timpani(2.45F, Hz("G2"), 0.6F);
    // The final 2.0F is in seconds and starts the run together with the chord on F.
    Melody(s, "C5:0.25 D5 E5 F5 G5 A5 B5 C6", 4, 0.1125F, Voice::Marimba, 0.3F, 2.0F);
    s.Brass(2.9F, 0.1F, Hz("C5"), 0.33F);
    s.Brass(3.03F, 0.1F, Hz("E5"), 0.33F);
    s.Brass(3.16F, 0.1F, Hz("G5"), 0.33F);
    // ...and home, held with everything ringing.
    Stab(s, 3.3F, 1.8F, {"C4", "E4", "G4", "C5", "E5", "C6"}, 0.22F);
    s.Timpani(3.3F, Hz("C2"), 0.8F, 1.3F);
    for (int i = 0; i < 14; ++i) {
        const float t = 3.9F + 0.06F * static_cast<float>(i);
        // The roll fades from 0.25 to 0.094 over its 14 strokes. The volume drops by 0.012 a
        // stroke and would turn negative from the twenty-second on, so a longer roll needs a
        // smaller drop.
        s.Timpani(t, Hz("C2"), 0.25F - 0.012F * static_cast<float>(i), 0.4F);
    }
    Cymbal(s, 3.3F, 0.14F, 2.0F);
    const std::array<std::string_view, 6> up = {"C6", "E6", "G6", "C7", "E7", "G7"};
    for (std::size_t i = 0; i < up.size(); ++i) s.Bell(3.3F + 0.07F * static_cast<float>(i), Hz(up[i]), 0.28F);
    constexpr std::array<std::string_view, 5> TWINKLE = {"C7", "D7", "E7", "G7", "A7"};
    Sparkles(s, 3.7F, 5.2F, 10, TWINKLE, 0.16F, 231U);
    s.Reverb(0.28F, 0.7F, 0.4F);
    return s.Finish(std::move(name), FANFARE_LEVEL + 0.5F, 6.2F);
}

// The one place that ties a code to its sound. A code without a case yields a null clip, which
// Bank stores and Make passes on as null in its place.
std::shared_ptr<AudioClip> Recipe(int index, std::string name) {
    switch (index) {
        case SM::SFX_BG1: return ReefMorning(std::move(name));
        case SM::SFX_BG2: return KelpWaltz(std::move(name));
        case SM::SFX_BG3: return LanternCurrent(std::move(name));
        case SM::SFX_NIGHT_THUNDER: return NightThunder(std::move(name));
        case SM::SFX_SHIP_BG: return ShipHum(std::move(name));
        case SM::SFX_BINGO_LINE: return BingoLine(std::move(name));
        case SM::SFX_BOOM: return Boom(std::move(name));
        case SM::SFX_CALC: return CountUp(std::move(name));
        case SM::SFX_CHANGE_THUNDER: return ThunderStrike(std::move(name));
        case SM::SFX_MISSILE: return Missile(std::move(name));
        case SM::SFX_REEL_ROLL: return ReelRoll(std::move(name));
        case SM::SFX_REEL_STOP: return ReelStop(std::move(name));
        case SM::SFX_TURTLE: return Turtle(std::move(name));
        case SM::SFX_JELLY_FISH: return Jellyfish(std::move(name));
        case SM::SFX_SHARK: return Shark(std::move(name));
        case SM::SFX_WHALE: return Whale(std::move(name));
        case SM::SFX_TARGET: return TargetFanfare(std::move(name));
        case SM::SFX_STAR: return StarSparkle(std::move(name));
        case SM::SFX_SEVEN: return SevenRun(std::move(name));
        case SM::SFX_BAR: return BarBounce(std::move(name));
        case SM::SFX_JOKER: return JokerFanfare(std::move(name));
        case SM::SFX_GAORI: return Gaori(std::move(name));
        default: return nullptr;
    }
}

using Later = std::shared_future<std::shared_ptr<const AudioClip>>;

// The music, first played ten seconds into the cabinet at the soonest, and the celebrations'
// fanfares, played only at a celebration: the longest to make, made when first asked about.
bool IsLater(int index) {
    // Make builds at once what is not listed here, and Prefetch builds what is. Listing a sound
    // that plays early would make its first use wait for the synthesis.
    switch (index) {
        case SM::SFX_BG1:
        case SM::SFX_BG2:
        case SM::SFX_BG3:
        case SM::SFX_TARGET:
        case SM::SFX_STAR:
        case SM::SFX_SEVEN:
        case SM::SFX_BAR:
        case SM::SFX_JOKER: return true;
        default: return false;
    }
}

// Every clip, made at the first question about it (on the thread that asks) unless already
// made. Each is made by a function of its own from its own seeds and shares nothing with the
// others, so they come out the same whichever thread makes them, in whatever order.
const std::vector<Later>& Bank() {
    // A local static is set up once even if several threads arrive together. Filling it makes no
    // sound yet: a deferred future runs its recipe on the first wait or get, and others asking for
    // that clip meanwhile block until it is done.
    static const std::vector<Later> bank = [] {
        std::vector<Later> out;
        for (int i = 0; i < SM::SFX_DEFAULT_COUNT; ++i)
            out.push_back(std::async(std::launch::deferred, [i]() -> std::shared_ptr<const AudioClip> {
                              // i is captured by value because this runs long after the loop has
                              // ended.
                              return Recipe(i, std::string(NAMES[static_cast<std::size_t>(i)]));
                          }).share());
        return out;
    }();
    return bank;
}

// Makes the clips the predicate takes, side by side on up to four threads, this one included.
template <class Take>
void MakeSideBySide(Take take) {
    // The list is complete before a thread starts and is only read afterwards, so it needs no
    // lock.
    std::vector<int> todo;
    for (int i = 0; i < SM::SFX_DEFAULT_COUNT; ++i)
        if (take(i)) todo.push_back(i);
    // fetch_add gives each position to exactly one thread. A thread that drew a short clip simply
    // takes the next, so one long clip does not hold up the rest.
    std::atomic<std::size_t> next{0};
    auto work = [&todo, &next] {
        for (std::size_t k; (k = next.fetch_add(1)) < todo.size();) {
            // Each thread waits through its own copy of the shared future. If a clip is already
            // being made elsewhere, wait blocks until it is ready, so everything on the list is
            // finished when the workers return.
            const Later mine = Bank()[static_cast<std::size_t>(todo[k])];
            mine.wait();
        }
    };
    std::vector<std::thread> helpers;
#ifndef __EMSCRIPTEN__  // the browser build has no threads
    // hardware_concurrency may answer 0 when it does not know, hence the max. Eight cores give
    // three helpers, two give one, and a single core leaves the work to the calling thread.
    const unsigned cores = std::max(1U, std::thread::hardware_concurrency());
    for (unsigned t = 1; t < std::min(cores, 4U); ++t) helpers.emplace_back(work);
#endif
    work();
    for (std::thread& t : helpers) t.join();
}

// Writes the low byte first, as WAV wants, whatever the machine's own byte order: 0x1234 goes out
// as 34, 12.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFFU));
    out.push_back(static_cast<std::uint8_t>((v >> 8U) & 0xFFU));
}
// The low half goes first too, so 0x12345678 becomes 78, 56, 34, 12.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFFU);
    Put16(out, v >> 16U);
}

}  // namespace

// An index outside the table gives an empty view. The views point at string literals, so callers
// may keep them.
std::string_view SoundBank::ClipName(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= NAMES.size()) return {};
    return NAMES[static_cast<std::size_t>(index)];
}

// These are the same three clips whose recipes create their Synth with the loop flag set
// (ReelRoll, CountUp, ShipHum). A change to either side has to be made to the other.
bool SoundBank::IsLoop(int index) {
    return index == SM::SFX_REEL_ROLL || index == SM::SFX_CALC || index == SM::SFX_SHIP_BG;
}

void SoundBank::Prefetch() {
#ifndef __EMSCRIPTEN__
    // Made meanwhile on a thread of its own, what is made later is there when it is first
    // played. The bank is made first, so that it outlives the thread: at the end of the
    // process the thread is waited for, then the bank goes.
    Bank();
    // The future of std::async waits for its task when it is destroyed. Thrown away here, it would
    // make Prefetch wait for all the music; as a static it lets the call return at once, and a
    // second call starts nothing new.
    static const std::future<void> later = std::async(std::launch::async, [] {
        for (int i = 0; i < SM::SFX_DEFAULT_COUNT; ++i)
            if (IsLater(i)) Bank()[static_cast<std::size_t>(i)].wait();
    });
#endif
}

// Gives one entry per SFX code, in code order. It returns only when the effects are ready, but
// does not wait for the music and the fanfares.
std::vector<std::shared_ptr<const AudioClip>> SoundBank::Make() {
    // The effects are played from the first spin on: made now, side by side. The music and
    // the fanfares come as clips that wait for their making at the first question about them.
    MakeSideBySide([](int i) { return !IsLater(i); });
    std::vector<std::shared_ptr<const AudioClip>> clips;
    for (int i = 0; i < SM::SFX_DEFAULT_COUNT; ++i) {
        const Later& later = Bank()[static_cast<std::size_t>(i)];
        if (IsLater(i)) {
            // The name is given separately, and the future is passed on without asking for its
            // result, which would start the synthesis here.
            clips.push_back(std::make_shared<AudioClip>(std::string(NAMES[static_cast<std::size_t>(i)]), later));
            continue;
        }
        // Does not block: MakeSideBySide has already waited for this clip.
        const auto& made = later.get();
        // A null stays in the list so that the positions after it still match their codes.
        // Otherwise each call creates a new AudioClip object instead of handing out the bank's
        // own.
        clips.push_back(made == nullptr ? nullptr
                                        : std::make_shared<AudioClip>(made->Name(), made->Samples(), made->Rate(),
                                                                      made->Channels()));
    }
    return clips;
}

// Writes the clip as a complete WAV file in memory, 16 bits a sample. A clip without samples gives
// just the 44 header bytes.
std::vector<std::uint8_t> SoundBank::ToWav(const AudioClip& clip) {
    const auto channels = static_cast<std::uint32_t>(clip.Channels());
    const auto rate = static_cast<std::uint32_t>(clip.Rate());
    // Two bytes a sample: one second of mono at 22050 Hz is 44100 bytes, for a file of 44144.
    const auto bytes = static_cast<std::uint32_t>(clip.Samples().size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + bytes);
    auto tag = [&](const char* t) {
        for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(t[k]));
    };
    tag("RIFF");
    // This size leaves out the eight bytes of the tag and of the size itself: 44 - 8 = 36, plus
    // the samples.
    Put32(out, 36 + bytes);
    tag("WAVE");
    tag("fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, channels);
    Put32(out, rate);
    // Bytes per second; for mono at 22050 Hz that is 44100. The next field is the size of one
    // sample across all channels.
    Put32(out, rate * channels * 2);
    Put16(out, channels * 2);
    Put16(out, 16);
    tag("data");
    Put32(out, bytes);
    // The cast keeps the bit pattern of negative samples: -1 becomes 0xFFFF and is written as FF,
    // FF.
    for (const std::int16_t s : clip.Samples()) Put16(out, static_cast<std::uint16_t>(s));
    return out;
}

}  // namespace coral
