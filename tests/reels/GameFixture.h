#pragma once
// The whole game scene on the headless engine, with its data folder in a fresh temporary
// directory and a seeded random source, and the helpers that drive the spin controller
// through hand-made spins.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/SceneTable.h"
#include "platform/headless/HeadlessBackend.h"
#include "preview/PrevScene.h"
#include "preview/SeaScene.h"
#include "reels/ReelManage.h"
#include "reels/ReelScene.h"
#include "reward/RewardScene.h"
#include "rules/LineEval.h"
#include "shell/Main.h"
#include "shell/Menu.h"
#include "shell/ShellScene.h"

namespace coral::test {

using STATE = ReelManage::STATE;

// A data folder of its own for each test; removed after the engine is gone.
class TempDir {
public:
    TempDir() {
        static std::atomic<int> counter{0};
        m_Path = std::filesystem::temp_directory_path() /
                 ("coral_reels_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(m_Path);
        std::filesystem::create_directories(m_Path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_Path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return m_Path; }

private:
    std::filesystem::path m_Path;
};

// A state entered, the game time it was entered at and the frame (counted from the
// fixture's first) it was entered in.
struct Entry {
    STATE state;
    double time;
    std::int64_t frame = 0;
};

class GameFixture : public ::testing::Test {
protected:
    static constexpr float DT = 1.0F / 60.0F;

    explicit GameFixture(std::uint64_t seed = 2024) {
        DataFolder::SetGlobalRoot(dir.Path());
        AssetFolder::SetGlobalRoot(TEST_ASSET_DIR);
        RandomSource::Global().Reseed(seed);
        Main::SetLogging(true);
        Main::ClearLog();
        engine.RegisterScene("Main", [](Scene& scene, SceneLoadSteps&) {
            SceneParts parts;
            BuildShellPart(scene, parts);
            BuildRewardPart(scene, parts);
            BuildPrevPart(scene, parts);
            BuildSeaPart(scene, parts);
            BuildReelPart(scene, parts);
        });
        engine.LoadScene("Main");
        engine.Tick(DT);
        game = Define::GetGame();
        menu = Define::GetMenu();
    }

    void SetUp() override {
        ASSERT_NE(game, nullptr);
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(Define::m_Prob, &game->m_Prob);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) Tick();
    }
    void Seconds(double s) {
        const double end = engine.GameTime() + s;
        while (engine.GameTime() < end - 1e-6) Tick();
    }

    // One frame; the states entered during it are appended to `entries`, in the order of
    // their codes, which is the order a single frame can chain them in.
    void Tick() {
        const auto before = game->Stats().states;
        const std::int64_t now = frame++;
        engine.Tick(DT);
        for (int s = 0; s < ReelManage::STATE_COUNT; ++s) {
            const auto u = static_cast<std::size_t>(s);
            for (auto n = before[u]; n < game->Stats().states[u]; ++n)
                entries.push_back({static_cast<STATE>(s), engine.GameTime(), now});
        }
        if (onFrame) onFrame();
    }

    // Runs until the controller is idle again (or `limit` seconds have passed).
    void RunToIdle(double limit = 400.0) {
        const double end = engine.GameTime() + limit;
        do {
            Tick();
        } while (game->IsPlay() && engine.GameTime() < end);
    }

    std::vector<STATE> Path() const {
        std::vector<STATE> out;
        for (const Entry& e : entries) out.push_back(e.state);
        return out;
    }
    double EnteredAt(STATE s, int nth = 0) const {
        for (const Entry& e : entries)
            if (e.state == s && nth-- == 0) return e.time;
        return -1.0;
    }
    std::int64_t EnteredIn(STATE s, int nth = 0) const {
        for (const Entry& e : entries)
            if (e.state == s && nth-- == 0) return e.frame;
        return -1;
    }

    int Pays(const Layout& l) const {
        LineEval eval;
        return eval.CalcPoint(l, game->m_Prob.m_bHalf);
    }

    // A spin with a layout of our choosing, from the moment the spin start hands over to
    // the staggered reel start. `first` is where the reels stop first.
    void HandSpin(const Layout& final, const Layout& first, int thunder = -1, int submarine = -1) {
        game->m_nReelResult = final;
        game->m_nPlayReel = first;
        game->m_nResultPoint = game->CalcPoint(final, game->m_Prob.m_bHalf);
        game->m_listBeginSeq = {0, 3, 1, 2};
        entries.push_back({STATE::START, engine.GameTime(), frame});  // its first frame is the next
        game->SetState(STATE::START);
        game->m_dBeginTimer = ReelManage::BEGIN_FIRST;
        game->m_nChangeEventIndex = {thunder, submarine};
    }

    // The same spin recorded in the ledger first, as a spin start records it.
    void RecordedHandSpin(const Layout& final, const Layout& first, int thunder = -1) {
        Ledger::State next = game->m_Ledger.Get();
        Ledger::Reels r;
        r.nBet = game->m_Prob.m_Info.m_nBet;
        r.nPlay = first;
        r.nResult = final;
        r.nEvent = {thunder, -1};
        r.nFirstPay = thunder != -1 ? Pays(first) : 0;
        r.nFinalPay = Pays(final);
        next.stReels = r;
        game->m_Ledger.CommitSoon(next);
        HandSpin(final, first, thunder);
    }

    // The first layout (in index order) that the predicate takes.
    static Layout FindLayout(const std::function<bool(const Layout&, LineEval&, int)>& take) {
        LineEval eval;
        for (int i = 0; i < LineEval::LAYOUT_COUNT; ++i) {
            const Layout l = LineEval::LayoutAt(i);
            const int p = eval.CalcPoint(l, false);
            if (take(l, eval, p)) return l;
        }
        ADD_FAILURE() << "no such layout";
        return {};
    }
    // A paying layout without a celebration (no four of a kind of a big symbol).
    static bool PlainWin(const LineEval& eval, int p) {
        return p > 0 && !(eval.m_nBigBingoReel != -1 && eval.m_nBigBingoReel <= Define::REEL_TARGET && eval.m_nBingoCount == 4);
    }

    TempDir dir;
    HeadlessBackend backend;
    AssetFolder assets{TEST_ASSET_DIR};
    Engine engine{backend, assets};
    ReelManage* game = nullptr;
    Menu* menu = nullptr;
    std::vector<Entry> entries;
    std::int64_t frame = 0;  // frames ticked through Tick()
    std::function<void()> onFrame;
};

}  // namespace coral::test
