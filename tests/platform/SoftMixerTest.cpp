// The mix the sound card plays: everything summed, and kept under full scale by the limiter;
// loops that come in from silence and stops that fade, so nothing clicks.
#include "platform/SoftMixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace coral {
namespace {

constexpr int RATE = 22050;

// A steady sine that starts at its crest, as a loop cut anywhere does: amplitude 0 .. 1.
std::shared_ptr<AudioClip> Sine(float amplitude, float hz, float seconds, float phase = 1.5707964F) {
    std::vector<std::int16_t> s(static_cast<std::size_t>(seconds * RATE));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<std::int16_t>(std::lround(
            32767.0 * amplitude * std::sin(phase + 6.283185307 * hz * static_cast<double>(i) / RATE)));
    return std::make_shared<AudioClip>("sine", std::move(s), RATE, 1);
}

std::vector<std::int16_t> Render(SoftMixer& mixer, float seconds) {
    std::vector<std::int16_t> out(2 * static_cast<std::size_t>(seconds * RATE));
    mixer.Render(out.data(), out.size() / 2);
    return out;
}

int Peak(const std::vector<std::int16_t>& pcm) {
    int peak = 0;
    for (std::int16_t s : pcm) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

int LargestStep(const std::vector<std::int16_t>& pcm, std::size_t from, std::size_t to) {
    int step = 0;
    for (std::size_t i = from + 2; i < std::min(to, pcm.size()); i += 2)
        step = std::max(step, std::abs(static_cast<int>(pcm[i]) - static_cast<int>(pcm[i - 2])));
    return step;
}

TEST(SoftMixer, HoweverManyVoicesPileUpTheOutputStaysUnderFullScale) {
    struct Case {
        int voices;
        float amplitude;
    };
    for (const Case c : {Case{2, 0.7F}, Case{6, 0.9F}, Case{20, 1.0F}}) {
        SoftMixer mixer(RATE, 2);
        auto clip = Sine(c.amplitude, 55.0F, 1.0F);
        for (int i = 0; i < c.voices; ++i) ASSERT_GT(mixer.Play(*clip, false, 1.0F), 0);
        const auto out = Render(mixer, 1.0F);
        EXPECT_GT(mixer.PeakBeforeLimit(), 1.0F) << c.voices;  // the sum alone would clip
        EXPECT_LE(Peak(out), static_cast<int>(SoftMixer::CEILING * 32767.0F) + 1) << c.voices;
        // Held down, not cut off: the loud stretch is still loud.
        EXPECT_GT(Peak(out), 20000) << c.voices;
    }
}

TEST(SoftMixer, AQuietMixPassesUntouchedAndAVolumeScalesIt) {
    for (const float volume : {1.0F, 0.5F, 0.0F}) {
        SoftMixer mixer(RATE, 1);
        auto clip = Sine(0.3F, 440.0F, 0.5F, 0.0F);
        mixer.Play(*clip, false, volume);
        std::vector<std::int16_t> out(RATE / 2);
        mixer.Render(out.data(), out.size());
        const std::size_t delay = static_cast<std::size_t>(std::lround(SoftMixer::LOOKAHEAD * RATE)) - 1;
        for (std::size_t i = 0; i + delay < out.size(); i += 97)
            ASSERT_NEAR(out[i + delay], volume * clip->Samples()[i], 2.0F) << volume << " at " << i;
    }
}

TEST(SoftMixer, LoopsComeInFromSilenceAndStopsFadeOut) {
    SoftMixer mixer(RATE, 2);
    // A hum whose first sample is near -6 dBFS, as a loop that joins seamlessly may start.
    auto hum = Sine(0.5F, 110.0F, 1.0F);
    ASSERT_GT(std::abs(hum->Samples()[0]), 16000);
    const int voice = mixer.Play(*hum, true, 1.0F);
    const auto start = Render(mixer, 0.2F);
    EXPECT_LT(Peak(std::vector<std::int16_t>(start.begin(), start.begin() + 2 * 60)), 3000);
    // A 110 Hz wave of this size moves at most ~1600 a sample; a click would be a jump of thousands.
    EXPECT_LT(LargestStep(start, 0, start.size()), 1700);
    mixer.Stop(voice);
    const auto stop = Render(mixer, 0.1F);
    EXPECT_LT(LargestStep(stop, 0, stop.size()), 1700);
    EXPECT_EQ(Peak(std::vector<std::int16_t>(stop.end() - 200, stop.end())), 0);
    EXPECT_EQ(mixer.Voices(), 0U);
}

TEST(SoftMixer, AVoiceOutlivesItsClipAndOneShotsEndByThemselves) {
    SoftMixer mixer(RATE, 2);
    {
        auto clip = Sine(0.5F, 220.0F, 0.1F);
        mixer.Play(*clip, false, 1.0F);
    }  // the clip is gone while its voice sounds
    const auto out = Render(mixer, 0.2F);
    EXPECT_GT(Peak(out), 10000);
    EXPECT_EQ(mixer.Voices(), 0U);
}

}  // namespace
}  // namespace coral
