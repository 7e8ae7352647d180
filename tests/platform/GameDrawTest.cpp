// What the cabinet draws, asked of the commands rather than of pixels: which art stands
// above which, where, clipped by what and in which colour. The look itself is the
// screenshot tests' to keep.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "app/GameSession.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/Random.h"
#include "platform/Sprite.h"
#include "platform/headless/RecordingBackend.h"
#include "shell/GameScene.h"
#include "preview/PrevManage.h"
#include "reels/ReelManage.h"
#include "reward/NumberRender.h"
#include "reward/RewardManage.h"
#include "rules/Define.h"

namespace coral {
namespace {

namespace fs = std::filesystem;

// One frame at sixty a second. The same step goes to the session's Frame and to the recording back
// end.
constexpr float DT = 1.0F / 60.0F;

// Gives each test an empty data folder, a fixed random seed and a back end that keeps the commands
// of the last frame. The tests make their engine inside an inner block, so it has gone before
// TearDown deletes the folder.
class GameDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's folder.
        m_Dir = fs::temp_directory_path() / ("coral_game_draw_" + std::to_string(::getpid()));
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
        // The tests make their Engine without an AssetFolder, so both roots have to be in place
        // before a test body starts.
        AssetFolder::SetGlobalRoot(TEST_ASSET_DIR);
        DataFolder::SetGlobalRoot(m_Dir);
        // Reseeded before each test, so the play that follows does not depend on which tests ran
        // earlier in the process.
        RandomSource::Global().Reseed(5);
    }
    void TearDown() override { fs::remove_all(m_Dir); }

    // Frames until `done` says yes of the frame just drawn, or `seconds` have gone.
    template <typename Done>
    bool RunUntil(GameSession& session, Engine& engine, double seconds, Done done) {
        // The limit is engine time, not wall-clock time: thirty seconds in steps of 1/60 is about
        // 1800 frames, however fast the machine runs them.
        const double end = engine.UnscaledTime() + seconds;
        while (engine.UnscaledTime() < end) {
            session.Frame(DT);
            // Drawn by hand after each frame, so that `done` looks at the state the session has
            // just reached.
            backend.Render(engine);
            if (done(backend.LastFrame())) return true;
        }
        // Running out of time is an answer, not a failure. A caller that only wants to let time
        // pass hands in a `done` that says no each time and ignores the result.
        return false;
    }

    fs::path m_Dir;
    // Belongs to the fixture, so it outlives the engine that a test body builds on it.
    RecordingBackend backend{DT};
};

// Every command showing art whose path starts with `prefix`.
std::vector<std::size_t> FindArt(const DrawFrame& f, const std::string& prefix) {
    std::vector<std::size_t> out;
    // Walks the commands in drawing order, so the indices come out ascending and back() is the
    // topmost match. Commands that are not quads, and quads without an image, are passed over;
    // rfind from position 0 is a "starts with" test.
    for (std::size_t i = 0; i < f.commands.size(); ++i)
        if (const auto* q = std::get_if<QuadCommand>(&f.commands[i]))
            if (q->pImage != nullptr && q->pImage->Path().rfind(prefix, 0) == 0) out.push_back(i);
    return out;
}

// The command at `i` must be a quad, or std::get throws; indices from FindArt meet that.
Vec2 CentreOf(const DrawFrame& f, std::size_t i) {
    const Box b = SceneBounds(f, std::get<QuadCommand>(f.commands[i]));
    return {(b.fLeft + b.fRight) * 0.5F, (b.fBottom + b.fTop) * 0.5F};
}

// The reel window x -300 .. 300, y -480 .. -150, seen from the resting camera at (0, -40).
const PixelRect REEL_WINDOW{84, 750, 600, 330};
// The whole 768 by 1280 picture, the clip expected of art that nothing masks. The window above
// follows from it: the left edge is -300 + 384 = 84, and with the camera at -40 the top of the
// view is y 600, so the window's top lies 600 + 150 = 750 down.
const PixelRect SCREEN{0, 0, 768, 1280};

TEST_F(GameDrawTest, AtRestTheSymbolsShowThroughTheReelWindowUnderTheFrameAndTheButtonsStandOnTop) {
    {
        Engine engine(backend);
        RegisterGameScenes(engine);
        SessionOptions options;
        options.nTable = 4;
        GameSession session(engine, options);
        ASSERT_TRUE(session.Load("Main"));
        ASSERT_TRUE(RunUntil(session, engine, 30.0, [&](const DrawFrame&) { return session.Running(); }));
        // Plays one more second, so the frame examined is one at rest; the pixel window holds only
        // for the resting camera.
        RunUntil(session, engine, 1.0, [](const DrawFrame&) { return false; });
        const DrawFrame& f = backend.LastFrame();

        const auto symbols = FindArt(f, "Reel/sym_");
        ASSERT_GE(symbols.size(), 12U);  // three rows of four reels at least
        for (std::size_t i : symbols) EXPECT_EQ(ClipAt(f, i), REEL_WINDOW) << i;
        const auto frame = FindImage(f, "Cabinet/reel_frame");
        ASSERT_EQ(frame.size(), 1U);
        // The symbol indices ascend, so being later than the last one puts the frame above them
        // all.
        EXPECT_GT(frame[0], symbols.back());
        EXPECT_EQ(ClipAt(f, frame[0]), SCREEN);
        const Vec2 at = CentreOf(f, frame[0]);
        EXPECT_NEAR(at.x, 0.0F, 0.5F);
        // The middle of the reel window: (-480 - 150) / 2 = -315.
        EXPECT_NEAR(at.y, -315.0F, 0.5F);

        const struct {
            const char* prefix;
            Vec2 at;
        } buttons[] = {{"UI/btn_insert", {-285, -600}}, {"UI/btn_start", {-95, -600}}, {"UI/btn_stop", {95, -600}},
                       {"UI/btn_menu", {290, -600}}};
        for (const auto& b : buttons) {
            const auto found = FindArt(f, b.prefix);
            ASSERT_EQ(found.size(), 1U) << b.prefix;
            const auto& quad = std::get<QuadCommand>(f.commands[found[0]]);
            EXPECT_EQ(quad.eSpace, DrawSpace::Ui) << b.prefix;
            EXPECT_GT(found[0], frame[0]) << b.prefix;
            const Vec2 c = CentreOf(f, found[0]);
            EXPECT_NEAR(c.x, b.at.x, 0.5F) << b.prefix;
            EXPECT_NEAR(c.y, b.at.y, 0.5F) << b.prefix;
        }
    }
}

TEST_F(GameDrawTest, AWinLineIsDrawnAboveTheReelsAndTheFrameAcrossItsRowInItsOwnColours) {
    {
        Engine engine(backend);
        RegisterGameScenes(engine);
        SessionOptions options;
        options.nTable = 4;
        options.nInsert = 3;
        options.bAuto = true;
        GameSession session(engine, options);
        ASSERT_TRUE(session.Load("Main"));
        const auto lineShown = [](const DrawFrame& f) {
            for (int k = 0; k < 3; ++k)
                if (!FindImage(f, "Reel/line_" + std::to_string(k)).empty()) return true;
            return false;
        };
        // Stops at the first frame with a line on it, and nothing is drawn afterwards, so
        // LastFrame below is that same frame.
        ASSERT_TRUE(RunUntil(session, engine, 900.0, lineShown)) << "no win in a quarter of an hour of play";
        const DrawFrame& f = backend.LastFrame();
        const auto symbols = FindArt(f, "Reel/sym_");
        const auto frame = FindImage(f, "Cabinet/reel_frame");
        ASSERT_FALSE(symbols.empty());
        ASSERT_EQ(frame.size(), 1U);
        // The centres of three rows of 110, a third of the window's 330 each: -150 - 55 = -205,
        // then -315 and -425.
        const float rows[] = {-205.0F, -315.0F, -425.0F};
        int shown = 0;
        for (int k = 0; k < 3; ++k) {
            for (std::size_t i : FindImage(f, "Reel/line_" + std::to_string(k))) {
                ++shown;
                EXPECT_GT(i, symbols.back()) << k;
                EXPECT_GT(i, frame[0]) << k;
                EXPECT_EQ(ClipAt(f, i), SCREEN) << k;  // wider than the window: never cut by it
                const auto& quad = std::get<QuadCommand>(f.commands[i]);
                const Box b = SceneBounds(f, quad);
                // The line spans 620, ten units past the window on either side.
                EXPECT_NEAR(b.fLeft, -310.0F, 0.5F) << k;
                EXPECT_NEAR(b.fRight, 310.0F, 0.5F) << k;
                EXPECT_NEAR((b.fBottom + b.fTop) * 0.5F, rows[k], 0.5F) << k;
                // A white tint with ordinary alpha blending leaves the colours of the art
                // unchanged.
                EXPECT_EQ(quad.color, Color::White()) << k;
                EXPECT_EQ(quad.eBlend, BlendMode::Alpha) << k;
            }
        }
        EXPECT_GE(shown, 1);
    }
}

// Every creature at once and the joker celebration (whose lower jokers stand where the credit
// and the bet are), with a win on show: wherever they cross the money strip, its numbers or
// the win, they are drawn before them, so the money stays readable.
TEST_F(GameDrawTest, CreaturesAndCelebrationsPassBehindTheMoneyStripAndTheWin) {
    {
        Engine engine(backend);
        RegisterGameScenes(engine);
        SessionOptions options;
        options.nTable = 4;
        options.nInsert = 1;
        GameSession session(engine, options);
        ASSERT_TRUE(session.Load("Main"));
        ASSERT_TRUE(RunUntil(session, engine, 30.0, [&](const DrawFrame&) { return session.Running(); }));
        ReelManage* game = Define::GetGame();
        ASSERT_NE(game, nullptr);
        ASSERT_NE(game->m_Prev, nullptr);
        ASSERT_NE(game->m_Reward, nullptr);
        // Puts a win on show directly, so the test need not wait for the play to produce one.
        game->m_NumberWin->SetValue(88800);
        for (int type : {Define::PREV_GAORI, Define::PREV_TURTLE, Define::PREV_WHALE, Define::PREV_SHARK, Define::PREV_JELLYFISH})
            game->m_Prev->Begin(type, true);
        game->m_Reward->Begin(Define::REEL_JOKER);
        // Counts overlapping pairs, since the order check below would pass unnoticed if nothing
        // met.
        int crossings = 0;
        RunUntil(session, engine, 14.0, [&](const DrawFrame& f) {
            std::vector<std::size_t> money = FindArt(f, "Cabinet/money_strip");
            for (const char* digits : {"Number/Info/", "Number/win/"})
                for (std::size_t i : FindArt(f, digits)) money.push_back(i);
            std::vector<std::size_t> passing = FindArt(f, "Prev/");
            for (std::size_t i : FindArt(f, "Reward/")) passing.push_back(i);
            for (std::size_t m : money) {
                const Box mb = SceneBounds(f, std::get<QuadCommand>(f.commands[m]));
                for (std::size_t p : passing) {
                    const Box pb = SceneBounds(f, std::get<QuadCommand>(f.commands[p]));
                    // Strict comparisons: boxes that merely share an edge do not count as
                    // crossing. A creature ending at x 100 does not cross a number starting at x
                    // 100.
                    const bool overlap = pb.fLeft < mb.fRight && mb.fLeft < pb.fRight && pb.fBottom < mb.fTop && mb.fBottom < pb.fTop;
                    if (!overlap) continue;
                    ++crossings;
                    // A lower index is drawn earlier, and so lies underneath.
                    EXPECT_LT(p, m) << std::get<QuadCommand>(f.commands[p]).pImage->Path() << " over "
                                    << std::get<QuadCommand>(f.commands[m]).pImage->Path();
                }
            }
            // Ends the run at the first frame with a failure, instead of repeating the same
            // message for the rest of the fourteen seconds.
            return ::testing::Test::HasFailure();
        });
        EXPECT_GT(crossings, 0);  // something did cross them
    }
}

}  // namespace
}  // namespace coral
