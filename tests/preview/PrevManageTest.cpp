// The director's codes, the creatures' part of the scene, and a scene without any art.
#include <filesystem>
#include <string>

#include "PrevFixture.h"
#include "platform/SpriteRenderer.h"

namespace coral::test {
namespace {

// Tests of the director on its own. They build a new scene with Load before each code they try, so
// a creature started for one code cannot still be playing when the next is checked.
class PrevManageTest : public PrevFixture {
protected:
    // The stingray needs its own branch because Series has no case for it: code 5 would fall to
    // the default and read the gold whale's flag.
    bool Playing(int code) const {
        return code == GAORI ? Ray().m_bPlay : Series(code).m_bPlay;
    }
};

TEST_F(PrevManageTest, EachCodeStartsItsOwnCreatureAndOnlyTheFiveSeriesAreWaitedFor) {
    for (int code = JELLYFISH; code <= GAORI; ++code) {
        SCOPED_TRACE(code);
        Load(9);
        prev->Begin(code, true);
        // No frame runs between Begin and this check, so the creature's flag must be set inside
        // Begin itself.
        for (int other = JELLYFISH; other <= GAORI; ++other) EXPECT_EQ(Playing(other), other == code) << other;
        // The range runs to 7, one past the night, so an unknown code is asked about as well. The
        // stingray counts as over even while it plays.
        for (int other = JELLYFISH; other <= NIGHT + 1; ++other)
            EXPECT_EQ(prev->IsOver(other), other != code || code == GAORI) << other;
        // The stingray may still be gliding when the spin controller moves on.
        EXPECT_EQ(prev->IsAllOver(), code == GAORI);
    }
}

TEST_F(PrevManageTest, TheRealFlagIsHandedOnToTheFourCreaturesThatTakeIt) {
    for (const bool real : {false, true}) {
        Load(9);
        // All four are started in one scene without a frame between them, so a creature already
        // playing must not keep another from starting.
        for (int code : {JELLYFISH, TURTLE, WHALE, GOLD_WHALE}) prev->Begin(code, real);
        EXPECT_EQ(Jelly().m_bReal, real);
        EXPECT_EQ(Turt().m_bReal, real);
        EXPECT_EQ(Wh().m_bReal, real);
        EXPECT_EQ(Gold().m_bReal, real);
    }
}

TEST_F(PrevManageTest, TheNightAndUnknownCodesDoNothingAndAreOver) {
    // 7 is the first code after the night, -1 lies below the range and 100 far above it.
    for (int code : {NIGHT, 7, -1, 100}) {
        SCOPED_TRACE(code);
        Load(9);
        prev->Begin(code, true);
        // Two frames give a start that is put off to a later frame the chance to show itself.
        Frames(2);
        for (int c = JELLYFISH; c <= GAORI; ++c) EXPECT_FALSE(Playing(c)) << c;
        EXPECT_TRUE(prev->IsOver(code));
        EXPECT_TRUE(prev->IsAllOver());
        EXPECT_EQ(Objects(), nRest);
        EXPECT_TRUE(Main::LogText().empty());
    }
}

TEST_F(PrevManageTest, TheSceneHoldsHiddenTemplatesAndFifteenHiddenSharksOnThePrevLayer) {
    Load(1);
    struct Template {
        const char* name;
        GameObject* wired;
    };
    // The wired pointers are read after Load, because they belong to the scene it has just built.
    for (const Template t : {Template{"Prev/Jellyfish/jellyfish", Jelly().m_objJellyfish},
                             Template{"Prev/Turtle/turtle", Turt().m_objTurtle},
                             Template{"Prev/Whale/whale", Wh().m_objWhale},
                             Template{"Prev/GoldWhale/gold_whale", Gold().m_objWhale},
                             Template{"Prev/Gaori/gaori", Ray().m_objGaori}}) {
        SCOPED_TRACE(t.name);
        GameObject& obj = parts.Get(t.name);
        EXPECT_EQ(t.wired, &obj);
        EXPECT_FALSE(obj.ActiveSelf());
        GameObject* body = obj.FindChild("body");
        ASSERT_NE(body, nullptr);
        ASSERT_NE(body->GetComponent<SpriteRenderer>(), nullptr);
        EXPECT_EQ(body->GetComponent<SpriteRenderer>()->SortingLayerName(), "Prev");
        EXPECT_NE(obj.GetComponent<Animator>(), nullptr);
    }
    // The two whales use the same field name, so a shared template would pass the loop above
    // unnoticed.
    EXPECT_NE(Wh().m_objWhale, Gold().m_objWhale);
    for (std::size_t k = 0; k < Shark::COUNT; ++k) {
        SCOPED_TRACE(k);
        GameObject* shark = Shk().m_objShark[k];
        ASSERT_NE(shark, nullptr);
        EXPECT_FALSE(shark->ActiveSelf());
        EXPECT_NE(shark->GetComponent<Animator>(), nullptr);
        GameObject* body = shark->FindChild("body");
        ASSERT_NE(body, nullptr);
        ASSERT_NE(body->GetComponent<SpriteRenderer>(), nullptr);
        EXPECT_EQ(body->GetComponent<SpriteRenderer>()->SortingLayerName(), "Prev");
    }
}

// The art is still being drawn: with none of it the creatures must play and end as usual.
TEST_F(PrevManageTest, WithoutAnyArtEverySeriesStillEndsAndLeavesNothingBehind) {
    // The folder is only created and never filled. create_directories also accepts one that
    // already exists, so repeated runs work.
    const auto empty = std::filesystem::temp_directory_path() / "coral_prev_no_art";
    std::filesystem::create_directories(empty);
    struct Case {
        int code;
        const char* end;
    };
    for (const Case c : {Case{JELLYFISH, "해파리 종료"}, Case{TURTLE, "거북이 종료"}, Case{SHARK, "상어 종료"},
                         Case{WHALE, "고래 종료"}, Case{GOLD_WHALE, "황금 고래 종료"}}) {
        SCOPED_TRACE(c.code);
        Load(21, empty);
        // RunSeries also stops at its frame limit, so bOver is what tells a finished series from
        // one that was cut off.
        const SeriesRun run = RunSeries(c.code, false, c.end);
        EXPECT_TRUE(run.bOver);
        EXPECT_EQ(LogCount(c.end), 1);
        EXPECT_EQ(Objects(), nRest);
    }
    // The stingray runs apart from the loop: it has no end text, and RunSeries cannot reach it
    // through Series.
    Load(21, empty);
    prev->Begin(GAORI, false);
    // 2000 frames of 1/16 s are 125 s, a bound that keeps a stuck stingray from hanging the test.
    for (int guard = 0; Ray().m_bPlay && guard < 2000; ++guard) Frames(1);
    EXPECT_FALSE(Ray().m_bPlay);
    EXPECT_EQ(Objects(), nRest);
}

}  // namespace
}  // namespace coral::test
