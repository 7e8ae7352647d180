// The director's codes, the creatures' part of the scene, and a scene without any art.
#include <filesystem>
#include <string>

#include <unistd.h>

#include "PrevFixture.h"
#include "platform/SpriteRenderer.h"

namespace coral::test {
namespace {

class PrevManageTest : public PrevFixture {
protected:
    // Series() has no case for the stingray and would answer with the gold whale, so GAORI is read
    // from its own component. Codes past GAORI must not be passed here for the same reason.
    bool Playing(int code) const {
        return code == GAORI ? Ray().m_bPlay : Series(code).m_bPlay;
    }
};

TEST_F(PrevManageTest, EachCodeStartsItsOwnCreatureAndOnlyTheFiveSeriesAreWaitedFor) {
    for (int code = JELLYFISH; code <= GAORI; ++code) {
        SCOPED_TRACE(code);
        // A fresh scene for each code: a creature still swimming from the round before would make
        // the "only this one plays" check fail.
        Load(9);
        prev->Begin(code, true);
        for (int other = JELLYFISH; other <= GAORI; ++other) EXPECT_EQ(Playing(other), other == code) << other;
        // The range runs one past NIGHT, so an unknown code (7) is asked about too. Just the begun
        // creature may be not over, and the stingray counts as over even while its m_bPlay is
        // true.
        for (int other = JELLYFISH; other <= NIGHT + 1; ++other)
            EXPECT_EQ(prev->IsOver(other), other != code || code == GAORI) << other;
        // The stingray may still be gliding when the spin controller moves on.
        EXPECT_EQ(prev->IsAllOver(), code == GAORI);
    }
}

TEST_F(PrevManageTest, TheRealFlagIsHandedOnToTheFourCreaturesThatTakeIt) {
    // Both values are handed on in scenes of their own, so a flag that merely keeps its starting
    // value fails one of the two rounds.
    for (const bool real : {false, true}) {
        Load(9);
        // The four are begun in the same scene with no frame between, which works because the
        // director does not make one creature wait for another.
        for (int code : {JELLYFISH, TURTLE, WHALE, GOLD_WHALE}) prev->Begin(code, real);
        EXPECT_EQ(Jelly().m_bReal, real);
        EXPECT_EQ(Turt().m_bReal, real);
        EXPECT_EQ(Wh().m_bReal, real);
        EXPECT_EQ(Gold().m_bReal, real);
    }
}

TEST_F(PrevManageTest, TheNightAndUnknownCodesDoNothingAndAreOver) {
    for (int code : {NIGHT, 7, -1, 100}) {
        SCOPED_TRACE(code);
        Load(9);
        prev->Begin(code, true);
        // Two frames give a start that is only put off to a later frame the chance to show up
        // before the checks.
        Frames(2);
        for (int c = JELLYFISH; c <= GAORI; ++c) EXPECT_FALSE(Playing(c)) << c;
        EXPECT_TRUE(prev->IsOver(code));
        EXPECT_TRUE(prev->IsAllOver());
        EXPECT_EQ(Objects(), nRest);
        // Load clears the log after the scene's first frame, so a line found here would come from
        // Begin or the two frames after it.
        EXPECT_TRUE(Main::LogText().empty());
    }
}

TEST_F(PrevManageTest, TheSceneHoldsHiddenTemplatesAndFifteenHiddenSharksOnThePrevLayer) {
    Load(1);
    struct Template {
        const char* name;
        GameObject* wired;
    };
    for (const Template t : {Template{"Prev/Jellyfish/jellyfish", Jelly().m_objJellyfish},
                             Template{"Prev/Turtle/turtle", Turt().m_objTurtle},
                             Template{"Prev/Whale/whale", Wh().m_objWhale},
                             Template{"Prev/GoldWhale/gold_whale", Gold().m_objWhale},
                             Template{"Prev/Gaori/gaori", Ray().m_objGaori}}) {
        SCOPED_TRACE(t.name);
        GameObject& obj = parts.Get(t.name);
        // The creature's pointer must be the very object registered under this path, not merely
        // one that looks like it; waves are copied from what the pointer names.
        EXPECT_EQ(t.wired, &obj);
        EXPECT_FALSE(obj.ActiveSelf());
        GameObject* body = obj.FindChild("body");
        ASSERT_NE(body, nullptr);
        ASSERT_NE(body->GetComponent<SpriteRenderer>(), nullptr);
        EXPECT_EQ(body->GetComponent<SpriteRenderer>()->SortingLayerName(), "Prev");
        EXPECT_NE(obj.GetComponent<Animator>(), nullptr);
    }
    // Both whale components call their template m_objWhale, so a mix-up in the wiring would still
    // compile; the two have to be different objects.
    EXPECT_NE(Wh().m_objWhale, Gold().m_objWhale);
    // Sharks are not copied from a template: the component holds one object for each of its COUNT
    // slots, so each slot is checked for its own animator and body.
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

// A creature whose art is not there is not swum invisibly: it is skipped at once, with one
// line naming the file, and holds nothing up. With no art at all, every one is skipped.
TEST_F(PrevManageTest, WithoutAnyArtEveryCreatureIsSkippedAndLeavesNothingBehind) {
    // An asset folder that exists but holds nothing: the folder itself opens, and each file asked
    // for in it is missing.
    const auto empty = std::filesystem::temp_directory_path() / "coral_prev_no_art";
    std::filesystem::create_directories(empty);
    struct Case {
        int code;
        const char* skipped;
    };
    for (const Case c : {Case{JELLYFISH, "해파리 생략: Prev/jellyfish.svg 을(를) 읽을 수 없음"},
                         Case{TURTLE, "거북이 생략: Prev/turtle.svg 을(를) 읽을 수 없음"},
                         Case{SHARK, "상어 생략: Prev/shark.svg 을(를) 읽을 수 없음"},
                         Case{WHALE, "고래 생략: Prev/whale.svg 을(를) 읽을 수 없음"},
                         Case{GOLD_WHALE, "황금 고래 생략: Prev/gold_whale.svg 을(를) 읽을 수 없음"},
                         Case{GAORI, "가오리 생략: Prev/gaori.svg 을(를) 읽을 수 없음"}}) {
        SCOPED_TRACE(c.code);
        Load(21, empty);
        prev->Begin(c.code, false);
        Frames(2);
        // The second Begin comes with the other flag and after two frames. It must neither start
        // the creature nor log again, which is why the count below is 1 and not 2.
        prev->Begin(c.code, true);
        EXPECT_FALSE(Playing(c.code));
        EXPECT_TRUE(prev->IsAllOver());
        EXPECT_EQ(LogCount(c.skipped), 1) << Main::LogText();
        // Back at the resting count: a skipped creature may not leave a copy of its template in
        // the scene.
        EXPECT_EQ(Objects(), nRest);
    }
    std::filesystem::remove_all(empty);
}

// One file of one creature missing: that creature is skipped, saying which file, however many
// of its animations share it; the others swim as ever.
TEST_F(PrevManageTest, ACreatureMissingOneFileIsSkippedNamingItOnce) {
    namespace fs = std::filesystem;
    struct Case {
        const char* file;
        int code;
        const char* skipped;
    };
    const Case cases[] = {
        {"Prev/turtle.svg", TURTLE, "거북이 생략: Prev/turtle.svg 을(를) 읽을 수 없음"},
        {"Prev/turtle_b.svg", TURTLE, "거북이 생략: Prev/turtle_b.svg 을(를) 읽을 수 없음"},
        {"Prev/whale.json", WHALE, "고래 생략: Prev/whale.json 을(를) 읽을 수 없음"},
        {"Prev/shark.svg", SHARK, "상어 생략: Prev/shark.svg 을(를) 읽을 수 없음"},
        {"Prev/gaori.json", GAORI, "가오리 생략: Prev/gaori.json 을(를) 읽을 수 없음"},
    };
    // The process id in the name keeps test processes that run at the same time from deleting each
    // other's copy of the art.
    const fs::path root = fs::temp_directory_path() / ("coral_prev_art_" + std::to_string(::getpid()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The copy is made anew for each case, since the case before removed a file from it.
        // Exactly one file is missing each time.
        fs::remove_all(root);
        fs::create_directories(root);
        fs::copy(fs::path(TEST_ASSET_DIR) / "Prev", root / "Prev", fs::copy_options::recursive);
        fs::remove(root / c.file);
        // The capture spans just Load, which builds the scene and runs its first frame; the line
        // about the missing file has to be printed by then, before a creature is begun.
        testing::internal::CaptureStderr();
        Load(21, root);
        const std::string said = testing::internal::GetCapturedStderr();
        // The console says it once too, not once for every animation that shows the image.
        std::size_t lines = 0;
        // Counts the places where the file's path occurs, resuming one character past each hit.
        // The path with its ending keeps Prev/turtle.svg from matching inside Prev/turtle_b.svg.
        for (auto at = said.find(c.file); at != std::string::npos; at = said.find(c.file, at + 1)) ++lines;
        EXPECT_EQ(lines, 1U) << said;
        prev->Begin(c.code, false);
        Frames(2);
        prev->Begin(c.code, false);
        EXPECT_FALSE(Playing(c.code));
        EXPECT_TRUE(prev->IsAllOver());
        EXPECT_EQ(LogCount(c.skipped), 1) << Main::LogText();
        // The control: a creature whose files are all in the copy has to start in the same scene,
        // right after the skipped one.
        const int other = c.code == JELLYFISH ? TURTLE : JELLYFISH;
        prev->Begin(other, false);
        EXPECT_TRUE(Playing(other)) << "a creature with all its art swims";
    }
    fs::remove_all(root);
}

}  // namespace
}  // namespace coral::test
