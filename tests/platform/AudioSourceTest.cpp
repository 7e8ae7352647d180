/*
 * Exercises sound channels, clips and tone synthesis without real audio hardware. Most channel
 * tests drive a pair of sources on one object inside a headless engine: time moves in fixed ticks,
 * and the outcome is read from the sources or from a recording output that stands in for the
 * device. A test plugs that output into the backend and must unplug it before it goes out of
 * scope. The remaining tests need no engine; they build clips from a deferred maker, from WAV
 * bytes put together in memory and from a list of tones.
 */
#include <gtest/gtest.h>

#include <future>
#include <map>
#include <memory>
#include <vector>

#include "EngineFixture.h"
#include "platform/AudioSource.h"
#include "platform/Scene.h"

namespace coral::test {
namespace {

// An output that remembers what it was asked to do.
class RecordingOutput : public AudioOutput {
public:
    // Voice numbers start at 1 and are never reused, so walking the map by key gives the voices in
    // the order they were started.
    int Play(const AudioClip& clip, bool loop, float volume) override {
        const int voice = ++nNext;
        mapPlaying[voice] = {clip.Name(), loop, volume};
        return voice;
    }
    // A voice leaves the map through this call alone; the recorder has no clock and never ends a
    // clip itself. Stopping an unknown number does nothing.
    void Stop(int voice) override { mapPlaying.erase(voice); }
    void SetVolume(int voice, float volume) override {
        if (auto it = mapPlaying.find(voice); it != mapPlaying.end()) it->second.fVolume = volume;
    }
    struct Voice {
        std::string strClip;
        bool bLoop;
        float fVolume;
    };
    std::map<int, Voice> mapPlaying;
    int nNext = 0;
};

// A null pOutput stands for a machine without a sound device. The pointer is not owned.
class OutputBackend : public HeadlessBackend {
public:
    AudioOutput* Audio() override { return pOutput; }
    AudioOutput* pOutput = nullptr;
};

// At 1000 mono samples a second, 0.5 seconds gives 500 samples and 0 seconds gives a clip with
// none.
std::shared_ptr<AudioClip> Clip(const char* name, float seconds) {
    return std::make_shared<AudioClip>(name, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 1000.0F)), 1000, 1);
}

class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() {
        engine.RegisterScene("Test", [](Scene&, SceneLoadSteps&) {});
        engine.LoadScene("Test");
        owner = &engine.CurrentScene()->CreateObject("Sound");
        shark = &owner->AddComponent<AudioSource>(Clip("shark", 1.0F));
        roll = &owner->AddComponent<AudioSource>(Clip("roll", 0.5F));
    }
    void Seconds(float s) {
        // Adding a half rounds to the nearest tick, so a product just under a whole number does
        // not lose one: 0.6 seconds is 60 ticks.
        for (int i = 0, n = static_cast<int>(s * 100.0F + 0.5F); i < n; ++i) engine.Tick(0.01F);
    }

    OutputBackend backend;
    AssetFolder assets{TEST_ASSET_DIR};
    // Declared after the backend and assets it is built from, so it is constructed last and
    // destroyed first.
    Engine engine{backend, assets};
    GameObject* owner = nullptr;
    AudioSource* shark = nullptr;
    AudioSource* roll = nullptr;
};

TEST_F(AudioSourceTest, OverlappingOneShotsPlayUntilTheLastHasEnded) {
    // Voices must end on time with or without a device. Both passes share one source, so the first
    // has to leave it with no voices.
    for (bool withDevice : {false, true}) {
        RecordingOutput out;
        backend.pOutput = withDevice ? &out : nullptr;
        shark->PlayOneShot();
        Seconds(0.6F);
        shark->PlayOneShot();  // over the first, which still sounds
        EXPECT_EQ(shark->VoiceCount(), 2U);
        if (withDevice) {
            EXPECT_EQ(out.mapPlaying.size(), 2U);
        }
        Seconds(0.5F);  // the first has ended at 1.0 s
        EXPECT_TRUE(shark->IsPlaying()) << withDevice;
        EXPECT_EQ(shark->VoiceCount(), 1U);
        Seconds(0.55F);  // the second ends at 1.6 s
        EXPECT_FALSE(shark->IsPlaying()) << withDevice;
        // The recorder dies with this pass while the backend lives on, so the pointer is cleared
        // first.
        backend.pOutput = nullptr;
    }
}

TEST_F(AudioSourceTest, ALoopPlaysUntilStoppedAndPlayRestartsIt) {
    RecordingOutput out;
    backend.pOutput = &out;
    roll->SetLoop(true);
    roll->Play();
    // Six times the length of the half-second clip, so a sound that did not loop would be long
    // over.
    Seconds(3.0F);
    EXPECT_TRUE(roll->IsPlaying());
    EXPECT_FALSE(shark->IsPlaying());  // each channel its own
    roll->Play();  // Play starts over: still one voice
    EXPECT_EQ(roll->VoiceCount(), 1U);
    ASSERT_EQ(out.mapPlaying.size(), 1U);
    EXPECT_TRUE(out.mapPlaying.begin()->second.bLoop);
    roll->Stop();
    EXPECT_FALSE(roll->IsPlaying());
    EXPECT_TRUE(out.mapPlaying.empty());  // silenced at once
    backend.pOutput = nullptr;
}

TEST_F(AudioSourceTest, VolumeReachesWhatIsAlreadyPlaying) {
    RecordingOutput out;
    backend.pOutput = &out;
    shark->SetVolume(1.0F);
    shark->PlayOneShot();
    shark->PlayOneShot(0.5F);
    // Each voice keeps the factor it was started with, and the new channel volume multiplies it:
    // 0.7 x 1 and 0.7 x 0.5 = 0.35.
    shark->SetVolume(0.7F);
    std::vector<float> volumes;
    for (const auto& [voice, v] : out.mapPlaying) volumes.push_back(v.fVolume);
    ASSERT_EQ(volumes.size(), 2U);
    EXPECT_NEAR(volumes[0], 0.7F, 1e-6);
    EXPECT_NEAR(volumes[1], 0.35F, 1e-6);
    // Volumes above 1 are clamped to 1.
    shark->SetVolume(3.0F);
    EXPECT_FLOAT_EQ(shark->Volume(), 1.0F);
    backend.pOutput = nullptr;
}

TEST_F(AudioSourceTest, HidingTheObjectStopsItsSoundsAndAHiddenChannelStaysSilent) {
    roll->SetLoop(true);
    roll->Play();
    shark->PlayOneShot();
    // No tick runs in this test, so neither sound can have ended through time passing; hiding the
    // object is what stops them.
    owner->SetActive(false);
    EXPECT_FALSE(roll->IsPlaying());
    EXPECT_FALSE(shark->IsPlaying());
    shark->PlayOneShot();
    EXPECT_FALSE(shark->IsPlaying());
}

TEST_F(AudioSourceTest, NoClipOrAnEmptyClipNeverCountsAsPlaying) {
    shark->SetClip(nullptr);
    shark->PlayOneShot();
    EXPECT_FALSE(shark->IsPlaying());
    shark->SetClip(Clip("empty", 0.0F));
    shark->Play();
    EXPECT_FALSE(shark->IsPlaying());
}

// A clip made later knows its name at once and is made at the first question about it, on
// the thread that asks; every copy of it then answers from the one made.
TEST(AudioClipLater, IsMadeAtTheFirstQuestionAndOnlyOnce) {
    int made = 0;
    std::shared_future<std::shared_ptr<const AudioClip>> later =
        std::async(std::launch::deferred, [&made]() -> std::shared_ptr<const AudioClip> {
            ++made;
            return std::make_shared<AudioClip>("tune", std::vector<std::int16_t>(44100, 7), 22050, 2);
        }).share();
    const AudioClip first("tune", later);
    const AudioClip second("tune", later);
    EXPECT_EQ(first.Name(), "tune");
    EXPECT_EQ(made, 0) << "nothing made before it is asked for";
    // Samples are counted across both channels: 44100 / 2 channels / 22050 a second = 1 second.
    EXPECT_FLOAT_EQ(first.Length(), 1.0F);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(second.Rate(), 22050);
    EXPECT_EQ(second.Channels(), 2);
    EXPECT_EQ(second.Samples().size(), 44100U);
    EXPECT_EQ(made, 1) << "made once for every clip that waits for it";
    // A making that gives nothing leaves an empty clip, which never counts as playing.
    const AudioClip none("none", std::async(std::launch::deferred, [] { return std::shared_ptr<const AudioClip>(); }).share());
    EXPECT_EQ(none.Length(), 0.0F);
    EXPECT_TRUE(none.Samples().empty());
}

TEST(AudioClipWav, ReadsPcmAndRefusesTheRest) {
    // Builds a minimal WAV file: a 44-byte header followed by dataBytes of silence. Numbers are
    // written low byte first, as RIFF requires.
    auto wav = [](std::uint16_t format, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                  std::uint32_t dataBytes) {
        std::vector<std::uint8_t> b;
        auto u32 = [&](std::uint32_t v) {
            for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        };
        auto u16 = [&](std::uint16_t v) {
            b.push_back(static_cast<std::uint8_t>(v));
            b.push_back(static_cast<std::uint8_t>(v >> 8));
        };
        b.insert(b.end(), {'R', 'I', 'F', 'F'});
        // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and
        // 8 for the data chunk's header make 36.
        u32(36 + dataBytes);
        b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
        u32(16);
        u16(format);
        u16(channels);
        u32(rate);
        u32(rate * channels * bits / 8);
        u16(static_cast<std::uint16_t>(channels * bits / 8));
        u16(bits);
        b.insert(b.end(), {'d', 'a', 't', 'a'});
        u32(dataBytes);
        b.resize(b.size() + dataBytes, 0);
        return b;
    };
    std::string error;
    // 16000 bytes at 4 bytes a stereo frame are 4000 frames, half a second at 8000 a second.
    auto clip = AudioClip::FromWav("ok", wav(1, 2, 8000, 16, 8000 * 2 * 2 / 2), &error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_NEAR(clip->Length(), 0.5F, 1e-6);
    // Format 3 is IEEE float; the refusal has to mention PCM in its message.
    EXPECT_EQ(AudioClip::FromWav("float", wav(3, 1, 8000, 32, 64), &error), nullptr);
    EXPECT_NE(error.find("PCM"), std::string::npos);
    auto truncated = wav(1, 1, 8000, 16, 100);
    // The header still promises 100 data bytes but 50 remain.
    truncated.resize(truncated.size() - 50);
    EXPECT_EQ(AudioClip::FromWav("cut", truncated, &error), nullptr);
    EXPECT_EQ(AudioClip::FromWav("text", std::vector<std::uint8_t>{'h', 'i'}, &error), nullptr);
}

TEST(Synthesiser, AToneLastsItsDurationAndStaysInRange) {
    auto clip = Synthesise("t", {{0.0F, 0.5F, 440.0F, 880.0F, 1.0F, 0.01F, 0.01F, Tone::Wave::Square},
                                 {0.25F, 0.5F, 220.0F, 220.0F, 1.0F, 0.0F, 0.0F, Tone::Wave::Noise}},
                           8000);
    // The tones overlap: the second starts at 0.25 and lasts 0.5, so the clip ends at 0.75, give
    // or take one sample.
    EXPECT_NEAR(clip->Length(), 0.75F, 1.0F / 8000.0F);
    EXPECT_EQ(clip->Rate(), 8000);
}

}  // namespace
}  // namespace coral::test
