// The synthesised clips measured the way one would look at them in a wave editor: lengths,
// peaks, offset, silent ends, seamless loops, levels against each other and the memory the
// whole set takes. The figures are worked out here from the samples, not by the synthesiser.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "reward/SoundBank.h"
#include "reward/SoundManage.h"

namespace coral::test {
namespace {

using SM = SoundManage;

// The whole set, music included, stays under this many bytes of PCM.
constexpr std::size_t BUDGET = 7U * 1024U * 1024U;

// Built on first use and kept for the whole run, so the tests share one synthesis. As these clips
// stay alive, those of a second Make() cannot land at the same addresses, which the pointer
// comparison further down relies on.
const std::vector<std::shared_ptr<const AudioClip>>& Bank() {
    static const auto clips = SoundBank::Make();
    return clips;
}

// Dividing by 32768 maps the 16-bit range to -1 up to just under 1, so the limits below are
// fractions of full scale.
std::vector<double> Wave(int index) {
    const auto& pcm = Bank().at(static_cast<std::size_t>(index))->Samples();
    std::vector<double> out(pcm.size());
    for (std::size_t i = 0; i < pcm.size(); ++i) out[i] = pcm[i] / 32768.0;
    return out;
}

// Sorts its own copy. The rank is rounded down: 1000 values at p = 0.995 give 994.005, so v[994].
// The empty case is caught because size() - 1 would wrap around.
double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

// RMS of the loudest 0.4 s (or of the whole clip when it is shorter), in dBFS, as heard:
// after two first-order high-passes at 100 Hz, since a phone's speaker and the ear make
// little of the deep end.
double HeardDb(int index) {
    const auto w = Wave(index);
    const double rate = Bank()[static_cast<std::size_t>(index)]->Rate();
    // Coefficient of a first-order high-pass. It follows the clip's rate, about 0.972 at 22050 Hz
    // and 0.962 at 16000 Hz, which keeps the corner at 100 Hz for both.
    const double a = 1.0 / (1.0 + 2.0 * 3.141592653589793 * 100.0 / rate);
    std::vector<double> hp(w.size());
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    for (std::size_t i = 0; i < w.size(); ++i) {
        // Each stage needs its previous input, so x1 and x2 are updated after use. The second
        // stage filters the output of the first.
        y1 = a * (y1 + w[i] - x1);
        x1 = w[i];
        y2 = a * (y2 + y1 - x2);
        x2 = y1;
        hp[i] = y2;
    }
    const std::size_t win = std::min(hp.size(), static_cast<std::size_t>(rate * 0.4));
    double sum = 0.0, best = 0.0;
    for (std::size_t i = 0; i < hp.size(); ++i) {
        sum += hp[i] * hp[i];
        // A running sum over the last `win` squares: the newest goes in and the one that falls out
        // is taken off. At 16000 Hz the window is 6400 samples.
        if (i >= win) sum -= hp[i - win] * hp[i - win];
        best = std::max(best, sum);
    }
    // Ten times the log of the mean square equals twenty times the log of the RMS. The 1e-12 puts
    // silence at -120 dB instead of minus infinity.
    return 10.0 * std::log10(best / static_cast<double>(win) + 1e-12);
}

std::string Name(int index) { return std::string(SoundBank::ClipName(index)); }

TEST(SoundBank, MakesEveryClipNamedInIndexOrderMonoAtARateThatSuitsIt) {
    ASSERT_EQ(Bank().size(), static_cast<std::size_t>(SM::SFX_DEFAULT_COUNT));
    std::set<std::string> names;
    for (int i = 0; i < SM::SFX_DEFAULT_COUNT; ++i) {
        const AudioClip& c = *Bank()[static_cast<std::size_t>(i)];
        EXPECT_EQ(c.Name(), Name(i));
        EXPECT_TRUE(Name(i).starts_with("sfx/")) << Name(i);
        names.insert(c.Name());
        EXPECT_EQ(c.Channels(), 1) << Name(i);
        EXPECT_TRUE(c.Rate() == 16000 || c.Rate() == 22050) << Name(i) << " at " << c.Rate();
    }
    EXPECT_EQ(names.size(), Bank().size()) << "every name once";
    EXPECT_EQ(SoundBank::ClipName(-1), "");
    EXPECT_EQ(SoundBank::ClipName(SM::SFX_DEFAULT_COUNT), "");
}

TEST(SoundBank, EachClipLastsAsLongAsItsUseWants) {
    struct Case {
        int index;
        float fMin, fMax;
    };
    // The limits are in seconds, inclusive, and concern the clip rather than the celebration: the
    // bar's clip lasts 3.5 s at most while its celebration holds for 81 s. A clip missing from
    // this list gets no length check.
    for (const Case c : {Case{SM::SFX_BG1, 30.0F, 45.0F}, Case{SM::SFX_BG2, 30.0F, 45.0F}, Case{SM::SFX_BG3, 30.0F, 45.0F},
                         Case{SM::SFX_REEL_ROLL, 0.9F, 1.1F}, Case{SM::SFX_CALC, 0.4F, 0.6F}, Case{SM::SFX_SHIP_BG, 1.8F, 2.2F},
                         Case{SM::SFX_REEL_STOP, 0.15F, 0.6F}, Case{SM::SFX_BINGO_LINE, 0.5F, 1.6F},
                         Case{SM::SFX_CHANGE_THUNDER, 1.0F, 1.6F}, Case{SM::SFX_NIGHT_THUNDER, 2.5F, 3.6F},
                         Case{SM::SFX_MISSILE, 0.5F, 1.3F}, Case{SM::SFX_BOOM, 0.6F, 1.1F}, Case{SM::SFX_SHARK, 1.7F, 2.5F},
                         Case{SM::SFX_WHALE, 3.0F, 4.2F}, Case{SM::SFX_JOKER, 4.5F, 6.5F}, Case{SM::SFX_TURTLE, 0.6F, 2.0F},
                         Case{SM::SFX_JELLY_FISH, 0.8F, 2.5F}, Case{SM::SFX_GAORI, 0.8F, 2.5F},
                         Case{SM::SFX_TARGET, 1.5F, 3.5F}, Case{SM::SFX_STAR, 1.5F, 3.5F}, Case{SM::SFX_SEVEN, 1.5F, 3.5F},
                         Case{SM::SFX_BAR, 1.5F, 3.5F}}) {
        const float len = Bank()[static_cast<std::size_t>(c.index)]->Length();
        EXPECT_GE(len, c.fMin) << Name(c.index);
        EXPECT_LE(len, c.fMax) << Name(c.index);
    }
}

TEST(SoundBank, NoClipClipsOrCarriesAnOffsetAndNoneIsSilent) {
    // About 0.891 of full scale, so a sample of 29205 is already too loud. The offset limit of
    // 0.002 further down is about 65 steps of the 16-bit range.
    const double ceiling = std::pow(10.0, -1.0 / 20.0);
    for (int i = 0; i < SM::SFX_DEFAULT_COUNT; ++i) {
        const auto w = Wave(i);
        double peak = 0.0, sum = 0.0;
        for (const double x : w) {
            peak = std::max(peak, std::fabs(x));
            sum += x;
        }
        EXPECT_LT(peak, ceiling) << Name(i) << " peaks at or over -1 dBFS";
        EXPECT_GT(peak, 0.1) << Name(i) << " is all but silent";
        EXPECT_LT(std::fabs(sum / static_cast<double>(w.size())), 0.002) << Name(i) << " sits off the centre line";
    }
}

TEST(SoundBank, OneShotsStartAndEndInSilence) {
    for (int i = 0; i < SM::SFX_DEFAULT_COUNT; ++i) {
        if (SoundBank::IsLoop(i)) continue;
        const auto w = Wave(i);
        double peak = 0.0;
        for (const double x : w) peak = std::max(peak, std::fabs(x));
        EXPECT_LT(std::fabs(w.front()), 0.001) << Name(i) << " starts with a click";
        EXPECT_LT(std::fabs(w.back()), 0.001) << Name(i) << " ends with a click";
        // Eased in and out: the first and the last half millisecond stay far under the peak.
        const std::size_t edge = static_cast<std::size_t>(Bank()[static_cast<std::size_t>(i)]->Rate()) / 2000;
        // Half a millisecond is 11 samples at 22050 Hz and 8 at 16000 Hz. The limit follows the
        // clip's own peak, so a quiet clip does not get off more lightly.
        for (std::size_t k = 0; k < edge; ++k) {
            EXPECT_LT(std::fabs(w[k]), 0.1 * peak) << Name(i) << " at its start, sample " << k;
            EXPECT_LT(std::fabs(w[w.size() - 1 - k]), 0.1 * peak) << Name(i) << " at its end, sample " << k;
        }
    }
}

TEST(SoundBank, LoopsRunRoundWithoutASeam) {
    int loops = 0;
    for (int i = 0; i < SM::SFX_DEFAULT_COUNT; ++i) {
        if (!SoundBank::IsLoop(i)) continue;
        ++loops;
        const auto w = Wave(i);
        const std::size_t n = w.size();
        // Step and bend (second difference) round the clip as if it played on and on; those
        // across the join must look like any other moment of it.
        std::vector<double> steps(n), bends(n);
        for (std::size_t k = 0; k < n; ++k) {
            // Adding n first keeps the unsigned index from wrapping below zero at k = 0.
            const double prev = w[(k + n - 1) % n], next = w[(k + 1) % n];
            steps[k] = std::fabs(next - w[k]);
            bends[k] = std::fabs(next - 2.0 * w[k] + prev);
        }
        // The 99.5th percentile instead of the maximum: a join among the steepest half per cent
        // fails even if the clip has sharper moments elsewhere. steps[n - 1] is the one step
        // across the join, while bends[0] and bends[n - 1] are the two bends that reach over it.
        const double stepLimit = Percentile(steps, 0.995), bendLimit = Percentile(bends, 0.995);
        EXPECT_LE(steps[n - 1], stepLimit) << Name(i) << ": last to first sample";
        EXPECT_LE(bends[0], bendLimit) << Name(i);
        EXPECT_LE(bends[n - 1], bendLimit) << Name(i);
    }
    // IsLoop() decides whether a clip is measured here or as a one-shot, so a clip that changes
    // sides would be held to other rules; the count gives that away.
    EXPECT_EQ(loops, 3) << "the reel roll, the count-up and the submarine hum";
}

TEST(SoundBank, TheMusicSitsUnderTheEffectsAndTheEffectsMatchEachOther) {
    const std::set<int> music = {SM::SFX_BG1, SM::SFX_BG2, SM::SFX_BG3};
    // Quiet on purpose: far-off thunder and the reels' and the engine's running loops.
    const std::set<int> background = {SM::SFX_NIGHT_THUNDER, SM::SFX_REEL_ROLL, SM::SFX_CALC, SM::SFX_SHIP_BG};
    double loudestMusic = -120.0, quietestEffect = 0.0, loudestEffect = -120.0, loudestBackground = -120.0;
    for (int i = 0; i < SM::SFX_DEFAULT_COUNT; ++i) {
        const double db = HeardDb(i);
        if (music.contains(i)) {
            loudestMusic = std::max(loudestMusic, db);
        } else if (background.contains(i)) {
            loudestBackground = std::max(loudestBackground, db);
        } else {
            quietestEffect = std::min(quietestEffect, db);
            loudestEffect = std::max(loudestEffect, db);
        }
    }
    // With the quietest effect at -20 dB, the music may reach -23, the background -20 and the
    // loudest effect -12. Together with the -30 floor for the music, this keeps the quietest
    // effect at -27 or above.
    EXPECT_LE(loudestMusic, quietestEffect - 3.0) << "every effect is heard over the music";
    EXPECT_LE(loudestEffect - quietestEffect, 8.0) << "no effect jumps out of the set";
    EXPECT_LE(loudestBackground, quietestEffect) << "the loops and the far thunder stay in the background";
    EXPECT_GE(loudestMusic, -30.0) << "the music is still heard";
}

TEST(SoundBank, TheWholeSetFitsItsBudget) {
    std::size_t bytes = 0;
    // The budget holds about 166 s of mono 16-bit sound at 22050 Hz. Three music clips of 45 s at
    // that rate would take nearly 6 million of its 7.3 million bytes.
    for (const auto& c : Bank()) bytes += c->Samples().size() * sizeof(std::int16_t);
    EXPECT_LT(bytes, BUDGET);
}

TEST(SoundBank, EveryCallHandsOutClipsOfItsOwnWithTheSameSound) {
    const auto again = SoundBank::Make();
    ASSERT_EQ(again.size(), Bank().size());
    for (std::size_t i = 0; i < again.size(); ++i) {
        EXPECT_NE(again[i], Bank()[i]) << "a back end keeps its copy on the clip object";
        // Compared sample for sample, so any randomness in the synthesis has to repeat from call
        // to call.
        EXPECT_EQ(again[i]->Samples(), Bank()[i]->Samples()) << Name(static_cast<int>(i));
        EXPECT_EQ(again[i]->Rate(), Bank()[i]->Rate());
    }
}

TEST(SoundBank, WavFilesReadBackAsTheSameClip) {
    for (const int index : {SM::SFX_CALC, SM::SFX_BOOM}) {
        const AudioClip& c = *Bank()[static_cast<std::size_t>(index)];
        std::string error;
        // The samples must come back exactly, so the file has to keep the 16-bit values without
        // rescaling them.
        const auto back = AudioClip::FromWav(c.Name(), SoundBank::ToWav(c), &error);
        ASSERT_NE(back, nullptr) << error;
        EXPECT_EQ(back->Rate(), c.Rate());
        EXPECT_EQ(back->Channels(), 1);
        EXPECT_EQ(back->Samples(), c.Samples());
    }
}

}  // namespace
}  // namespace coral::test
