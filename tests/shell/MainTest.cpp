/*
 * Tests the application object: its screen setup, the hidden key sequence that toggles the log
 * panel, and the camera shake. Start builds the scene, Press feeds a key to the engine's input and
 * runs one frame, and the tests then read the state from TheMain and from the scene parts. The
 * sequence is counted from frame to frame, so the order of presses and the number of keys in a
 * frame both matter. Where a test builds the scene anew, it resets the parts before it calls Start
 * again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShellFixture.h"
#include "platform/Label.h"
#include "shell/AccessCodes.h"

namespace coral::test {
namespace {

class MainTest : public ShellFixture {
protected:
    // The frame must run between press and release, as the key is looked at once per frame; a
    // press released before it could go unseen.
    void Press(Key k) {
        engine.GetInput().PressKey(k);
        Frames(1);
        engine.GetInput().ReleaseKey(k);
    }
    void Type(const std::string& letters) {
        for (char c : letters) Press(AccessCodes::LetterKey(c));
    }
    bool LogShown() const { return TheMain().IsLogShown(); }
    Vec3 CameraAt() const { return parts.Get("Camera").LocalPosition(); }
};

TEST_F(MainTest, TheScreenIsSetUpAndTheApplicationObjectPublished) {
    Start();
    EXPECT_EQ(Main::g_Main, &TheMain());
    const Screen& screen = engine.GetScreen();
    EXPECT_EQ(screen.Width(), 768);
    EXPECT_EQ(screen.Height(), 1280);
    EXPECT_TRUE(screen.FullScreen());
    EXPECT_FALSE(screen.AutoRotation());
    EXPECT_TRUE(screen.NeverSleep());
    EXPECT_EQ(engine.CurrentScene()->Camera(), &parts.Get("Camera"));
    EXPECT_EQ(parts.Get("Camera").Position(), (Vec3{0.0F, -40.0F, -10.0F}));
    EXPECT_FALSE(LogShown());
    engine.RegisterScene("Empty", [](Scene&, SceneLoadSteps&) {});
    // Loading another scene ends the one that holds the application object, and its published
    // pointer must be null from then on.
    engine.LoadScene("Empty");
    EXPECT_EQ(Main::g_Main, nullptr);
}

TEST_F(MainTest, TheHiddenKeySequenceShowsAndHidesTheLogPanel) {
    Start();
    const std::string seq = AccessCodes::Defaults().strLogKeys;
    // The other of the two keys at each place of the sequence: a wrong press there.
    auto wrongAt = [&](std::size_t i) {
        for (char c : seq)
            if (c != seq[i]) return std::string(1, c);
        return std::string();
    };
    struct Case {
        std::string what;
        std::string typed;
        bool bShown;
    };
    // The sequence has five presses and the panel toggles when the last one fits. Typed twice it
    // therefore shows and hides the panel again, and the expected end is hidden.
    const std::vector<Case> cases = {
        {"the sequence", seq, true},
        {"twice", seq + seq, false},
        {"four presses", seq.substr(0, 4), false},
        {"a wrong fourth press, then the rest", seq.substr(0, 3) + wrongAt(3) + seq.substr(4), false},
        // The wrong press ends the attempt without starting a new one, so a whole sequence
        // after it is needed and is enough.
        {"a wrong press, then the sequence", seq.substr(0, 2) + wrongAt(2) + seq, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        parts = SceneParts{};
        Start();
        Type(c.typed);
        EXPECT_EQ(LogShown(), c.bShown);
        EXPECT_EQ(parts.Get("Log").ActiveSelf(), c.bShown);
    }
}

TEST_F(MainTest, OtherKeysDoNotDisturbTheSequenceAndOnlyOneOfTheTwoCountsInAFrame) {
    Start();
    const std::string seq = AccessCodes::Defaults().strLogKeys;
    for (std::size_t i = 0; i < seq.size(); ++i) {
        Press(Key::Space);
        Press(Key::Num5);
        Press(AccessCodes::LetterKey(seq[i]));
    }
    EXPECT_TRUE(LogShown());

    // Both keys down in one frame take the first of them: the sequence's first press.
    parts = SceneParts{};
    Start();
    // A second key is needed that differs from the first. If the sequence opens with two equal
    // letters, the third is taken, which relies on the defaults not opening with three equal ones.
    const char other = seq[0] == seq[1] ? seq[2] : seq[1];
    engine.GetInput().PressKey(AccessCodes::LetterKey(seq[0]));
    engine.GetInput().PressKey(AccessCodes::LetterKey(other));
    Frames(1);
    // A count of 1 shows that the second key was ignored: taken as the right next press it would
    // have given 2, and as a wrong one it would have ended the attempt.
    EXPECT_EQ(TheMain().pwd_count, 1);
}

TEST_F(MainTest, TheKeysAreTheOperatorsOwn) {
    data.Write(AccessCodes::SETTINGS_FILE, R"({"log_keys": "wwxwx"})");
    Start();
    // The operator's keys replace the default ones instead of being added to them, so the default
    // sequence must leave the panel hidden.
    Type(AccessCodes::Defaults().strLogKeys);
    EXPECT_FALSE(LogShown());
    Type("wwxwx");
    EXPECT_TRUE(LogShown());
}

TEST_F(MainTest, ThePanelShowsTheLogTextWhileItIsShown) {
    Start();
    Main::Log("first");
    Type(AccessCodes::Defaults().strLogKeys);
    ASSERT_TRUE(LogShown());
    EXPECT_EQ(TheMain().m_strLog->Text(), Main::LogText());
    Main::LogProb("second");
    // The label takes over new log text as the scene updates, hence one frame before the next
    // comparison.
    Frames(1);
    EXPECT_EQ(TheMain().m_strLog->Text(), Main::LogText());
    EXPECT_EQ(TheMain().m_strLog->Text().rfind("second\n", 0), 0U);
}

TEST_F(MainTest, AShakeJumblesTheCameraForItsTimeAndLeavesItAtRest) {
    Start();
    TheMain().ShakeCamera(0.5F);
    int frames = 0;
    bool moved = false;
    // The limit of 100 frames keeps the test from hanging if the shake does not end.
    while (TheMain().m_bShakeCamera && frames < 100) {
        Frames(1);
        ++frames;
        const Vec3 p = CameraAt();
        EXPECT_EQ(p.z, -10.0F);
        EXPECT_GE(p.x, -5.0F);
        EXPECT_LE(p.x, 4.0F);
        EXPECT_GE(p.y, -5.0F);
        EXPECT_LE(p.y, 4.0F);
        // The offsets are whole numbers: a value that survives the cast to int unchanged has no
        // fraction.
        EXPECT_EQ(p.x, static_cast<float>(static_cast<int>(p.x)));
        moved = moved || p.x != 0.0F || p.y != 0.0F;
    }
    EXPECT_TRUE(moved);
    // Half a second at 60 frames a second is 30 frames; one more is allowed because the summed
    // frame times are rounded.
    EXPECT_GE(frames, 30);
    EXPECT_LE(frames, 31);
    EXPECT_EQ(CameraAt(), (Vec3{0.0F, 0.0F, -10.0F}));
    Frames(5);
    EXPECT_EQ(CameraAt(), (Vec3{0.0F, 0.0F, -10.0F}));
}

}  // namespace
}  // namespace coral::test
