// The cabinet's mute button: a press switches all sound off or on, the choice is kept in
// sound.json for the next start, and a sound.json nobody can read is kept aside, not lost.
#include <gtest/gtest.h>

#include <string>

#include "ShellFixture.h"
#include "platform/SpriteRenderer.h"
#include "reward/SoundManage.h"
#include "shell/Main.h"
#include "shell/SoundSwitch.h"

namespace coral::test {
namespace {

// In UI world units; Tap() turns it into the logical point (620, 318).
constexpr Vec2 BUTTON{236.0F, 282.0F};

class SoundSwitchTest : public ShellFixture {
protected:
    // Runs before the base fixture destroys the engine and its scene, so the global pointer does
    // not carry over into the next test.
    ~SoundSwitchTest() override { SoundManage::g_Sound = nullptr; }
    // The sound object is added by the extra builder, which the fixture calls after the shell's
    // own part has been built.
    void StartWithSound() {
        Start([](Scene& s, SceneParts&) {
            auto& sound = s.CreateObject("Sound").AddComponent<SoundManage>();
            sound.SetExecutionOrder(-90);
            for (int i = 0; i < SoundManage::SFX_DEFAULT_COUNT; ++i)
                sound.m_sfx.push_back(Synthesise("t", {Tone{0.0F, 0.5F}}, 8000));
        });
    }
    bool Muted() const { return SoundManage::g_Sound->IsMute(); }
    std::string Face() const {
        return parts.Get("SoundButton").GetComponent<SpriteRenderer>()->GetSprite()->Path();
    }
};

TEST_F(SoundSwitchTest, APressSwitchesTheSoundAndTheChoiceIsKept) {
    StartWithSound();
    EXPECT_FALSE(Muted());
    EXPECT_EQ(Face(), "UI/btn_sound");
    // Something must be playing, so that the channel's volume can be seen to fall to 0 and return
    // to 1 without a second Play().
    SoundManage::g_Sound->Play(SoundManage::SFX_BG1, false);
    Tap(BUTTON);
    EXPECT_TRUE(Muted());
    EXPECT_EQ(SoundManage::g_Sound->ChannelVolume(SoundManage::SFX_BG1), 0.0F);
    EXPECT_EQ(Face(), "UI/btn_mute");
    EXPECT_EQ(data.Read(SoundSwitch::SOUND_FILE), R"({"mute":true})");
    Tap(BUTTON);
    EXPECT_FALSE(Muted());
    EXPECT_EQ(SoundManage::g_Sound->ChannelVolume(SoundManage::SFX_BG1), 1.0F);
    EXPECT_EQ(data.Read(SoundSwitch::SOUND_FILE), R"({"mute":false})");
}

// The space after the colon differs from what the switch writes itself, so the file has to be
// parsed and not compared as text.
TEST_F(SoundSwitchTest, AMuteKeptFromLastTimeHoldsFromTheStart) {
    data.Write(SoundSwitch::SOUND_FILE, R"({"mute": true})");
    StartWithSound();
    EXPECT_TRUE(Muted());
    EXPECT_EQ(Face(), "UI/btn_mute");
}

// Covers text that is no JSON, a member of the wrong type, an array in place of an object, and an
// empty file.
TEST_F(SoundSwitchTest, AFileThatCannotBeReadIsKeptAsideAndTheSoundIsOn) {
    for (const char* bytes : {"garbage", R"({"mute": "yes"})", "[]", ""}) {
        SCOPED_TRACE(bytes);
        // Has the same path as the fixture's own folder, since both names come from the process
        // and the running test. Its constructor empties that folder, so the kept copy is number 1
        // in every round.
        TempDataFolder folder;
        Main::ClearLog();
        folder.Write(SoundSwitch::SOUND_FILE, bytes);
        parts = SceneParts{};
        StartWithSound();
        EXPECT_FALSE(Muted());
        EXPECT_EQ(folder.Read("sound.damaged-1.json"), bytes);
        EXPECT_NE(Main::LogText().find("sound.json is damaged"), std::string::npos);
        Tap(BUTTON);  // the player's next choice is kept in a fresh file
        EXPECT_EQ(folder.Read(SoundSwitch::SOUND_FILE), R"({"mute":true})");
    }
}

}  // namespace
}  // namespace coral::test
