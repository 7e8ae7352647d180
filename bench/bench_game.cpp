// The whole game's figures: its Main scene headless under automatic play (an hour of play
// should cost about a second), the frame that starts a spin, the busiest moment headless and
// software-drawn at the full 768 x 1280, memory over a day of play, and how soon the player
// sees the loading scene and then the cabinet.
//
// The saves go into a folder on disk unless CORAL_BENCH_DATA names another one; the game
// records every spin in its ledger, flushed to the disk on the ledger's own thread as the game
// runs it, and a frame that must wait for that write counts it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Host.h"
#include "platform/Random.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/sdl/SdlBackend.h"
#include "preview/BGManage.h"
#include "preview/FishManage.h"
#include "preview/PrevManage.h"
#include "reels/Ledger.h"
#include "reels/ReelManage.h"
#include "reward/RewardManage.h"
#include "rules/Define.h"
#include "shell/GameScene.h"
#include "shell/Loading.h"
#include "shell/Main.h"

namespace {

using namespace coral;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr float DT = 1.0F / 60.0F;
constexpr std::int64_t FRAMES_PER_HOUR = 3600 * 60;
constexpr std::uint64_t SEED = 20240611;

double Micros(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::micro>(b - a).count(); }

// Resident peak of this process, in bytes (0 where /proc is missing).
double PeakResidentBytes() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) * 1024.0;
    return 0.0;
}

// A fresh save folder per run, so every run starts from a first start of the machine.
class DataDir {
public:
    DataDir() {
        const char* base = std::getenv("CORAL_BENCH_DATA");
        m_Path = fs::path(base != nullptr && *base != '\0' ? base : fs::temp_directory_path().string()) /
                 ("coral_bench_" + std::to_string(::getpid()) + "_" + std::to_string(s_nNext++));
        fs::remove_all(m_Path);
        fs::create_directories(m_Path);
        DataFolder::SetGlobalRoot(m_Path);
    }
    ~DataDir() {
        std::error_code ec;
        fs::remove_all(m_Path, ec);
    }
    DataDir(const DataDir&) = delete;
    DataDir& operator=(const DataDir&) = delete;

private:
    static inline int s_nNext = 0;
    fs::path m_Path;
};

void Quiet() {
    AssetFolder::SetGlobalRoot(CORAL_ASSET_DIR);
    Main::SetLogging(false);
    Ledger::SetDefaultWriterThread(true);
}

// Enough credit that automatic play never stops for a day: an insertion buys 100 spins at
// the 100 bet, and a day holds fewer than 30 000 spins.
SessionOptions Autoplay(int table = 1, int bet = 100) {
    SessionOptions options;
    options.nInsert = 400;
    options.bAuto = true;
    options.nTable = table;
    options.nBet = bet;
    return options;
}

// Every run starts from the same draws, with the game's own asset folder and no log lines.
struct Fresh {
    Fresh() {
        Quiet();
        RandomSource::Global().Reseed(SEED);
    }
};

// The headless game in its Main scene, with the cabinet set up.
struct HeadlessGame {
    Fresh fresh;
    DataDir data;
    HeadlessBackend backend{DT};
    Engine engine{backend};
    GameSession session;

    explicit HeadlessGame(const SessionOptions& options) : session(engine, options) {
        RegisterGameScenes(engine);
        if (!session.Load("Main")) std::abort();
        while (!session.Running()) session.Frame(DT);
    }
    ReelManage& Game() const { return *Define::GetGame(); }
};

// Night falling, a jellyfish swarm, fish still swimming, the joker celebration with its
// dolphin, coins and fireworks, all at once; kept going as long as the caller runs frames.
class Busiest {
public:
    explicit Busiest(ReelManage& game) : m_Game(game) {}

    void Start() {
        m_Game.m_BG->ToggleNight(true);
        // Night sends the fish away; they are kept coming, as the worst case has them.
        if (m_Game.m_BG->m_FishManage != nullptr) m_Game.m_BG->m_FishManage->ToggleEnable(true);
        m_Game.m_Prev->Begin(Define::PREV_JELLYFISH, true);
        m_Game.m_Reward->Begin(Define::REEL_JOKER);
    }
    // Starts again whatever has ended.
    void Keep() {
        if (m_Game.m_Prev->IsOver(Define::PREV_JELLYFISH)) m_Game.m_Prev->Begin(Define::PREV_JELLYFISH, true);
        if (m_Game.m_Reward->IsOver()) m_Game.m_Reward->Begin(Define::REEL_JOKER);
    }

private:
    ReelManage& m_Game;
};

double ClockSeconds(clockid_t clock) {
    timespec t{};
    ::clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
double CpuSeconds() { return ClockSeconds(CLOCK_PROCESS_CPUTIME_ID); }
double ThreadCpuSeconds() { return ClockSeconds(CLOCK_THREAD_CPUTIME_ID); }

// ---- how soon the player sees something ----------------------------------------------------

// Seconds since this process began, from the kernel's start time (10 ms steps).
double SecondsSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const auto close = text.rfind(')');
    if (close == std::string::npos) return -1.0;
    std::size_t pos = close + 2;
    // Field 22 is the start time; the text after ")" begins at field 3.
    for (int field = 3; field < 22 && pos != std::string::npos; ++field) pos = text.find(' ', pos) + 1;
    const double start = std::atof(text.c_str() + pos) / static_cast<double>(::sysconf(_SC_CLK_TCK));
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 - start;
}

bool g_bFirstBenchmark = true;

// The game as a player starts it, on the software renderer of a 768 x 1280 window (the
// dummy video driver when there is no display): from process start to the loading scene's
// first frame, then from the moment it asks for "Main" to the cabinet's first frame. Only
// meaningful as the first benchmark of the process: run it alone.
void BM_StartUp(benchmark::State& state) {
    const bool first = g_bFirstBenchmark;
    for (auto _ : state) {
        const double processStart = SecondsSinceProcessStart();
        const auto t0 = Clock::now();
        Quiet();
        DataDir data;
        SdlOptions sdl;
        sdl.nWindowW = 768;
        sdl.nWindowH = 1280;
        sdl.bAudio = false;
        std::string error;
        auto backend = SdlBackend::Create(sdl, &error);
        if (!backend) {
            state.SkipWithError(error.c_str());
            return;
        }
        Engine engine(*backend);
        RegisterGameScenes(engine);
        GameSession session(engine, SessionOptions{});
        session.Load("Loading");
        backend->ApplyScreen(engine.GetScreen());
        session.Frame(backend->FrameTime());
        backend->Render(engine);
        const auto loadingShown = Clock::now();

        Loading* loading = nullptr;
        if (GameObject* obj = engine.CurrentScene()->Find("Loading")) loading = obj->GetComponent<Loading>();
        Clock::time_point loadAsked{};
        bool asked = false;
        unsigned applied = engine.GetScreen().Revision();
        while (engine.CurrentScene()->Name() != "Main") {
            backend->PollEvents(engine);
            session.Frame(backend->FrameTime());
            if (!asked && loading != nullptr && loading->m_bLoad) {
                asked = true;
                loadAsked = Clock::now();
            }
            if (engine.CurrentScene()->Name() == "Main") break;
            backend->Render(engine);
            if (engine.UnscaledTime() > 30.0) {
                state.SkipWithError("Main never came");
                return;
            }
        }
        // The new scene's first frame: the screen it set up, then its drawing.
        if (engine.GetScreen().Revision() != applied) backend->ApplyScreen(engine.GetScreen());
        backend->Render(engine);
        const auto mainShown = Clock::now();

        if (first && processStart >= 0.0)
            state.counters["process_to_loading_ms"] = processStart * 1e3 + std::chrono::duration<double, std::milli>(loadingShown - t0).count();
        state.counters["loading_to_main_ms"] = std::chrono::duration<double, std::milli>(mainShown - loadingShown).count();
        if (asked) state.counters["load_asked_to_main_ms"] = std::chrono::duration<double, std::milli>(mainShown - loadAsked).count();
    }
    if (!first) state.SetLabel("run alone for the time from process start");
}
BENCHMARK(BM_StartUp)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- headless --------------------------------------------------------------------------------

// A headless start, as every test that builds the game scene makes one: from here to the
// cabinet running its first frame, the loading scene's bar skipped. Synthesis happens once per
// process, so only the first benchmark of the process measures it: run it alone
// (--benchmark_filter=HeadlessStart). Target: 150 ms.
void BM_HeadlessStartToCabinet(benchmark::State& state) {
    const bool first = g_bFirstBenchmark;
    g_bFirstBenchmark = false;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const double c0 = CpuSeconds();
        HeadlessGame g(SessionOptions{});
        state.counters["wall_ms"] = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        state.counters["cpu_ms"] = (CpuSeconds() - c0) * 1e3;
    }
    if (!first) state.SetLabel("run alone: the sounds were made by an earlier benchmark");
}
BENCHMARK(BM_HeadlessStartToCabinet)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Hours of automatic play, one an iteration, on the standard table at the 100 bet. The wall
// time holds what the saves wait for the disk; the CPU time does not.
void BM_HourOfAutoplay(benchmark::State& state) {
    g_bFirstBenchmark = false;
    HeadlessGame g(Autoplay());
    double frames = 0.0;
    double wall = 0.0;
    double cpu = 0.0;
    for (auto _ : state) {
        const auto w0 = Clock::now();
        const double c0 = CpuSeconds();
        for (std::int64_t i = 0; i < FRAMES_PER_HOUR; ++i) g.session.Frame(DT);
        cpu += CpuSeconds() - c0;
        wall += std::chrono::duration<double>(Clock::now() - w0).count();
        frames += static_cast<double>(FRAMES_PER_HOUR);
    }
    const double hours = frames / static_cast<double>(FRAMES_PER_HOUR);
    state.counters["wall_us_per_frame"] = wall / frames * 1e6;
    state.counters["cpu_us_per_frame"] = cpu / frames * 1e6;
    state.counters["wall_s_per_hour"] = wall / hours;
    state.counters["game_per_wall"] = frames * DT / wall;
    state.counters["game_per_cpu"] = frames * DT / cpu;
    state.counters["median_us"] = g.session.Times().Quantile(0.5);
    state.counters["p99_us"] = g.session.Times().Quantile(0.99);
    state.counters["max_us"] = g.session.Times().Max();
    state.counters["spins"] = static_cast<double>(g.Game().Stats().spins);
    // Flushed writes of the ledger (every save that reaches the disk) per spin.
    state.counters["flushed_per_spin"] =
        static_cast<double>(g.Game().m_Ledger.Writes()) / static_cast<double>(std::max<std::int64_t>(1, g.Game().Stats().spins));
}
BENCHMARK(BM_HourOfAutoplay)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The frame that starts a spin: the controller's Begin with the layout's composition. Each
// iteration plays to the next spin and times that frame only; 16 000 spins are about a day of
// play. Its CPU time is kept too: on a busy machine the wall clock also counts the moments
// the process waited for a core.
void BM_SpinStartFrame(benchmark::State& state) {
    g_bFirstBenchmark = false;
    HeadlessGame g(Autoplay());
    std::vector<double> wall;
    std::vector<double> cpu;
    for (auto _ : state) {
        const std::int64_t before = g.Game().Stats().spins;
        for (;;) {
            const auto t0 = Clock::now();
            const double c0 = ThreadCpuSeconds();
            g.engine.Tick(DT);
            const double c = (ThreadCpuSeconds() - c0) * 1e6;
            const double us = Micros(t0, Clock::now());
            if (g.Game().Stats().spins != before) {
                state.SetIterationTime(us * 1e-6);
                wall.push_back(us);
                cpu.push_back(c);
                break;
            }
        }
    }
    if (wall.empty()) return;
    // The first spin is told apart: whatever is built on first use shows there.
    state.counters["first_us"] = wall.front();
    state.counters["first_cpu_us"] = cpu.front();
    if (wall.size() > 1) {
        state.counters["max_after_first_us"] = *std::max_element(wall.begin() + 1, wall.end());
        state.counters["cpu_max_after_first_us"] = *std::max_element(cpu.begin() + 1, cpu.end());
    }
    state.counters["max_us"] = *std::max_element(wall.begin(), wall.end());
    state.counters["cpu_max_us"] = *std::max_element(cpu.begin(), cpu.end());
    std::sort(wall.begin(), wall.end());
    state.counters["median_us"] = wall[wall.size() / 2];
    state.counters["p99_us"] = wall[std::min(wall.size() - 1, wall.size() * 99 / 100)];
}
BENCHMARK(BM_SpinStartFrame)->Iterations(16000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The busiest moment, headless: everything above while the machine stands idle.
void BM_BusiestHeadlessFrame(benchmark::State& state) {
    g_bFirstBenchmark = false;
    SessionOptions options;
    options.nInsert = 1;
    HeadlessGame g(options);
    // Fish by day first, so the sea is full when night falls.
    for (int i = 0; i < 20 * 60; ++i) g.session.Frame(DT);
    Busiest busiest(g.Game());
    busiest.Start();
    for (int i = 0; i < 3 * 60; ++i) g.session.Frame(DT);
    double worst = 0.0;
    double frames = 0.0;
    for (auto _ : state) {
        busiest.Keep();
        const auto t0 = Clock::now();
        g.engine.Tick(DT);
        worst = std::max(worst, Micros(t0, Clock::now()));
        frames += 1.0;
    }
    state.counters["max_us"] = worst;
    state.counters["game_per_cpu"] = benchmark::Counter(frames * DT, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BusiestHeadlessFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// A day of automatic play: what the frames cost, the worst spin start, and whether memory
// grows: the allocator's books sampled every second of game time, with their peak in each
// hour; a leak shows as a climb from hour to hour, not as one hour against another.
void BM_DayOfAutoplay(benchmark::State& state) {
    g_bFirstBenchmark = false;
    for (auto _ : state) {
        HeadlessGame g(Autoplay());
        std::vector<std::size_t> hourPeak(24, 0);
        const std::int64_t frames = 24 * FRAMES_PER_HOUR;
        for (std::int64_t i = 0; i < frames; ++i) {
            g.session.Frame(DT);
            if (i % 60 != 0) continue;
            auto& peak = hourPeak[static_cast<std::size_t>(i / FRAMES_PER_HOUR)];
            peak = std::max(peak, Host::AllocatedBytes());
        }
        const auto mb = [](std::size_t bytes) { return static_cast<double>(bytes) / 1e6; };
        state.counters["alloc_peak_first_hour_MB"] = mb(hourPeak.front());
        state.counters["alloc_peak_last_hour_MB"] = mb(hourPeak.back());
        state.counters["alloc_peak_hours_2_to_24_MB"] = mb(*std::max_element(hourPeak.begin() + 1, hourPeak.end()));
        state.counters["alloc_peak_hours_2_to_24_min_MB"] = mb(*std::min_element(hourPeak.begin() + 1, hourPeak.end()));
        state.counters["alloc_end_MB"] = mb(Host::AllocatedBytes());
        state.counters["mean_us"] = g.session.Times().Mean();
        state.counters["max_us"] = g.session.Times().Max();
        state.counters["spin_start_max_us"] = g.session.WorstSpinStartMicros();
        state.counters["spins"] = static_cast<double>(g.Game().Stats().spins);
        state.counters["errors"] = static_cast<double>(g.Game().Stats().errors);
        std::string label = "hourly peaks, kB:";
        for (const std::size_t peak : hourPeak) {
            label += ' ';
            label += std::to_string(peak / 1000);
        }
        state.SetLabel(label);
    }
    state.counters["vm_hwm_MB"] = PeakResidentBytes() / 1e6;
}
BENCHMARK(BM_DayOfAutoplay)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// ---- drawn -----------------------------------------------------------------------------------

// One software-drawn 768 x 1280 frame of the busiest moment: the dummy video driver's window
// has the size of the layout, so every pixel of the portrait screen is drawn. The game moves
// on a frame between draws, outside the timing.
void BM_BusiestSoftwareFrame(benchmark::State& state) {
    g_bFirstBenchmark = false;
    Quiet();
    DataDir data;
    RandomSource::Global().Reseed(SEED);
    SdlOptions sdl;
    sdl.nWindowW = 768;
    sdl.nWindowH = 1280;
    sdl.bAudio = false;
    std::string error;
    auto backend = SdlBackend::Create(sdl, &error);
    if (!backend) {
        state.SkipWithError(error.c_str());
        return;
    }
    {
        Engine engine(*backend);
        RegisterGameScenes(engine);
        SessionOptions options;
        options.nInsert = 1;
        GameSession session(engine, options);
        session.Load("Main");
        backend->ApplyScreen(engine.GetScreen());
        while (!session.Running()) session.Frame(DT);
        for (int i = 0; i < 20 * 60; ++i) session.Frame(DT);
        Busiest busiest(*Define::GetGame());
        busiest.Start();
        for (int i = 0; i < 3 * 60; ++i) session.Frame(DT);
        double worst = 0.0;
        double cpu = 0.0;
        double frames = 0.0;
        for (auto _ : state) {
            busiest.Keep();
            engine.Tick(DT);
            const auto t0 = Clock::now();
            const double c0 = ThreadCpuSeconds();
            backend->Render(engine);
            cpu += ThreadCpuSeconds() - c0;
            const double us = Micros(t0, Clock::now());
            worst = std::max(worst, us);
            state.SetIterationTime(us * 1e-6);
            ++frames;
        }
        state.counters["max_ms"] = worst * 1e-3;
        if (frames > 0) state.counters["cpu_ms"] = cpu / frames * 1e3;
        state.counters["images_rasterised"] = static_cast<double>(backend->ImagesRasterised());
    }
}
BENCHMARK(BM_BusiestSoftwareFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

// The software-drawn figures are the game's canvas on SDL's dummy driver, as scripts/figures.sh
// measures them: the plain command needs no display, and a display's driver does not change them.
int main(int argc, char** argv) {
    coral::SdlBackend::PreferDummyDrivers();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
