// Whole sessions of the game, headless, as a player leaves it running: money is never made or
// lost between what the reels show, what is counted into the gift and what the operator's
// accounting books.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <cmath>
#include <functional>
#include <vector>
#include <thread>
#include <unistd.h>

#include "app/GameSession.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/headless/HeadlessBackend.h"
#include "reels/ReelLine.h"
#include "reels/ReelManage.h"
#include "rules/Define.h"
#include "rules/LineEval.h"
#include "shell/GameScene.h"
#include "shell/Main.h"
#include "shell/Menu.h"
#include "shell/SoundSwitch.h"
#include "platform/SoftMixer.h"
#include "reward/SoundManage.h"

namespace coral {
namespace {

namespace fs = std::filesystem;

class GameSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A parameterised test's name holds a '/': the folder is named flat, so that removing
        // it leaves nothing behind.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        m_Dir = fs::temp_directory_path() / (Prefix() + name);
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
        AssetFolder::SetGlobalRoot(TEST_ASSET_DIR);
        DataFolder::SetGlobalRoot(m_Dir);
        Main::SetLogging(true);
    }
    void TearDown() override {
        fs::remove_all(m_Dir);
        for (const auto& entry : fs::directory_iterator(fs::temp_directory_path()))
            EXPECT_NE(entry.path().filename().string().rfind(Prefix(), 0), 0U) << "left behind: " << entry.path();
    }
    static std::string Prefix() { return "coral_session_" + std::to_string(::getpid()) + "_"; }

    fs::path m_Dir;
};

struct Money {
    std::int64_t shown = 0;  // what the layouts on screen pay, each time the win is shown
    std::int64_t spins = 0;
    nlohmann::json summary;
};

// Plays `seconds` of game time and adds up, independently of the controller's own books, what
// every layout pays at the moment it is shown as a win: the reels are read where they stand.
Money Play(const SessionOptions& options, std::uint64_t seed, double seconds) {
    RandomSource::Global().Reseed(seed);
    HeadlessBackend backend(1.0F / 60.0F);
    Engine engine(backend);
    RegisterGameScenes(engine);
    GameSession session(engine, options);
    EXPECT_TRUE(session.Load("Main"));
    Money money;
    LineEval eval;
    auto last = ReelManage::STATE::IDLE;
    while (engine.UnscaledTime() < seconds) {
        session.Frame(1.0F / 60.0F);
        ReelManage* game = Define::GetGame();
        if (game == nullptr) continue;
        if (game->m_State == ReelManage::STATE::REWARD && last != ReelManage::STATE::REWARD) {
            Layout shown{};
            for (int k = 0; k < Define::REEL_COUNT; ++k) {
                EXPECT_TRUE(game->m_Reel[static_cast<std::size_t>(k)]->IsStop());
                shown[static_cast<std::size_t>(k)] = game->m_Reel[static_cast<std::size_t>(k)]->m_nReelIndex;
            }
            money.shown += eval.CalcPoint(shown, game->m_Prob.m_bHalf);
        }
        last = game->m_State;
    }
    money.summary = session.Summary();
    return money;
}

struct Case {
    int table;
    int bet;
    int inserts;
    double seconds;
};

class SessionMoney : public GameSessionTest, public ::testing::WithParamInterface<Case> {};

TEST_P(SessionMoney, GiftAndAccountingGrowByWhatTheReelsShowed) {
    const Case c = GetParam();
    SessionOptions options;
    options.nTable = c.table;
    options.nBet = c.bet;
    options.nInsert = c.inserts;
    options.bAuto = true;
    const Money m = Play(options, 7U + static_cast<std::uint64_t>(c.bet), c.seconds);
    const auto& s = m.summary;
    ASSERT_TRUE(s.contains("points_paid")) << s.dump();
    EXPECT_EQ(s["errors"], 0) << s.dump();
    EXPECT_EQ(s["table"], c.table - 1);
    EXPECT_EQ(s["bet"], c.bet);
    EXPECT_GT(s["spins"].get<int>(), 50);
    // A spin that is still being counted when the run ends has shown more than it has paid.
    const std::int64_t paid = s["points_paid"];
    const bool counting = s["state"] == "REWARD" || s["state"] == "CALC";
    if (counting) {
        EXPECT_LE(paid, m.shown);
    } else {
        EXPECT_EQ(paid, m.shown) << s.dump();
    }
    EXPECT_EQ(s["gift_growth"], paid);
    EXPECT_EQ(s["winnings_growth"], paid);
    EXPECT_EQ(s["accounting"]["credit_in"], c.inserts * c.bet);
    // Credit is counted in hundreds of points: a spin at 50 takes half of one.
    const std::int64_t spent = s["credit_spent"];
    const std::int64_t spins = s["spins"];
    if (c.bet == 50) {
        EXPECT_EQ(spent, spins / 2);
    } else {
        EXPECT_EQ(spent * 100, spins * c.bet);
    }
    EXPECT_EQ(s["credit"].get<std::int64_t>() + spent, c.inserts * c.bet);
}

// The demo table holds every kind of win in a few hours; the standard one is what a new
// machine plays.
INSTANTIATE_TEST_SUITE_P(Tables, SessionMoney,
                         ::testing::Values(Case{4, 50, 2, 700.0}, Case{4, 100, 2, 700.0}, Case{4, 200, 2, 700.0},
                                           Case{4, 300, 2, 700.0}, Case{1, 100, 2, 600.0}, Case{3, 300, 2, 500.0}),
                         [](const auto& param) {
                             return "table" + std::to_string(param.param.table) + "_bet" + std::to_string(param.param.bet);
                         });

// Spends a frame's time sleeping, or busy.
class Spender : public Component {
public:
    explicit Spender(bool busy) : m_bBusy(busy) {}

protected:
    void Update(float /*dt*/) override {
        if (!m_bBusy) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            return;
        }
        // 0.1 s of this thread's own CPU time, however busy the machine is.
        const std::clock_t until = std::clock() + CLOCKS_PER_SEC / 10;
        while (std::clock() < until) {
        }
    }

private:
    bool m_bBusy;
};

// The summary's CPU time is what the processor spent, not how long frames took to come.
TEST(GameSessionCpu, CpuSecondsCountWorkNotWaiting) {
    for (const bool busy : {false, true}) {
        HeadlessBackend backend(1.0F / 60.0F);
        Engine engine(backend);
        engine.RegisterScene("Spend", [busy](Scene& scene, SceneLoadSteps&) {
            scene.CreateObject("spender").AddComponent<Spender>(busy);
        });
        GameSession session(engine, {});
        ASSERT_TRUE(session.Load("Spend"));
        const double before = static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
        for (int i = 0; i < 4; ++i) session.Frame(1.0F / 60.0F);
        const double spent = session.Summary()["cpu_seconds"].get<double>() - before;
        if (busy) {
            EXPECT_GT(spent, 0.3) << "four busy frames of 0.1 s";
        } else {
            EXPECT_LT(spent, 0.2) << "four frames asleep for 0.1 s each";
        }
    }
}

TEST_F(GameSessionTest, SameSeedAndInputSameSessionAndSameSaves) {
    // A player's taps on the insert and start buttons, a stop with the space bar, and a start
    // again: layout pixels of the portrait screen, from its top left.
    const fs::path input = m_Dir / "input.json";
    std::ofstream(input) << R"([{"t": 2.0, "tap": [99, 1200]}, {"t": 2.5, "tap": [289, 1200]},
                                {"t": 150.0, "key": "space"}, {"t": 200.0, "tap": [289, 1200]}])";
    SessionOptions options;
    options.strInput = input.string();
    options.nTable = 4;
    auto run = [&](const fs::path& dir) {
        fs::create_directories(dir);
        DataFolder::SetGlobalRoot(dir);
        Money m = Play(options, 99, 300.0);
        m.summary.erase("cpu_seconds");
        m.summary.erase("frame_us");
        m.summary.erase("memory_bytes");
        m.summary.erase("load_ms");
        return m.summary;
    };
    auto read = [](const fs::path& f) {
        std::ifstream in(f, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const auto a = run(m_Dir / "a");
    const auto b = run(m_Dir / "b");
    EXPECT_EQ(a, b);
    EXPECT_EQ(a["accounting"]["credit_in"], 100);  // the tap on insert landed
    EXPECT_GT(a["spins"].get<int>(), 40);          // and the one on start
    for (const char* file : {"info.dat", "menu.json"}) EXPECT_EQ(read(m_Dir / "a" / file), read(m_Dir / "b" / file)) << file;
}

TEST_F(GameSessionTest, TheCreditLeftInTheMachineSurvivesARestart) {
    SessionOptions options;
    options.nInsert = 1;
    options.bAuto = true;
    options.nTable = 4;
    const Money first = Play(options, 11, 120.0);
    const std::int64_t left = first.summary["credit"];
    ASSERT_GT(left, 0);
    ASSERT_LT(left, 100);  // some was played
    SessionOptions again;  // nothing inserted, nothing started: the machine as it was left
    const Money second = Play(again, 12, 5.0);
    EXPECT_EQ(second.summary["credit"], left);
    EXPECT_EQ(second.summary["accounting"]["credit_in"], 100);

    // A credit file nobody can read is kept aside, never written over, and the log says so; the
    // credit is the ledger's, and the file is written anew from it.
    std::ofstream(m_Dir / "credit.dat") << "lots\n";
    const Money third = Play(again, 13, 5.0);
    EXPECT_EQ(third.summary["credit"], left);
    EXPECT_TRUE(fs::exists(m_Dir / "credit.damaged-1.dat"));
    EXPECT_NE(Main::LogText().find("credit.dat could not be read"), std::string::npos);
}

TEST_F(GameSessionTest, WithoutAnyArtTheMachineStillPlaysAndPays) {
    // A broken install: the tables are there, every picture and clip is missing. Each is
    // reported once, and the spins, waits and count-ups go on by their own timings.
    const fs::path assets = m_Dir / "assets";
    fs::create_directories(assets);
    fs::copy_file(fs::path(TEST_ASSET_DIR) / "prob.sci", assets / "prob.sci");
    AssetFolder::SetGlobalRoot(assets);
    SessionOptions options;
    options.nInsert = 2;
    options.bAuto = true;
    options.nTable = 4;
    const Money m = Play(options, 3, 900.0);
    AssetFolder::SetGlobalRoot(TEST_ASSET_DIR);
    const auto& s = m.summary;
    EXPECT_EQ(s["errors"], 0) << s.dump();
    EXPECT_GT(s["spins"].get<int>(), 100);
    EXPECT_EQ(s["gift_growth"], s["points_paid"]);
}

// What the sound card hears of a seeded session, rendered headless: never full scale; the
// operator's volume scales all of it, the player's mute silences all of it, and the mute is
// still on at the next start.
struct Heard {
    std::vector<std::int16_t> pcm;
    int peak = 0;
    int peakAfterSetUp = 0;  // from a twentieth of a second after the set-up on
};

Heard Listen(std::uint64_t seed, double seconds, const std::function<void()>& setUp) {
    constexpr int RATE = 22050;
    RandomSource::Global().Reseed(seed);
    HeadlessBackend backend(1.0F / 60.0F);
    SoftMixer mixer(RATE, 1);
    backend.SetAudio(&mixer);
    Heard heard;
    std::size_t setAt = 0;
    {
        Engine engine(backend);
        RegisterGameScenes(engine);
        SessionOptions options;
        options.nInsert = 1;
        options.bAuto = true;
        GameSession session(engine, options);
        EXPECT_TRUE(session.Load("Main"));
        bool set = false;
        double owed = 0.0;
        std::vector<std::int16_t> block;
        while (engine.UnscaledTime() < seconds) {
            session.Frame(1.0F / 60.0F);
            if (!set && SoundManage::g_Sound != nullptr && Define::GetMenu() != nullptr) {
                setUp();
                set = true;
                setAt = heard.pcm.size() + RATE / 20;
            }
            owed += RATE / 60.0;
            const auto frames = static_cast<std::size_t>(owed);
            owed -= static_cast<double>(frames);
            block.resize(frames);
            mixer.Render(block.data(), frames);
            heard.pcm.insert(heard.pcm.end(), block.begin(), block.end());
        }
    }
    for (std::size_t i = 0; i < heard.pcm.size(); ++i) {
        const int v = std::abs(static_cast<int>(heard.pcm[i]));
        heard.peak = std::max(heard.peak, v);
        if (i >= setAt) heard.peakAfterSetUp = std::max(heard.peakAfterSetUp, v);
    }
    return heard;
}

double Rms(const std::vector<std::int16_t>& pcm) {
    double sum = 0.0;
    for (std::int16_t v : pcm) sum += static_cast<double>(v) * v;
    return pcm.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(pcm.size()));
}

TEST_F(GameSessionTest, TheMixNeverReachesFullScaleTheVolumeScalesItAndMuteSilencesIt) {
    constexpr double SECONDS = 30.0;
    const Heard full = Listen(3, SECONDS, [] {});
    const Heard half = Listen(3, SECONDS, [] { Define::GetMenu()->SetVolume(50); });
    ASSERT_EQ(full.pcm.size(), half.pcm.size());
    EXPECT_GT(full.peak, 3000);  // there was something to hear: music, reels, wins
    EXPECT_LT(full.peak, 32767);
    EXPECT_NEAR(Rms(half.pcm) / Rms(full.pcm), 0.5, 0.05);
    // The volume is the operator's setting: it is in menu.json for the next start.
    std::ifstream menu(m_Dir / "menu.json");
    const std::string saved((std::istreambuf_iterator<char>(menu)), std::istreambuf_iterator<char>());
    EXPECT_NE(saved.find("\"m_nVolume\":50"), std::string::npos);

    const Heard muted = Listen(3, SECONDS, [] {
        Define::GetGame()->GetScene().Find("SoundButton")->GetComponent<SoundSwitch>()->Toggle();
    });
    EXPECT_EQ(muted.peakAfterSetUp, 0);
    // The next start is muted from its first sound on.
    const Heard later = Listen(4, 5.0, [] {});
    EXPECT_EQ(later.peak, 0);
}

}  // namespace
}  // namespace coral
