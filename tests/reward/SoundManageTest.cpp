// The sound manager on the game's own sound part, headless at 64 frames a second (a frame
// time exact in binary, so a clip's end falls on a frame that can be worked out from its
// length), with an output that records what a sound card would have been asked to do.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "platform/AudioSource.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SceneTable.h"
#include "platform/headless/HeadlessBackend.h"
#include "reward/SoundBank.h"
#include "reward/SoundManage.h"
#include "reward/SoundScene.h"

namespace coral::test {
namespace {

using SM = SoundManage;

// Stands in for a sound card by keeping a table of voices that have been started and not yet
// stopped. Nothing here drops a voice because its clip has run out: an entry leaves only through
// Stop, so whether a one-shot is over is asked of the manager, not of this table.
class RecordingOutput : public AudioOutput {
public:
    struct Voice {
        std::string strClip;
        bool bLoop;
        float fVolume;
    };
    // Voice numbers start at 1 and only rise, so the last entry of the ordered map is the newest
    // voice still listed; the volume test reads it through rbegin().
    int Play(const AudioClip& clip, bool loop, float volume) override {
        const int voice = ++nStarted;
        mapPlaying[voice] = {clip.Name(), loop, volume};
        return voice;
    }
    void Stop(int voice) override { mapPlaying.erase(voice); }
    void SetVolume(int voice, float volume) override {
        // A voice that has already been stopped is passed over; writing through operator[] would
        // bring it back as an empty entry.
        if (auto it = mapPlaying.find(voice); it != mapPlaying.end()) it->second.fVolume = volume;
    }
    int Sounding(std::string_view clip) const {
        int n = 0;
        for (const auto& [id, v] : mapPlaying) n += v.strClip == clip ? 1 : 0;
        return n;
    }
    std::map<int, Voice> mapPlaying;
    // Never goes down, so tests compare it before and after a call to see how many voices that
    // call started.
    int nStarted = 0;
};

class RecordingBackend : public HeadlessBackend {
public:
    explicit RecordingBackend(float dt) : HeadlessBackend(dt) {}
    AudioOutput* Audio() override { return &output; }
    RecordingOutput output;
};

// Every load of the scene builds a new set of parts, and Sound() and Channel() look theirs up
// through it on each call. A reference taken before Load() must not be used after it.
class SoundManageTest : public ::testing::Test {
protected:
    static constexpr float DT = 1.0F / 64.0F;

    SoundManageTest() {
        engine.RegisterScene("Main", [this](Scene& scene, SceneLoadSteps&) {
            parts = std::make_unique<SceneParts>();
            BuildSoundPart(scene, *parts);
        });
        Load();
    }
    // The published pointer is static and outlives the fixture. It is cleared here, before the
    // engine member is destroyed, so the next test does not begin with a pointer to this test's
    // manager.
    ~SoundManageTest() override { SM::g_Sound = nullptr; }

    void Load() {
        engine.LoadScene("Main");
        Frames(1);  // the start step makes the channels
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(DT);
    }
    SM& Sound() const { return *parts->Get("Sound").GetComponent<SM>(); }
    // The position among the child sources is the sound index. at() throws on a bad index instead
    // of reading past the list.
    const AudioSource& Channel(int index) const {
        return *parts->Get("Sound").GetComponentsInChildren<AudioSource>(true).at(static_cast<std::size_t>(index));
    }
    // Frames a one-shot of that index sounds: its channel counts down the clip's length.
    int FramesOf(int index) const {
        // Rounds up, because a clip that ends inside a frame still takes that whole frame: 0.5 s
        // is 32 frames, 0.51 s is 32.64 and so 33. Dividing by 1/64 is exact, so no rounding error
        // can add a frame.
        return static_cast<int>(std::ceil(static_cast<double>(Sound().m_sfx.at(static_cast<std::size_t>(index))->Length()) / DT));
    }
    std::string Clip(int index) const { return std::string(SoundBank::ClipName(index)); }

    // Declaration order matters: the engine is built on the backend and the assets, so both come
    // before it and are destroyed after it.
    RecordingBackend backend{DT};
    AssetFolder assets{"."};
    Engine engine{backend, assets};
    std::unique_ptr<SceneParts> parts;
};

TEST_F(SoundManageTest, ThePartPublishesOneManagerWithAChannelAndANamedClipPerIndex) {
    SM& sound = Sound();
    EXPECT_EQ(SM::g_Sound, &sound);
    EXPECT_EQ(sound.ExecutionOrder(), -90);
    // Asserted, not just expected, since the loop below indexes the list up to 21.
    ASSERT_EQ(sound.m_sfx.size(), 22U);
    EXPECT_EQ(sound.SFX_COUNT, 22);
    ASSERT_EQ(parts->Get("Sound").GetComponentsInChildren<AudioSource>(true).size(), 22U);
    for (int i = 0; i < 22; ++i) {
        const auto& clip = sound.m_sfx[static_cast<std::size_t>(i)];
        EXPECT_EQ(Channel(i).Clip(), clip) << "channel " << i << " plays clip " << i;
        EXPECT_EQ(engine.GetResources().LoadClip(Clip(i)), clip) << Clip(i) << " is in the resource cache";
        EXPECT_TRUE(sound.IsOver(i)) << "nothing plays on its own";
    }
}

TEST_F(SoundManageTest, ALoopStartedTwiceRunsOnceAndOnlyTakesTheNewVolume) {
    Sound().Play(SM::SFX_REEL_ROLL, true);
    Frames(10);
    // The manager's volume is in hundredths, so 50 reaches the channel as 0.5.
    Sound().m_nVolume = 50;
    Sound().Play(SM::SFX_REEL_ROLL, true);
    EXPECT_EQ(backend.output.nStarted, 1) << "the second call does not start it again";
    EXPECT_EQ(Channel(SM::SFX_REEL_ROLL).VoiceCount(), 1U);
    EXPECT_FLOAT_EQ(Channel(SM::SFX_REEL_ROLL).Volume(), 0.5F);
    // Only one voice was ever started, so begin() is that loop.
    EXPECT_FLOAT_EQ(backend.output.mapPlaying.begin()->second.fVolume, 0.5F) << "the sounding loop follows";
    EXPECT_TRUE(backend.output.mapPlaying.begin()->second.bLoop);
    Frames(5 * FramesOf(SM::SFX_REEL_ROLL));
    EXPECT_FALSE(Sound().IsOver(SM::SFX_REEL_ROLL)) << "a loop runs until it is stopped";
}

TEST_F(SoundManageTest, OverlappingOneShotsAreAllHeardAndTheChannelPlaysUntilTheLastEnds) {
    const int n = FramesOf(SM::SFX_SHARK);
    // With at least 3 frames the three starting points differ: for n = 3 they are 0, 1 and 2.
    ASSERT_GT(n, 2);
    // The second shark starts at once, halfway through the first, or in the first's last frame.
    for (const int later : {0, n / 2, n - 1}) {
        SCOPED_TRACE(later);
        const int before = backend.output.nStarted;
        Sound().Play(SM::SFX_SHARK, false);
        Frames(later);
        Sound().Play(SM::SFX_SHARK, false);
        EXPECT_EQ(backend.output.nStarted - before, 2) << "the second plays over the first";
        EXPECT_EQ(Channel(SM::SFX_SHARK).VoiceCount(), 2U);
        // Stops one frame short of the first clip's end. With n = 10 and later = 5, the ticks
        // reach frame 9 here, 10 after the next one, 14 before the second clip's last frame and 15
        // at its end.
        Frames(n - later - 1);
        EXPECT_FALSE(Sound().IsOver(SM::SFX_SHARK)) << "the first's last frame";
        Frames(1);
        EXPECT_EQ(Channel(SM::SFX_SHARK).VoiceCount(), later == 0 ? 0U : 1U) << "the first has ended";
        // When both started together this asks for -1 frames, which the loop in Frames() turns
        // into no tick at all.
        Frames(later - 1);
        if (later > 0) {
            EXPECT_FALSE(Sound().IsOver(SM::SFX_SHARK)) << "the second's last frame";
        }
        Frames(later > 0 ? 1 : 0);
        EXPECT_TRUE(Sound().IsOver(SM::SFX_SHARK)) << "over when both have ended";
    }
}

TEST_F(SoundManageTest, StopSilencesALoopAtOnceAndPlayStartsItAfresh) {
    for (const int index : {SM::SFX_CALC, SM::SFX_REEL_ROLL, SM::SFX_SHIP_BG}) {
        SCOPED_TRACE(Clip(index));
        Sound().Play(index, true);
        Frames(7);
        Sound().Stop(index);
        EXPECT_TRUE(Sound().IsOver(index));
        EXPECT_EQ(backend.output.Sounding(Clip(index)), 0) << "silenced, not left to run out";
        const int before = backend.output.nStarted;
        Sound().Play(index, true);
        EXPECT_FALSE(Sound().IsOver(index));
        EXPECT_EQ(backend.output.nStarted - before, 1) << "a new voice: from the beginning";
        EXPECT_EQ(backend.output.Sounding(Clip(index)), 1);
        Sound().Stop(index);
    }
}

TEST_F(SoundManageTest, EverySoundPlaysAtFullVolumeButTheReelStopAtSevenTenths) {
    for (int i = 0; i < 22; ++i) {
        SCOPED_TRACE(Clip(i));
        const float expected = i == SM::SFX_REEL_STOP ? 0.7F : 1.0F;
        Sound().Play(i, SoundBank::IsLoop(i));
        EXPECT_NEAR(Channel(i).Volume(), expected, 1e-6F);
        // The newest voice belongs to the Play just made, whatever is still sounding from earlier
        // rounds.
        EXPECT_NEAR(backend.output.mapPlaying.rbegin()->second.fVolume, expected, 1e-6F);
        EXPECT_EQ(backend.output.mapPlaying.rbegin()->second.strClip, Clip(i));
    }
    // Each index has a channel of its own: stopping the loops leaves every one-shot sounding.
    for (int i = 0; i < 22; ++i)
        if (SoundBank::IsLoop(i)) Sound().Stop(i);
    // No frame has passed since the sounds were started, so a one-shot can't have ended by itself;
    // whatever is over was stopped.
    for (int i = 0; i < 22; ++i) EXPECT_EQ(Sound().IsOver(i), SoundBank::IsLoop(i)) << Clip(i);
}

TEST_F(SoundManageTest, AnIndexWithoutAChannelIsQuietlyIgnored) {
    // One below the range, the first index past it, and one far beyond.
    for (const int index : {-1, 22, 1000}) {
        Sound().Play(index, false);
        Sound().Play(index, true);
        Sound().SetLoop(index, true);
        Sound().Stop(index);
        EXPECT_TRUE(Sound().IsOver(index)) << index;
    }
    EXPECT_EQ(backend.output.nStarted, 0);
}

TEST_F(SoundManageTest, AGameSceneLoadedAgainGetsChannelsOfItsOwn) {
    Sound().Play(SM::SFX_REEL_ROLL, true);
    Load();
    EXPECT_EQ(backend.output.Sounding(Clip(SM::SFX_REEL_ROLL)), 0) << "the old scene's loop went with it";
    // Fetched after the reload, because the earlier manager belonged to the scene that was
    // replaced.
    SM& fresh = Sound();
    EXPECT_EQ(SM::g_Sound, &fresh) << "the new manager is the one published";
    ASSERT_EQ(parts->Get("Sound").GetComponentsInChildren<AudioSource>(true).size(), 22U);
    for (const int index : {SM::SFX_REEL_ROLL, SM::SFX_SHARK, SM::SFX_BG2}) {
        fresh.Play(index, index == SM::SFX_REEL_ROLL);
        EXPECT_FALSE(fresh.IsOver(index)) << Clip(index) << " plays in the reloaded scene";
    }
    EXPECT_EQ(backend.output.Sounding(Clip(SM::SFX_SHARK)), 1);
}

}  // namespace
}  // namespace coral::test
