// The wave cycle of the five series creatures: how many waves a series plays, how long the
// pauses are, what is logged, and that nothing of a wave outlives it.
#include <set>
#include <string>

#include "PrevFixture.h"

namespace coral::test {
namespace {

struct SeriesCase {
    const char* name;
    int code;
    bool real;
    std::set<int> waves;   // the possible numbers of waves of one series
    int pauseMin, pauseMax;  // whole seconds
    const char* begin;
    const char* end;
};

const SeriesCase SERIES[] = {
    {"jellyfish real", JELLYFISH, true, {1, 2, 4, 5, 6, 7}, 2, 14, "해파리 시작", "해파리 종료"},
    {"jellyfish fake", JELLYFISH, false, {1, 2, 3}, 2, 14, "해파리 시작", "해파리 종료"},
    {"turtle real", TURTLE, true, {1, 2, 4, 5, 6, 7}, 2, 14, "거북이 시작", "거북이 종료"},
    {"turtle fake", TURTLE, false, {1, 2, 3}, 2, 14, "거북이 시작", "거북이 종료"},
    {"shark real", SHARK, true, {3, 4, 5, 6, 7}, 0, 1, "상어 시작", "상어 종료"},
    {"shark fake", SHARK, false, {3, 4, 5, 6, 7}, 0, 1, "상어 시작", "상어 종료"},
    {"whale real", WHALE, true, {1, 2, 3, 4, 5, 6, 7}, 2, 3, "고래 시작", "고래 종료"},
    {"whale fake", WHALE, false, {1, 2, 3}, 2, 3, "고래 시작", "고래 종료"},
    {"gold whale real", GOLD_WHALE, true, {1, 2, 3, 4, 5, 6, 7}, 2, 3, "황금 고래 시작", "황금 고래 종료"},
    {"gold whale fake", GOLD_WHALE, false, {1, 2, 3}, 2, 3, "황금 고래 시작", "황금 고래 종료"},
};

class PrevSeriesTest : public PrevFixture {};

TEST_F(PrevSeriesTest, SeriesPlayTheirCountsWithWholeSecondPausesAndLeaveNothingBehind) {
    for (const SeriesCase& c : SERIES) {
        std::set<int> seen;
        for (std::uint64_t seed = 1; seed <= 14; ++seed) {
            SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
            Load(seed);
            const SeriesRun run = RunSeries(c.code, c.real, c.end);
            ASSERT_TRUE(run.bOver);
            seen.insert(run.nWaves);
            EXPECT_TRUE(c.waves.contains(run.nWaves)) << run.nWaves << " waves";
            EXPECT_EQ(Series(c.code).m_nWavesPlayed, run.nWaves);
            EXPECT_EQ(Series(c.code).m_nSeriesPlayed, 1);
            ASSERT_EQ(run.listGapFrames.size() + 1, static_cast<std::size_t>(run.nWaves));
            for (int gap : run.listGapFrames) {
                // The pause counts whole seconds and ends in the first frame past them.
                EXPECT_EQ((gap - 1) % 16, 0) << gap << " frames";
                EXPECT_GE((gap - 1) / 16, c.pauseMin);
                EXPECT_LE((gap - 1) / 16, c.pauseMax);
            }
            EXPECT_EQ(LogCount(c.begin), 1);
            EXPECT_EQ(LogCount(c.end), 1);
            EXPECT_FALSE(run.bEndTextEarly);
            EXPECT_FALSE(run.bLeftInPause);
            EXPECT_EQ(Objects(), nRest);
        }
        // A real jellyfish or turtle series is short or long with even chance; fourteen
        // series show both.
        if (c.waves.contains(4) && !c.waves.contains(3)) {
            EXPECT_LE(*seen.begin(), 2) << c.name;
            EXPECT_GE(*seen.rbegin(), 4) << c.name;
        }
    }
}

TEST_F(PrevSeriesTest, ASharkPauseOfNoSecondsStartsTheNextWaveInTheFirstFrameAfter) {
    bool seenZero = false;
    for (std::uint64_t seed = 1; seed <= 10 && !seenZero; ++seed) {
        Load(seed);
        const SeriesRun run = RunSeries(SHARK, true, "상어 종료");
        for (int gap : run.listGapFrames) seenZero = seenZero || gap == 1;
    }
    EXPECT_TRUE(seenZero);
}

// A caller's Begin in a pause starts the next wave at once, as one of the pending ones, and
// the series goes on with the caller's flag.
TEST_F(PrevSeriesTest, ACallersBeginInAPauseStartsTheNextWaveAtOnceWithItsFlag) {
    struct Case {
        int code;
        const char* begin;
    };
    for (const Case c : {Case{JELLYFISH, "해파리 시작"}, Case{TURTLE, "거북이 시작"}, Case{SHARK, "상어 시작"},
                         Case{WHALE, "고래 시작"}, Case{GOLD_WHALE, "황금 고래 시작"}}) {
        SCOPED_TRACE(c.code);
        // A series with at least two follow-ups, so one is still pending after the caller's.
        std::uint64_t seed = 1;
        for (;; ++seed) {
            ASSERT_LT(seed, 200U);
            Load(seed);
            prev->Begin(c.code, true);
            if (Series(c.code).m_nLastCount >= 2) break;
        }
        PrevSeries& s = Series(c.code);
        int guard = 0;
        while (s.m_bPlay && ++guard < 20000) Frames(1);
        ASSERT_FALSE(s.m_bPlay);
        const int pending = s.m_nLastCount;
        const std::size_t resting = Objects();

        prev->Begin(c.code, false);
        EXPECT_TRUE(s.m_bPlay);
        EXPECT_EQ(s.m_nLastCount, pending - 1);
        EXPECT_EQ(s.m_nWavesPlayed, 2);
        EXPECT_EQ(LogCount(c.begin), 1);
        if (c.code != SHARK) { EXPECT_GT(Objects(), resting); }

        // The next follow-up comes by itself and keeps the caller's flag.
        while (s.m_bPlay && ++guard < 40000) Frames(1);
        while (!s.m_bPlay && ++guard < 40000) Frames(1);
        ASSERT_TRUE(s.m_bPlay);
        EXPECT_EQ(s.m_nLastCount, pending - 2);
        if (c.code != SHARK) { EXPECT_FALSE(RealFlag(c.code)); }
    }
}

TEST_F(PrevSeriesTest, ABeginWhileAWaveIsOnScreenIsDroppedFlagIncluded) {
    for (int code : {JELLYFISH, TURTLE, SHARK, WHALE, GOLD_WHALE}) {
        SCOPED_TRACE(code);
        Load(7);
        prev->Begin(code, true);
        Frames(3);
        PrevSeries& s = Series(code);
        const int pending = s.m_nLastCount;
        const std::size_t objects = Objects();
        prev->Begin(code, false);
        EXPECT_EQ(s.m_nLastCount, pending);
        EXPECT_EQ(s.m_nWavesPlayed, 1);
        EXPECT_EQ(Objects(), objects);
        if (code != SHARK) { EXPECT_TRUE(RealFlag(code)); }
    }
}

// Each wave plays its creature's sound once; the whales' formations once per wave, not per
// lane.
TEST_F(PrevSeriesTest, EveryWavePlaysItsSound) {
    struct Case {
        int code;
        int sound;
    };
    for (const Case c : {Case{JELLYFISH, SoundManage::SFX_JELLY_FISH}, Case{TURTLE, SoundManage::SFX_TURTLE},
                         Case{WHALE, SoundManage::SFX_WHALE}, Case{GOLD_WHALE, SoundManage::SFX_WHALE},
                         Case{GAORI, SoundManage::SFX_GAORI}}) {
        SCOPED_TRACE(c.code);
        SetClip(c.sound, 0.5F);
        Load(3);
        prev->Begin(c.code, false);
        EXPECT_EQ(Channel(c.sound).VoiceCount(), 1U);
        if (c.code == GAORI) {
            clips.clear();
            continue;
        }
        PrevSeries& s = Series(c.code);
        int starts = 0;
        bool playing = true;
        for (int guard = 0; !s.IsOver() && guard < 20000; ++guard) {
            Frames(1);
            if (s.m_bPlay && !playing) {
                ++starts;
                EXPECT_EQ(Channel(c.sound).VoiceCount(), 1U);
            }
            playing = s.m_bPlay;
        }
        EXPECT_EQ(starts + 1, s.m_nWavesPlayed);
        clips.clear();
    }
}

TEST_F(PrevSeriesTest, TheWhalesSoundPlaysOncePerFormationNotPerLane) {
    SetClip(SoundManage::SFX_WHALE, 10.0F);
    Load(5);
    prev->Begin(WHALE, true);
    Frames(16 * 4);  // every lane has set off
    EXPECT_GE(Wh().m_nCount, 2);
    EXPECT_EQ(Channel(SoundManage::SFX_WHALE).VoiceCount(), 1U);
}

// The shark's theme starts with the series and is not stacked on itself: a wave adds it
// only once the channel has gone quiet.
TEST_F(PrevSeriesTest, TheSharkThemeIsPlayedOnlyWhenItsChannelIsQuiet) {
    struct Case {
        float clip;
        bool eachWave;  // quiet at every wave's start: played anew each time
    };
    for (const Case c : {Case{600.0F, false}, Case{0.5F, true}}) {
        SCOPED_TRACE(c.clip);
        SetClip(SoundManage::SFX_SHARK, c.clip);
        LoadSharks(11);
        prev->Begin(SHARK, true);
        EXPECT_EQ(Channel(SoundManage::SFX_SHARK).VoiceCount(), 1U);
        std::size_t most = 0;
        bool playing = true;
        int quietStarts = 0;
        for (int guard = 0; !Shk().IsOver() && guard < 20000; ++guard) {
            const bool quiet = !Channel(SoundManage::SFX_SHARK).IsPlaying();
            Frames(1);
            most = std::max(most, Channel(SoundManage::SFX_SHARK).VoiceCount());
            if (Shk().m_bPlay && !playing) {
                EXPECT_EQ(Channel(SoundManage::SFX_SHARK).VoiceCount(), 1U);
                quietStarts += quiet ? 1 : 0;
            }
            playing = Shk().m_bPlay;
        }
        EXPECT_EQ(most, 1U);
        EXPECT_EQ(quietStarts > 0, c.eachWave);
        clips.clear();
    }
}

}  // namespace
}  // namespace coral::test
