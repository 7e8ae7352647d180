/*
 * Plays animations through the Animator in frames of chosen length, then reads back what they
 * wrote to the objects. The first group builds its clips by hand and covers play time, restarts,
 * and when a pose is written or put back. The second builds them from JSON and covers parsing,
 * refusals, colour and visibility tracks, and events. Most checks depend on the sum of the frame
 * lengths since play last started, so a frame added to or removed from a test shifts the numbers
 * after it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "EngineFixture.h"
#include "platform/Animator.h"
#include "platform/Scene.h"
#include "platform/SpriteRenderer.h"

namespace coral::test {
namespace {

// Builds one state of each kind. "swim" is added first and the tests rely on it being the default
// state. Its track has an empty path and so moves the Animator's own object, while the tracks of
// "burst" find their target by the child name "flame".
std::shared_ptr<AnimatorController> SwimAndBurst() {
    auto ctl = std::make_shared<AnimatorController>();
    auto swim = std::make_shared<AnimationClip>("swim", 2.0F, true);
    swim->AddTrack({"", AnimProperty::PosX, {{0.0F, 0.0F}, {2.0F, 200.0F}}, {}});
    auto burst = std::make_shared<AnimationClip>("burst", 0.5F, false);
    burst->AddTrack({"flame", AnimProperty::Alpha, {{0.0F, 1.0F}, {0.5F, 0.0F}}, {}});
    burst->AddTrack({"flame", AnimProperty::ScaleX, {{0.0F, 1.0F}, {0.5F, 3.0F}}, {}});
    ctl->AddState("swim", swim);
    ctl->AddState("burst", burst);
    return ctl;
}

// One object with an Animator and a child whose name has to match the "flame" path in the clips.
// Each test starts with "swim" as the current state, with no frame run yet.
class AnimatorTest : public EngineFixture {
protected:
    AnimatorTest() {
        Scene& s = Load();
        obj = &s.CreateObject("shark");
        flame = &s.CreateObject("flame", obj);
        flameSprite = &flame->AddComponent<SpriteRenderer>();
        anim = &obj->AddComponent<Animator>(SwimAndBurst());
    }
    GameObject* obj = nullptr;
    GameObject* flame = nullptr;
    SpriteRenderer* flameSprite = nullptr;
    Animator* anim = nullptr;
};

TEST_F(AnimatorTest, NormalisedTimeFollowsSpeedChangesAndTheTimeScale) {
    struct Step {
        float fSpeed, fTimeScale;
        int nFrames;
        float fExpect;
    };
    // swim is 2 s long; frames are 0.1 s of real time.
    const Step steps[] = {{1.0F, 1.0F, 5, 0.25F}, {2.0F, 1.0F, 5, 0.75F}, {2.0F, 0.5F, 5, 1.0F},
                          {0.5F, 4.0F, 5, 1.5F},  {0.0F, 1.0F, 5, 1.5F}, {1.0F, 0.0F, 5, 1.5F}};
    for (const Step& st : steps) {
        anim->SetSpeed(st.fSpeed);
        engine.SetTimeScale(st.fTimeScale);
        Frames(st.nFrames, 0.1F);
        EXPECT_NEAR(anim->NormalizedTime(), st.fExpect, 1e-4) << st.fSpeed << " x " << st.fTimeScale;
    }
    // A looping clip counts plays but poses within one: 1.5 plays is the middle of the path.
    EXPECT_NEAR(obj->LocalPosition().x, 100.0F, 1e-3);
}

TEST_F(AnimatorTest, AOnceClipHoldsItsLastPoseWhileItsTimeGoesPastOne) {
    // Time is put on "swim" first, so that the zero read after Play shows a reset and not just a
    // fresh Animator.
    Frames(1, 0.1F);
    anim->Play("burst");
    // State name and time change within Play itself, before another frame runs.
    EXPECT_EQ(anim->NormalizedTime(), 0.0F);
    EXPECT_EQ(anim->CurrentStateName(), "burst");
    // 0.25 s is half of the 0.5 s clip: alpha is halfway from 1 to 0, and the scale halfway from 1
    // to 3.
    Frames(1, 0.25F);
    EXPECT_NEAR(anim->NormalizedTime(), 0.5F, 1e-5);
    EXPECT_NEAR(flameSprite->GetColor().a, 0.5F, 1e-5);
    EXPECT_NEAR(flame->LocalScale().x, 2.0F, 1e-5);
    // Three more frames bring the play time to 1 s, two lengths of the clip. The time keeps
    // counting while the pose stays at the last keys.
    Frames(3, 0.25F);
    EXPECT_NEAR(anim->NormalizedTime(), 2.0F, 1e-5);  // "has played through" is >= 1
    EXPECT_NEAR(flameSprite->GetColor().a, 0.0F, 1e-5);
    EXPECT_NEAR(flame->LocalScale().x, 3.0F, 1e-5);
    anim->Play("burst");  // from its start again
    EXPECT_EQ(anim->NormalizedTime(), 0.0F);
    // An unknown state name leaves the current state playing.
    anim->Play("no such state");
    EXPECT_EQ(anim->CurrentStateName(), "burst");
}

TEST_F(AnimatorTest, ShowingTheObjectStartsTheDefaultStateFromTheBeginning) {
    anim->Play("burst");
    Frames(3, 0.1F);
    obj->SetActive(false);
    Frames(3, 0.1F);
    // Showing the object brings back the default state, not the "burst" that was playing when it
    // was hidden.
    obj->SetActive(true);
    EXPECT_EQ(anim->CurrentStateName(), "swim");
    EXPECT_EQ(anim->NormalizedTime(), 0.0F);
    // A hidden object's animation does not advance.
    obj->SetActive(false);
    Frames(3, 0.1F);
    EXPECT_EQ(anim->NormalizedTime(), 0.0F);
}

TEST_F(AnimatorTest, SwappingTheControllerShowsItsFirstFrameAtOnce) {
    auto a = std::make_shared<Sprite>("a", std::vector<std::uint8_t>{}, Vec2{10, 10});
    auto b = std::make_shared<Sprite>("b", std::vector<std::uint8_t>{}, Vec2{10, 10});
    auto ctl = std::make_shared<AnimatorController>();
    auto clip = std::make_shared<AnimationClip>("PLAY", 1.0F, true);
    // The key values of a sprite track are indices into the sprite list that follows: 0 shows a,
    // and from 0.5 s on 1 shows b.
    clip->AddTrack({"flame", AnimProperty::SpriteFrame, {{0.0F, 0.0F}, {0.5F, 1.0F}}, {a, b}});
    ctl->AddState("PLAY", clip);
    anim->SetController(ctl);
    // No frame has run since SetController, so the first pose must come from that call.
    EXPECT_EQ(flameSprite->GetSprite(), a);
    Frames(1, 0.4F);
    EXPECT_EQ(flameSprite->GetSprite(), a);  // sprite frames step, they do not blend
    Frames(1, 0.2F);
    EXPECT_EQ(flameSprite->GetSprite(), b);
    // The play time is now 0.4 + 0.2 + 0.5 = 1.1 s, which is 0.1 s into the second round and
    // before the key for b.
    Frames(1, 0.5F);
    EXPECT_EQ(flameSprite->GetSprite(), a);  // looped round
}

// A win flash cut off halfway must not leave its symbol faded, shrunk or tinted for what the
// symbol shows next: whatever the old clip wrote and the new one leaves alone goes back to
// what it was before the old clip began.
TEST_F(AnimatorTest, ChangingTheAnimationPutsBackWhatTheOldOneWroteAndTheNewOneLeavesAlone) {
    auto sym = std::make_shared<Sprite>("sym", std::vector<std::uint8_t>{}, Vec2{10, 10});
    auto lit = std::make_shared<Sprite>("lit", std::vector<std::uint8_t>{}, Vec2{10, 10});
    auto flash = std::make_shared<AnimationClip>("PLAY", 0.8F, false);
    // The indices run backwards here: the flash starts on index 1, lit, and steps to index 0, sym,
    // at 0.12 s.
    flash->AddTrack({"flame", AnimProperty::SpriteFrame, {{0.0F, 1.0F}, {0.12F, 0.0F}}, {sym, lit}});
    flash->AddTrack({"flame", AnimProperty::Alpha, {{0.0F, 1.0F}, {0.12F, 0.86F}, {0.2F, 1.0F}}, {}});
    flash->AddTrack({"flame", AnimProperty::ColorG, {{0.0F, 1.0F}, {0.2F, 0.0F}}, {}});
    flash->AddTrack({"flame", AnimProperty::ScaleY, {{0.0F, 1.0F}, {0.2F, 2.0F}}, {}});
    flash->AddTrack({"", AnimProperty::Rotation, {{0.0F, 0.0F}, {0.2F, 40.0F}}, {}});
    auto idle = std::make_shared<AnimationClip>("IDLE", 1.0F, true);
    // "IDLE" writes the sprite and nothing else, so alpha, green, scale and rotation are the
    // values that have to be put back when it takes over.
    idle->AddTrack({"flame", AnimProperty::SpriteFrame, {{0.0F, 0.0F}}, {sym}});
    // "PLAY" goes in first so that giving the Animator this controller starts the flash without a
    // call to Play.
    auto win = std::make_shared<AnimatorController>();
    win->AddState("PLAY", flash);
    win->AddState("IDLE", idle);
    auto normal = std::make_shared<AnimatorController>();
    normal->AddState("IDLE", idle);

    struct Case {
        const char* name;
        std::function<void()> change;
    };
    // The controller changes are checked with no frame after them. Play gets a frame of zero
    // length, which lets the Animator work without moving time on.
    const Case cases[] = {
        {"another controller", [&] { anim->SetController(normal); }},
        {"another state", [&] { anim->Play("IDLE"); Frames(1, 0.0F); }},
        {"no controller", [&] { anim->SetController(nullptr); }},
    };
    for (const Case& c : cases) {
        // These starting values must be set before the flash begins, since they are what gets put
        // back. Green 0.5 and rotation 5 differ from the flash's own first keys, 1 and 0, so
        // returning to the clip's start instead would fail.
        flameSprite->SetColor(Color{1.0F, 0.5F, 1.0F, 1.0F});
        flame->SetLocalScale(Vec2{1.0F, 1.0F});
        obj->SetRotation(5.0F);
        anim->SetController(win);
        // At 0.12 s, alpha is on its 0.86 key, while green, scale and rotation are 0.6 of the way
        // to their last keys: green 0.4, scale 1.6, rotation 24.
        Frames(1, 0.12F);  // cut off at the darkest point of the flash
        ASSERT_NEAR(flameSprite->GetColor().a, 0.86F, 1e-4) << c.name;
        c.change();
        EXPECT_EQ(flameSprite->GetColor().a, 1.0F) << c.name;
        EXPECT_EQ(flameSprite->GetColor().g, 0.5F) << c.name;
        EXPECT_EQ(flame->LocalScale().y, 1.0F) << c.name;
        EXPECT_EQ(obj->Rotation(), 5.0F) << c.name;
        EXPECT_EQ(flameSprite->GetSprite(), sym) << c.name;
        EXPECT_EQ(flameSprite->GetColor().r, 1.0F) << c.name;  // never written, never touched
    }
    // The same flash played again starts from its own first key, not from a put-back value.
    anim->SetController(win);
    // At 0.12 s the flash shows sym. After the replay and a frame of zero length, lit can only
    // have come from the key at time 0.
    Frames(1, 0.12F);
    anim->Play("PLAY");
    Frames(1, 0.0F);
    EXPECT_EQ(flameSprite->GetColor().a, 1.0F);
    EXPECT_EQ(flameSprite->GetSprite(), lit);
}

// The reel's idle symbols hold one sprite: their pose is written when play starts, again
// whenever something makes it stale, and not in the frames between.
TEST_F(AnimatorTest, AStillPoseIsWrittenWhenPlayStartsAndWhenTheObjectsChangeNotEveryFrame) {
    auto sym = std::make_shared<Sprite>("sym", std::vector<std::uint8_t>{}, Vec2{10, 10});
    auto other = std::make_shared<Sprite>("other", std::vector<std::uint8_t>{}, Vec2{10, 10});
    auto ctl = std::make_shared<AnimatorController>();
    auto idle = std::make_shared<AnimationClip>("IDLE", 1.0F, true);
    // Two keys with the same value, like a single key, give a pose that never changes, which is
    // what HoldsStill reports.
    idle->AddTrack({"flame", AnimProperty::SpriteFrame, {{0.0F, 0.0F}, {1.0F, 0.0F}}, {sym}});
    idle->AddTrack({"flame", AnimProperty::Alpha, {{0.0F, 0.5F}}, {}});
    ctl->AddState("IDLE", idle);
    ASSERT_TRUE(idle->HoldsStill());
    anim->SetController(ctl);
    Frames(1);
    EXPECT_EQ(flameSprite->GetSprite(), sym);
    struct Step {
        const char* name;
        std::function<void()> act;
        bool bRewritten;
    };
    // The steps share one scene and run in order; each leaves its changes for the next.
    const Step steps[] = {
        {"nothing changed", [] {}, false},
        {"played again", [&] { anim->Play("IDLE"); }, true},
        {"shown again", [&] { obj->SetActive(false); obj->SetActive(true); }, true},
        {"a child added", [&] { engine.CurrentScene()->CreateObject("spark", obj); }, true},
        {"another flame took the name", [&] {
             // The animation must find its target by name again. flameSprite is pointed at the new
             // object so that the checks read that one; it was created without a sprite, so sym
             // there was written by the Animator.
             flame->SetName("old flame");
             GameObject& fresh = engine.CurrentScene()->CreateObject("flame", obj);
             flameSprite = &fresh.AddComponent<SpriteRenderer>();
         }, true},
    };
    // Each round overwrites the pose by hand. If the Animator writes again, the clip's sym and 0.5
    // return; if it does not, other and 1.0 survive both frames.
    for (const Step& st : steps) {
        flameSprite->SetSprite(other);
        flameSprite->SetAlpha(1.0F);
        st.act();
        Frames(2);
        EXPECT_EQ(flameSprite->GetSprite(), st.bRewritten ? sym : other) << st.name;
        EXPECT_FLOAT_EQ(flameSprite->GetColor().a, st.bRewritten ? 0.5F : 1.0F) << st.name;
    }
}

TEST(AnimatorJson, ReadsStatesTracksAndDefaults) {
    auto sprite = std::make_shared<Sprite>("fish", std::vector<std::uint8_t>{}, Vec2{4, 4});
    const char* json = R"({"default": "b", "states": {
        "a": {"loop": true, "tracks": [{"property": "scale", "keys": [[0, 1], [0.8, 1.3]]}]},
        "b": {"length": 3, "tracks": [{"path": "body/fin", "property": "sprite", "keys": [[0, "fish"]]}]}}})";
    std::string error;
    // The loader hands back the same sprite for whatever name it is asked for, so this test does
    // not depend on image files.
    auto ctl = AnimatorController::FromJson(json, [&](std::string_view) { return sprite; }, &error);
    ASSERT_NE(ctl, nullptr) << error;
    // The "default" entry decides, although "a" stands before "b" in the text.
    EXPECT_EQ(ctl->StateName(ctl->DefaultState()), "b");
    const AnimationClip* a = ctl->Clip(ctl->FindState("a"));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->Loop());
    EXPECT_FLOAT_EQ(a->Length(), 0.8F);  // the last key when no length is given
    ASSERT_EQ(a->Tracks().size(), 2U);   // "scale" is both axes
    // 0.4 s is half of 0.8 s, so the value is halfway from 1 to 1.3. Index 1 is the second of the
    // two axis tracks made from "scale".
    EXPECT_NEAR(a->Tracks()[1].Sample(0.4F), 1.15F, 1e-5);
    const AnimationClip* b = ctl->Clip(ctl->FindState("b"));
    EXPECT_FLOAT_EQ(b->Length(), 3.0F);
    EXPECT_EQ(b->Tracks()[0].strPath, "body/fin");
}

TEST(AnimatorJson, BadClipsAreRefusedWithAReason) {
    struct Case {
        const char* json;
        const char* reason;
    };
    const Case cases[] = {
        {"{", "not valid JSON"},
        {R"({"states": {}})", "states"},
        {R"({"states": {"a": {}}})", "tracks"},
        {R"({"states": {"a": {"tracks": [{"property": "colour", "keys": []}]}}})", "unknown property 'colour'"},
        {R"({"states": {"a": {"tracks": [{"property": "x", "keys": [[0]]}]}}})", "[time, value]"},
        {R"({"states": {"a": {"tracks": [{"property": "sprite", "keys": [[0, "gone"]]}]}}})", "'gone' cannot be loaded"},
        {R"({"states": {"a": {"length": -1, "tracks": []}}})", "length"},
        {R"({"default": "z", "states": {"a": {"tracks": []}}})", "default"},
    };
    for (const Case& c : cases) {
        std::string error;
        // This loader finds nothing, which is what the "gone" case needs. The other cases must
        // fail for their own reason, and the message is searched for a piece of it.
        auto ctl = AnimatorController::FromJson(c.json, [](std::string_view) { return nullptr; }, &error);
        EXPECT_EQ(ctl, nullptr) << c.json;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.json << " -> " << error;
    }
}

// A lantern on a child: it glows red to blue while shown for the first half second, then
// goes dark; events mark the start, the middle and the end of each round.
constexpr const char* LANTERN = R"({"states": {
    "glow": {"length": 1, "loop": true, "tracks": [
        {"path": "lamp", "property": "r", "keys": [[0, 1], [0.5, 0]]},
        {"path": "lamp", "property": "b", "keys": [[0, 0], [0.5, 1]]},
        {"path": "lamp", "property": "active", "keys": [[0, 1], [0.5, 0]]},
        {"property": "event", "keys": [[0.5, "mid"], [0, "start"]]},
        {"property": "event", "keys": [[1, "end"]]}]},
    "once": {"length": 0.5, "tracks": [
        {"property": "event", "keys": [[0.25, "half"], [0.5, "done"]]}]}}})";

// Plays the LANTERN clips and keeps each event as name@frame, using the engine's frame count at
// the moment the handler runs. "glow" is the state that plays from the start.
class AnimatorTracksTest : public EngineFixture {
protected:
    AnimatorTracksTest() {
        std::string error;
        auto ctl = AnimatorController::FromJson(LANTERN, {}, &error);
        // EXPECT and not ASSERT, because GoogleTest's fatal assertions return from the function
        // and cannot be used in a constructor.
        EXPECT_NE(ctl, nullptr) << error;
        Scene& s = Load();
        obj = &s.CreateObject("lantern");
        lamp = &s.CreateObject("lamp", obj);
        lampSprite = &lamp->AddComponent<SpriteRenderer>();
        anim = &obj->AddComponent<Animator>(ctl);
        anim->SetEventHandler([this](std::string_view name) {
            events.push_back(std::string(name) + "@" + std::to_string(engine.FrameCount()));
        });
    }
    GameObject* obj = nullptr;
    GameObject* lamp = nullptr;
    SpriteRenderer* lampSprite = nullptr;
    Animator* anim = nullptr;
    std::vector<std::string> events;
};

TEST_F(AnimatorTracksTest, ColourChannelsBlendAndTheShownFlagSteps) {
    struct Case {
        float fAt;  // seconds into the loop
        float fRed, fBlue;
        bool bShown;
    };
    // Frames of 1/8 s land exactly on the keys.
    const Case cases[] = {{0.125F, 0.75F, 0.25F, true}, {0.25F, 0.5F, 0.5F, true},  {0.375F, 0.25F, 0.75F, true},
                          {0.5F, 0.0F, 1.0F, false},    {0.875F, 0.0F, 1.0F, false}, {1.125F, 0.75F, 0.25F, true}};
    float at = 0.0F;
    for (const Case& c : cases) {
        // Runs only the frames missing since the last case, for example (0.875 - 0.5) / 0.125 = 3.
        // These times are exact in binary, so the cast to int does not drop a frame.
        Frames(static_cast<int>((c.fAt - at) / 0.125F), 0.125F);
        at = c.fAt;
        // A quarter of the way to the key at 0.5 s, red is 0.75 and blue 0.25. After that key both
        // hold their last value, and they are written even while the lamp is hidden; 1.125 s is
        // 0.125 s into the second round.
        EXPECT_FLOAT_EQ(lampSprite->GetColor().r, c.fRed) << c.fAt;
        EXPECT_FLOAT_EQ(lampSprite->GetColor().b, c.fBlue) << c.fAt;
        EXPECT_FLOAT_EQ(lampSprite->GetColor().g, 1.0F) << c.fAt;  // no track: left as it was
        EXPECT_EQ(lamp->ActiveSelf(), c.bShown) << c.fAt;
    }
}

TEST_F(AnimatorTracksTest, EveryEventFiresOnceEachTimePlayPassesItInTimeOrder) {
    struct Case {
        const char* name;
        float fDt;
        int nFrames;
        std::vector<std::string> expect;  // name@frame (frames counted from 0)
    };
    // Ten frames of 1/8 s make 1.25 s. The fourth frame, number 3, reaches 0.5 s, and frame 7
    // reaches 1 s, where the end of one round and the start of the next fire together, end first.
    const Case cases[] = {
        {"frames of 1/8 s", 0.125F, 10,
         {"start@0", "mid@3", "end@7", "start@7"}},
        // One frame of 2.25 s passes two rounds and a quarter: each key as often as passed.
        {"one long frame", 2.25F, 1, {"start@0", "mid@0", "end@0", "start@0", "mid@0", "end@0", "start@0"}},
    };
    for (const Case& c : cases) {
        events.clear();
        anim->Play("glow");
        // The engine's frame count runs on from case to case, so the count before the first frame
        // is subtracted from each event's number to make the frames count from 0.
        const std::uint64_t base = engine.FrameCount();
        Frames(c.nFrames, c.fDt);
        for (auto& e : events) {
            const auto at = e.find('@');
            e = e.substr(0, at + 1) + std::to_string(std::stoull(e.substr(at + 1)) - base);
        }
        EXPECT_EQ(events, c.expect) << c.name;
    }
}

TEST_F(AnimatorTracksTest, AClipPlayedOnceFiresItsEventsOnceAndAHandlerMayPlayAnotherState) {
    anim->Play("once");
    Frames(8, 0.125F);
    // Eight frames are 1 s, twice the clip's length, and neither event repeats. The frame numbers
    // are used as they are, because no frame has run before this in the test.
    EXPECT_EQ(events, (std::vector<std::string>{"half@1", "done@3"}));
    // A handler that starts another state ends the events of the old play at once.
    anim->SetEventHandler([this](std::string_view name) {
        events.push_back(std::string(name));
        if (name == "start") anim->Play("once");
    });
    events.clear();
    anim->Play("glow");
    Frames(1, 2.0F);  // would pass start, mid, end, start, mid, end of "glow"
    // "once" starts at zero when the handler plays it, and this frame brings it to 0.25 s, where
    // "half" fires. The rest of the 2 s frame is not spent on it, or "done" would be in the list
    // too.
    Frames(1, 0.25F);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "half"}));
}

TEST(AnimatorJson, ReadsColourShownAndEventTracks) {
    std::string error;
    auto ctl = AnimatorController::FromJson(LANTERN, {}, &error);
    ASSERT_NE(ctl, nullptr) << error;
    const AnimationClip* glow = ctl->Clip(ctl->FindState("glow"));
    ASSERT_NE(glow, nullptr);
    // The events of both tracks end up in one list sorted by time, so "start" comes first although
    // "mid" is written before it.
    ASSERT_EQ(glow->Events().size(), 3U);
    EXPECT_EQ(glow->Events()[0].strName, "start");
    EXPECT_EQ(glow->Events()[2].strName, "end");
    EXPECT_FALSE(glow->HoldsStill());
    // The value types are the wrong way round here: an event key needs a name and gets a number,
    // and an "active" key needs a number and gets text.
    for (const char* bad : {R"({"states": {"a": {"tracks": [{"property": "event", "keys": [[0, 1]]}]}}})",
                            R"({"states": {"a": {"tracks": [{"property": "active", "keys": [[0, "on"]]}]}}})"}) {
        EXPECT_EQ(AnimatorController::FromJson(bad, {}, &error), nullptr) << bad;
    }
}

}  // namespace
}  // namespace coral::test
