#pragma once
// Our small synthesiser: a mono track in floating point that instruments are played into
// (mallets, bells, pads, bass, brass, drums, filtered noise, gliding voices), a few effects
// over the whole track (filters, echo, a little room) and a finishing step that levels the
// sound, keeps it out of clipping and hands it over as 16-bit PCM.
//
// A loop track is circular: whatever rings past its end is folded onto its start and the
// effects run round it until they settle, so the last sample leads into the first as if the
// clip had always been playing. A one-shot track keeps its tails and is trimmed to what is
// heard when it is finished.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/Audio.h"

namespace coral {

class Synth {
public:
    // A value over time: straight lines between (seconds, value) points, held after the last.
    struct Curve {
        Curve(std::initializer_list<std::pair<float, float>> points) : m_vecPoints(points) {}
        float At(float t) const;
        float End() const { return m_vecPoints.empty() ? 0.0F : m_vecPoints.back().first; }
        std::vector<std::pair<float, float>> m_vecPoints;
    };
    // One ringing mode of a struck body: frequency ratio to the note, level, seconds to fade by 1/e.
    struct Partial {
        float fRatio;
        float fAmp;
        float fDecay;
    };
    enum class Band { Low, Mid, High };

    Synth(int rate, float seconds, bool loop = false, std::uint32_t seed = 1U);

    int Rate() const { return m_nRate; }
    bool IsLoop() const { return m_bLoop; }
    std::size_t Size() const { return m_vecData.size(); }
    const std::vector<float>& Data() const { return m_vecData; }

    static float Midi(float note);

    // --- instruments; t is the start in seconds, vol the level before the track is levelled
    void Modal(float t, float freq, float vol, std::span<const Partial> partials, float attack = 0.002F);
    void Marimba(float t, float freq, float vol);
    void Kalimba(float t, float freq, float vol);
    void Celesta(float t, float freq, float vol);
    void Glass(float t, float freq, float vol);
    // Two-operator FM: a carrier at freq, a modulator at ratio * freq whose depth fades with the note.
    void Bell(float t, float freq, float vol, float ratio = 3.5F, float index = 2.0F, float decay = 0.8F);
    void Pad(float t, float dur, std::span<const float> freqs, float vol, float cutoff = 1100.0F);
    void Bass(float t, float dur, float freq, float vol);
    void Brass(float t, float dur, float freq, float vol);
    void Kick(float t, float vol);
    void Shaker(float t, float vol);
    void Wood(float t, float freq, float vol);
    void Timpani(float t, float freq, float vol, float decay = 1.0F);
    void Bubble(float t, float freq, float vol);
    // Noise under an amplitude curve through a filter whose frequency follows its own curve;
    // brown noise (each sample a step from the last) for rumbles.
    void Noise(float t, float vol, const Curve& amp, const Curve& hz, Band band, float q = 0.7F, bool brown = false);
    // A pitched voice following a pitch curve (Hz), with harmonics at the given levels and vibrato.
    void Glide(float t, float vol, const Curve& hz, const Curve& amp, std::span<const float> harmonics,
               float vibratoHz = 0.0F, float vibratoDepth = 0.0F);

    // --- for loops: steady sounds that run round the whole track with no seam. A hum's
    // frequency is moved to the nearest whole number of cycles per loop; choose the wobble
    // (a slow swell of the level) the same way.
    void Bed(float vol, Band band, float hz, float q = 0.7F, bool brown = false, float wobbleHz = 0.0F,
             float wobbleDepth = 0.0F);
    void Hum(float vol, float hz, std::span<const float> harmonics, float wobbleHz = 0.0F, float wobbleDepth = 0.0F);

    // Another track mixed in from t seconds (a loop folds it round).
    void Add(const Synth& other, float gain, float t = 0.0F);

    // --- over the whole track
    void Filter(Band band, float hz, float q = 0.7F);
    void Echo(float delay, float feedback, float wet, float damp = 0.3F);
    void Reverb(float wet, float size = 0.5F, float damp = 0.4F);
    void Gain(float factor);

    // Removes any offset, trims a one-shot to what is heard and at most to `seconds` when
    // that is given (fading out at the end, easing in at the start), sets the level to
    // `loudness` (dB of the loudest 0.4 s, see Loudness) and rounds off the rare peaks that
    // would pass `ceiling` dBFS.
    std::shared_ptr<AudioClip> Finish(std::string name, float loudness, float seconds = 0.0F, float ceiling = -1.5F);

    // How loud a sound is heard: the mean square of its loudest 0.4 s (all of it when shorter;
    // round the join for a loop), after a high-pass at 100 Hz, as the ear and a phone's
    // speaker give little to the deep end. In dB below full scale.
    static float Loudness(std::span<const float> samples, int rate, bool loop);

private:
    std::size_t Index(float t) const;
    float Wobble(std::size_t i, float hz, float depth) const;
    void Mix(std::size_t at, std::span<const float> voice);
    float Random();  // -1 .. 1, repeatable from the seed
    // Runs a stateful effect over the track; round a loop until its state has settled, so the
    // pass that is kept starts where the previous round ended.
    template <class Step>
    void Process(Step&& step, int settle);

    int m_nRate;
    bool m_bLoop;
    std::uint32_t m_nNoise;
    std::vector<float> m_vecData;
};

}  // namespace coral
