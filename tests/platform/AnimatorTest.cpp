#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/Animator.h"
#include "platform/Scene.h"
#include "platform/SpriteRenderer.h"

namespace coral::test {
namespace {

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
    Frames(1, 0.1F);
    anim->Play("burst");
    EXPECT_EQ(anim->NormalizedTime(), 0.0F);
    EXPECT_EQ(anim->CurrentStateName(), "burst");
    Frames(1, 0.25F);
    EXPECT_NEAR(anim->NormalizedTime(), 0.5F, 1e-5);
    EXPECT_NEAR(flameSprite->GetColor().a, 0.5F, 1e-5);
    EXPECT_NEAR(flame->LocalScale().x, 2.0F, 1e-5);
    Frames(3, 0.25F);
    EXPECT_NEAR(anim->NormalizedTime(), 2.0F, 1e-5);  // "has played through" is >= 1
    EXPECT_NEAR(flameSprite->GetColor().a, 0.0F, 1e-5);
    EXPECT_NEAR(flame->LocalScale().x, 3.0F, 1e-5);
    anim->Play("burst");  // from its start again
    EXPECT_EQ(anim->NormalizedTime(), 0.0F);
    anim->Play("no such state");
    EXPECT_EQ(anim->CurrentStateName(), "burst");
}

TEST_F(AnimatorTest, ShowingTheObjectStartsTheDefaultStateFromTheBeginning) {
    anim->Play("burst");
    Frames(3, 0.1F);
    obj->SetActive(false);
    Frames(3, 0.1F);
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
    clip->AddTrack({"flame", AnimProperty::SpriteFrame, {{0.0F, 0.0F}, {0.5F, 1.0F}}, {a, b}});
    ctl->AddState("PLAY", clip);
    anim->SetController(ctl);
    EXPECT_EQ(flameSprite->GetSprite(), a);
    Frames(1, 0.4F);
    EXPECT_EQ(flameSprite->GetSprite(), a);  // sprite frames step, they do not blend
    Frames(1, 0.2F);
    EXPECT_EQ(flameSprite->GetSprite(), b);
    Frames(1, 0.5F);
    EXPECT_EQ(flameSprite->GetSprite(), a);  // looped round
}

TEST(AnimatorJson, ReadsStatesTracksAndDefaults) {
    auto sprite = std::make_shared<Sprite>("fish", std::vector<std::uint8_t>{}, Vec2{4, 4});
    const char* json = R"({"default": "b", "states": {
        "a": {"loop": true, "tracks": [{"property": "scale", "keys": [[0, 1], [0.8, 1.3]]}]},
        "b": {"length": 3, "tracks": [{"path": "body/fin", "property": "sprite", "keys": [[0, "fish"]]}]}}})";
    std::string error;
    auto ctl = AnimatorController::FromJson(json, [&](std::string_view) { return sprite; }, &error);
    ASSERT_NE(ctl, nullptr) << error;
    EXPECT_EQ(ctl->StateName(ctl->DefaultState()), "b");
    const AnimationClip* a = ctl->Clip(ctl->FindState("a"));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->Loop());
    EXPECT_FLOAT_EQ(a->Length(), 0.8F);  // the last key when no length is given
    ASSERT_EQ(a->Tracks().size(), 2U);   // "scale" is both axes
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
        auto ctl = AnimatorController::FromJson(c.json, [](std::string_view) { return nullptr; }, &error);
        EXPECT_EQ(ctl, nullptr) << c.json;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.json << " -> " << error;
    }
}

}  // namespace
}  // namespace coral::test
