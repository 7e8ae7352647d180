// The tune notation the music is written in, and the synthesiser's handling of loops,
// lengths and levels that every clip relies on.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "reward/Synth.h"
#include "reward/SynthScore.h"

namespace coral::test {
namespace {

TEST(SoundScore, PitchesReadAsWritten) {
    struct Case {
        const char* name;
        int midi;
    };
    // The octave digit goes with the letter, and the accidental is added afterwards without
    // changing it: Cb4 is 60 - 1 = 59, just under C4, and B#3 is 59 + 1 = 60, the same key as C4.
    for (const Case c : {Case{"C4", 60}, Case{"A4", 69}, Case{"C#5", 73}, Case{"Bb3", 58}, Case{"F#2", 42},
                         Case{"Cb4", 59}, Case{"B#3", 60}, Case{"G7", 103}})
        EXPECT_EQ(SynthScore::Pitch(c.name), c.midi) << c.name;
}

TEST(SoundScore, NotesKeepTheirLengthUntilToldAndRestsMoveTime) {
    // D4 takes over C4's length of 1. The rest runs from beat 2 to 3.5, and the chord's half beat
    // fills the bar to 4. F4 opens the second bar, and the bare rest takes over its 2 beats to
    // reach 8. Rests give no entry, hence four notes; "!" lifts the velocity to 1.25 and "?"
    // lowers it to 0.6.
    const auto notes = SynthScore::Notes("C4:1 D4 r:1.5 E4+G4:0.5! | F4:2? r |", 4);
    ASSERT_EQ(notes.size(), 4U);
    struct Want {
        float beat, beats;
        std::vector<int> pitch;
        float velocity;
    };
    const Want want[] = {{0.0F, 1.0F, {60}, 1.0F}, {1.0F, 1.0F, {62}, 1.0F}, {3.5F, 0.5F, {64, 67}, 1.25F},
                         {4.0F, 2.0F, {65}, 0.6F}};
    for (std::size_t i = 0; i < notes.size(); ++i) {
        EXPECT_FLOAT_EQ(notes[i].fBeat, want[i].beat) << i;
        EXPECT_FLOAT_EQ(notes[i].fBeats, want[i].beats) << i;
        EXPECT_EQ(notes[i].listPitch, want[i].pitch) << i;
        EXPECT_FLOAT_EQ(notes[i].fVelocity, want[i].velocity) << i;
    }
}

TEST(SoundScore, ChordsGiveTheirRootAndTones) {
    const auto chords = SynthScore::Chords("Am7:2 F#:2 | Bbmaj7:3 G7sus4:1 |", 4);
    ASSERT_EQ(chords.size(), 4U);
    // Roots count semitones up from C, so A is 9, F# is 6 and Bb is 10; tones count up from the
    // root, with the root itself as 0.
    EXPECT_EQ(chords[0].nRoot, 9);
    EXPECT_EQ(chords[0].listTone, (std::vector<int>{0, 3, 7, 10}));
    EXPECT_EQ(chords[1].nRoot, 6);
    EXPECT_EQ(chords[1].listTone, (std::vector<int>{0, 4, 7}));
    EXPECT_EQ(chords[2].nRoot, 10);
    // Beats run on through the bars: the third chord opens bar 2 and so starts at beat 4.
    EXPECT_FLOAT_EQ(chords[2].fBeat, 4.0F);
    EXPECT_EQ(chords[3].listTone, (std::vector<int>{0, 5, 7, 10}));
    EXPECT_FLOAT_EQ(chords[3].fBeats, 1.0F);
}

TEST(SoundScore, ASlipOfThePenIsCaughtWhereItIs) {
    struct Case {
        const char* text;
        bool chords;
        const char* where;
    };
    // Bars that don't add up to 4 beats are reported by bar number, such as 1 + 1 + 1 = 3 in the
    // first case. A bad note, length or chord is reported by the text at fault.
    for (const Case c : {Case{"C4:1 D4 E4 | F4:2 |", false, "bar 1"}, Case{"C4:4 | D4:3 |", false, "bar 2"},
                         Case{"H4:1", false, "H4"}, Case{"C4:x", false, "C4:x"}, Case{"C4:-1", false, "C4:-1"},
                         Case{"C:1", false, "C"}, Case{"C4+:1", false, "C4+"}, Case{"Cmaj9:4 |", true, "Cmaj9"},
                         Case{"F:2 G:1 |", true, "bar 1"}}) {
        try {
            if (c.chords)
                (void)SynthScore::Chords(c.text, 4);
            else
                (void)SynthScore::Notes(c.text, 4);
            // Records the failure without leaving the loop, so the remaining cases still run. An
            // exception of another type is not caught here and fails the test.
            ADD_FAILURE() << c.text << " was taken";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
        }
    }
}

TEST(SoundSynth, ALoopFoldsWhatRingsPastItsEndOntoItsStart) {
    Synth loop(1000, 1.0F, true);
    const std::array<Synth::Partial, 1> ring = {{{1.0F, 1.0F, 0.2F}}};
    // The strike at 0.9 s lands on sample 900 of 1000, which leaves 100 samples before the end;
    // the rest of the ring has to wrap round.
    loop.Modal(0.9F, 50.0F, 1.0F, ring);
    EXPECT_EQ(loop.Size(), 1000U) << "a loop keeps its length";
    double head = 0.0;
    // Nothing was struck in these first 300 samples, so a level here can only be the folded tail.
    for (std::size_t i = 0; i < 300; ++i) head = std::max(head, static_cast<double>(std::fabs(loop.Data()[i])));
    EXPECT_GT(head, 0.1) << "the tail sounds at the start";

    Synth once(1000, 1.0F, false);
    once.Modal(0.9F, 50.0F, 1.0F, ring);
    EXPECT_GT(once.Size(), 1000U) << "a one-shot grows to hold its tail";
}

TEST(SoundSynth, AHumKeepsWholeCyclesSoALoopJoins) {
    Synth loop(1000, 0.5F, true);
    const std::array<float, 1> pure = {1.0F};
    // 10.3 Hz would make 5.15 cycles in the loop and leave a step at the join.
    loop.Hum(0.5F, 10.3F, pure);  // moved to 10 Hz: five cycles in half a second
    const auto& d = loop.Data();
    EXPECT_NEAR(d.front(), 0.0F, 1e-6F);
    // The last sample lies one step before the wave returns to zero: 0.5 * sin(-0.0628), about
    // -0.031. The first sample, at zero, then continues the same wave.
    EXPECT_NEAR(d.back(), 0.5F * std::sin(-2.0 * std::numbers::pi * 10.0 / 1000.0), 1e-4);
}

TEST(SoundSynth, FinishingCutsToTheLengthAskedEndsInSilenceAndSetsTheLevel) {
    Synth s(8000, 2.0F);
    const std::array<float, 1> pure = {1.0F};
    s.Glide(0.0F, 0.1F, Synth::Curve{{0.0F, 440.0F}}, Synth::Curve{{0.0F, 1.0F}, {2.0F, 1.0F}}, pure);
    const auto clip = s.Finish("tone", -12.0F, 1.5F);
    // 1.5 s at 8000 samples a second is 12000, although the sound was made 2 s long.
    ASSERT_EQ(clip->Samples().size(), 12000U);
    EXPECT_EQ(clip->Samples().front(), 0);
    EXPECT_EQ(clip->Samples().back(), 0);
    // A steady sine at -12 dB: its RMS in the middle.
    double sq = 0.0;
    // These 8000 samples stay clear of both ends, which are brought to silence, and 32768 scales
    // the 16-bit values to a full scale of 1. A level of -12 dB is a mean square of about 0.063.
    for (std::size_t i = 2000; i < 10000; ++i) sq += std::pow(clip->Samples()[i] / 32768.0, 2);
    EXPECT_NEAR(10.0 * std::log10(sq / 8000.0), -12.0, 0.3);
}

TEST(SoundSynth, LoudnessOfKnownSignals) {
    std::vector<float> sine(8000), low(8000);
    for (std::size_t i = 0; i < sine.size(); ++i) {
        sine[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * 1000.0 * static_cast<double>(i) / 8000.0));
        low[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * 30.0 * static_cast<double>(i) / 8000.0));
    }
    // A sine of height 1 has a mean square of 0.5, and 10 * log10(0.5) is about -3.01.
    EXPECT_NEAR(Synth::Loudness(sine, 8000, false), -3.0F, 0.2F) << "a full-scale sine";
    // The last argument turns on the weighting by pitch; unweighted, this 30 Hz sine would measure
    // about -3 as well.
    EXPECT_LT(Synth::Loudness(low, 8000, true), -20.0F) << "the deep end counts for little";
    // Pure silence has no finite level in decibels, so the result has only to be very low; a NaN
    // would fail the comparison.
    EXPECT_LE(Synth::Loudness(std::vector<float>(100, 0.0F), 8000, false), -100.0F);
}

}  // namespace
}  // namespace coral::test
