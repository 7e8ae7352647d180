/*
 * Drives the engine one frame at a time, in a window, headless or for screenshots, and gathers the
 * run's figures. Load comes first; then RunWindow, RunHeadless or RunShots sends each step through
 * Frame. Frame books its time as load cost until SetUpCabinet finds the game controller ready and
 * applies the options; after that it fills the frame histogram and the seconds per game state.
 * Happening stays false until that set-up, and Summary measures gift and winnings growth from the
 * baselines taken in it. The controller and the menu are fetched through Define on each use, not
 * kept here.
 */
#include "app/GameSession.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "platform/Engine.h"
#include "platform/Host.h"
#include "platform/Scene.h"
#include "platform/sdl/SdlBackend.h"
#include "preview/BGManage.h"
#include "preview/Gaori.h"
#include "preview/GoldWhale.h"
#include "preview/Jellyfish.h"
#include "preview/PrevManage.h"
#include "preview/PrevSeries.h"
#include "preview/Shark.h"
#include "preview/Turtle.h"
#include "preview/Whale.h"
#include "preview/Submarine.h"
#include "reward/RewardManage.h"
#include "reels/ReelManage.h"
#include "rules/Define.h"
#include "shell/InputScript.h"
#include "shell/Main.h"
#include "shell/Menu.h"

namespace coral {

void FrameTimes::Add(double micros) {
    if (micros < 0.0) micros = 0.0;
    // Bins are a tenth of a microsecond wide: 12.34 µs lands in bin 123. Index BINS is the
    // overflow bin for everything slower, so the array needs BINS + 1 slots.
    const auto bin = std::min(static_cast<std::size_t>(micros * 10.0), BINS);
    ++m_listBins[bin];
    ++m_nCount;
    // Sum and maximum use the raw value, so they stay exact even for frames in the overflow bin.
    m_dSum += micros;
    m_dMax = std::max(m_dMax, micros);
}

// Walks the bins upward until the running count reaches the wanted rank, and returns that bin's
// lower edge in microseconds. With 5 frames and q = 0.5 the rank is ceil(2.5) = 3, the third
// fastest frame. A result from the overflow bin is only a lower bound.
double FrameTimes::Quantile(double q) const {
    if (m_nCount == 0) return 0.0;
    const auto want = static_cast<std::uint64_t>(std::ceil(q * static_cast<double>(m_nCount)));
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i <= BINS; ++i) {
        seen += m_listBins[i];
        // The rank is at least 1, otherwise q = 0 would stop at bin 0 even when that bin is empty.
        if (seen >= std::max<std::uint64_t>(want, 1)) return static_cast<double>(i) / 10.0;
    }
    // Reached only when the rank exceeds the number of frames, that is for q above 1.
    return m_dMax;
}

GameSession::GameSession(Engine& engine, SessionOptions options) : m_Engine(engine), m_Options(std::move(options)) {}

GameSession::~GameSession() = default;

// An unreadable input script is reported and fails the load before any scene is touched.
bool GameSession::Load(std::string_view scene) {
    if (!m_Options.strInput.empty()) {
        try {
            m_upScript = std::make_unique<InputScript>(InputScript::Load(m_Options.strInput));
        } catch (const InputScriptError& e) {
            std::fprintf(stderr, "coral: %s\n", e.what());
            return false;
        }
    }
    return m_Engine.LoadScene(scene);
}

// Frame calls this after each tick until it gets past the readiness check, so the options are
// applied once. The order matters: table and bet come before the inserts, because credit on the
// machine blocks a change of bet.
void GameSession::SetUpCabinet() {
    ReelManage* game = Define::GetGame();
    // The controller publishes its engine in its start step, once the saved progress is back.
    if (game == nullptr || Define::m_Prob != &game->m_Prob) return;
    m_bSetUp = true;
    if (m_Options.nTable) {
        // The option counts tables from 1, the engine from 0: table 3 is index 2. Reading the
        // index back shows whether the engine took it.
        game->m_Prob.SetProbIndex(0, *m_Options.nTable - 1);
        if (game->m_Prob.m_Info.m_nFileIndex != *m_Options.nTable - 1)
            std::fprintf(stderr, "coral: there is no table %d; the game plays table %d\n", *m_Options.nTable,
                         game->m_Prob.m_Info.m_nFileIndex + 1);
    }
    if (m_Options.nBet) {
        // Bets of 50, 100 and 200 map to menu codes 3, 4 and 5; every other value goes out as 6.
        // The check below compares the bet with the one asked for.
        const int type = *m_Options.nBet == 50 ? 3 : *m_Options.nBet == 100 ? 4 : *m_Options.nBet == 200 ? 5 : 6;
        game->ProcMenu(type);
        if (game->m_Prob.m_Info.m_nBet != *m_Options.nBet)
            std::fprintf(stderr, "coral: the bet stays %d: it changes only while credit and gift are both 0\n",
                         game->m_Prob.m_Info.m_nBet);
    }
    for (int i = 0; i < m_Options.nInsert; ++i) game->ProcInsert();
    if (m_Options.bAuto) game->OnButton(0);
    // Baselines are taken last, so whatever the inserts and the auto button change at once is not
    // counted as growth.
    m_nGiftAtSetUp = game->m_Prob.m_Info.m_nGift;
    if (Menu* menu = Define::GetMenu()) m_nWinningsAtSetUp = menu->m_Data.m_nInfo2;
}

void GameSession::Frame(float dt) {
    // Scripted input is fed before the tick, so this same frame can act on it, and outside the
    // timed span, so it does not weigh on the figures.
    if (m_upScript) m_upScript->Feed(m_Engine);
    const auto t0 = std::chrono::steady_clock::now();
    m_Engine.Tick(dt);
    const double micros = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    if (!m_bSetUp) {
        // The loading frames build the scene and synthesise its sounds: they are the load's
        // cost, reported apart, not a frame of play.
        m_dLoadMicros += micros;
        SetUpCabinet();
        return;
    }
    m_Times.Add(micros);
    if (const ReelManage* game = Define::GetGame()) {
        const auto state = static_cast<std::size_t>(game->m_State);
        // Adds the engine's own DeltaTime, not the dt passed in, to the state the game is in after
        // the tick.
        if (state < m_listStateSeconds.size()) m_listStateSeconds[state] += m_Engine.DeltaTime();
        const std::int64_t spins = game->Stats().spins;
        // A changed spin count means this tick started a spin; the slowest such frame is kept
        // apart from the overall maximum.
        if (spins != m_nLastSpins) {
            m_dWorstBegin = std::max(m_dWorstBegin, micros);
            m_nLastSpins = spins;
        }
    }
}

// The limit is a reading of the engine's clock, not a length counted from this call. The 1e-9
// slack keeps a rounding error just under the limit from adding a frame. A negative limit runs no
// frame here, while in RunWindow it means no limit.
void GameSession::RunHeadless(double seconds) {
    const float dt = m_Engine.GetBackend().FrameTime();
    while (!m_Engine.Quitting() && m_Engine.UnscaledTime() < seconds - 1e-9) Frame(dt);
}

void GameSession::RunWindow(double seconds) {
    while (!m_Engine.Quitting()) {
        if (seconds >= 0.0 && m_Engine.UnscaledTime() >= seconds - 1e-9) break;
        if (!WindowFrame()) break;
    }
}

// Runs one full window step and returns false once the engine is quitting, which ends RunWindow.
bool GameSession::WindowFrame() {
    Backend& backend = m_Engine.GetBackend();
    if (m_Engine.Quitting()) return false;
    // The screen settings go to the backend only when their revision has moved, and before events
    // are polled and the frame is drawn.
    if (m_Engine.GetScreen().Revision() != m_nScreenApplied) {
        m_nScreenApplied = m_Engine.GetScreen().Revision();
        backend.ApplyScreen(m_Engine.GetScreen());
    }
    backend.PollEvents(m_Engine);
    // Polling may have brought the quit request, so it is tested again before a frame is spent on
    // it.
    if (m_Engine.Quitting()) return false;
    Frame(backend.FrameTime());
    backend.Render(m_Engine);
    return true;
}

namespace {

// The names the summary counts by and the shots wait for: celebrations by symbol, previews by
// code (0 .. 5 the creatures, the stingray last of them, then the night).
constexpr std::array<const char*, 5> CELEBRATION_KINDS = {"joker", "bar", "seven", "star", "target"};
// The position is the preview code: Happening indexes its series by it and Summary reads
// s.previews by it, so the order must not change.
constexpr std::array<const char*, 7> PREVIEW_KINDS = {"jellyfish", "turtle", "shark", "whale", "gold_whale", "gaori", "night"};
// Leaves out the last name, so "creature:night" is an unknown kind.
constexpr std::size_t CREATURE_COUNT = 6;

// "creature:whale" -> ("creature", 3); "night" -> ("night", -1); an unknown kind -> -2.
std::pair<std::string_view, int> SplitMoment(std::string_view name) {
    // The returned base is a view into `name` and lives no longer than the text behind it.
    const auto colon = name.find(':');
    if (colon == std::string_view::npos) return {name, -1};
    const std::string_view base = name.substr(0, colon), kind = name.substr(colon + 1);
    const auto find = [kind](const auto& kinds, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            if (kinds[i] == kind) return static_cast<int>(i);
        return -2;
    };
    if (base == "celebration") return {base, find(CELEBRATION_KINDS, CELEBRATION_KINDS.size())};
    if (base == "creature") return {base, find(PREVIEW_KINDS, CREATURE_COUNT)};
    // Only celebrations and creatures take a kind, so "reward:whale" is unknown.
    return {base, -2};
}

}  // namespace

bool GameSession::KnownMoment(std::string_view name) {
    const auto [base, kind] = SplitMoment(name);
    if (kind == -2) return false;
    for (std::string_view known : {"reward", "count", "thunder", "submarine", "celebration", "night", "creature"})
        if (base == known) return true;
    return false;
}

// Expects a name that KnownMoment accepts: the tests for kind < 0 cover -2 as well as -1, so an
// unknown kind would count as any kind.
bool GameSession::Happening(std::string_view name) const {
    const ReelManage* game = Define::GetGame();
    if (game == nullptr || !m_bSetUp) return false;
    using S = ReelManage::STATE;
    const auto [base, kind] = SplitMoment(name);
    if (base == "reward") return game->m_State == S::REWARD && game->m_nResultPoint > 0;
    if (base == "count") return game->m_State == S::CALC;
    if (base == "thunder") return game->m_State == S::THUNDER;
    if (base == "submarine") return game->m_State == S::SUBMARINE;
    if (base == "celebration")
        return game->m_Reward != nullptr && !game->m_Reward->IsOver() && (kind < 0 || game->m_Reward->m_nPlay == kind);
    if (base == "night") return game->m_BG != nullptr && game->m_BG->IsNight();
    if (base == "creature") {
        const PrevManage* prev = game->m_Prev;
        if (prev == nullptr) return false;
        if (kind < 0) return !prev->IsAllOver();
        // One kind: while a wave of it is on screen, not in the pauses of its series.
        const std::array<const PrevSeries*, 5> series = {prev->m_Jellyfish, prev->m_Turtle, prev->m_Shark, prev->m_Whale,
                                                         prev->m_GoldWhale};
        // The stingray is no PrevSeries and has no slot in the array of five, so it must be
        // handled before the indexing below.
        if (kind == Define::PREV_GAORI) return prev->m_Gaori != nullptr && prev->m_Gaori->m_bPlay;
        const PrevSeries* one = series[static_cast<std::size_t>(kind)];
        return one != nullptr && one->m_bPlay;
    }
    return false;
}

// Takes timed shots and moment shots while stepping the engine by a fixed frame time. Returns
// false as soon as a screenshot fails, with `error` handed to the backend to fill.
bool GameSession::RunShots(SdlBackend& backend, std::vector<Shot> shots, std::vector<Moment> moments, double seconds,
                           float frameTime, std::string* error) {
    // nextShot only moves forward, so the shots must be in time order; the stable sort keeps shots
    // of equal time in the order given.
    std::stable_sort(shots.begin(), shots.end(), [](const Shot& a, const Shot& b) { return a.dSeconds < b.dSeconds; });
    double end = seconds;
    // With no limit given the run ends at the last timed shot: shots at 2 s and 5 s give 5.
    // Moments do not extend it, so a run with moments alone needs a limit of its own.
    if (end < 0.0) end = shots.empty() ? 0.0 : shots.back().dSeconds;
    std::vector<double> due(moments.size(), -1.0);  // game time of each moment's shot, once it began
    std::vector<bool> taken(moments.size(), false);
    std::size_t nextShot = 0;
    unsigned applied = 0;
    auto shoot = [&](const std::string& file) {
        if (m_Engine.GetScreen().Revision() != applied) {
            applied = m_Engine.GetScreen().Revision();
            backend.ApplyScreen(m_Engine.GetScreen());
        }
        return backend.SaveScreenshot(m_Engine, file, error);
    };
    for (;;) {
        const double now = m_Engine.UnscaledTime();
        // Shots are taken before the end test below, so one due exactly at the end is still saved,
        // and one at 0 is saved before the first frame here. Several may fall due in one pass.
        while (nextShot < shots.size() && shots[nextShot].dSeconds <= now + 1e-9)
            if (!shoot(shots[nextShot++].strFile)) return false;
        for (std::size_t i = 0; i < moments.size(); ++i) {
            if (taken[i]) continue;
            // The time is fixed when the moment is first seen: seen at 12.0 s with a delay of 0.5,
            // it is shot on the first pass at 12.5 s or later, even if the moment has passed by
            // then. Later occurrences are ignored.
            if (due[i] < 0.0 && Happening(moments[i].strName)) due[i] = now + moments[i].dDelay;
            if (due[i] >= 0.0 && now >= due[i] - 1e-9) {
                taken[i] = true;
                if (!shoot(moments[i].strFile)) return false;
            }
        }
        if (m_Engine.Quitting() || now >= end - 1e-9) break;
        if (m_Engine.GetScreen().Revision() != applied) {
            applied = m_Engine.GetScreen().Revision();
            backend.ApplyScreen(m_Engine.GetScreen());
        }
        Frame(frameTime);
    }
    // A moment that never got its shot is only reported; the run still counts as a success.
    for (std::size_t i = 0; i < moments.size(); ++i)
        if (!taken[i]) std::fprintf(stderr, "coral: no %s in this run, so no %s\n", moments[i].strName.c_str(), moments[i].strFile.c_str());
    return true;
}

nlohmann::json GameSession::Summary() const {
    nlohmann::json out;
    out["backend"] = m_Engine.GetBackend().Name();
    out["frames"] = m_Engine.FrameCount();
    out["game_seconds"] = m_Engine.UnscaledTime();
    // The whole process's, the threads that make sounds and images included; a frame that
    // waits (a vsync, a busy machine) costs none.
    out["cpu_seconds"] = static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
    out["load_ms"] = m_dLoadMicros / 1000.0;
    const Scene* scene = m_Engine.CurrentScene();
    out["scene"] = scene != nullptr ? scene->Name() : "";
    out["frame_us"] = {{"median", m_Times.Quantile(0.5)}, {"p99", m_Times.Quantile(0.99)}, {"max", m_Times.Max()},
                       {"mean", m_Times.Mean()}, {"spin_start_max", m_dWorstBegin}};
    out["memory_bytes"] = Host::AllocatedBytes();
    const ReelManage* game = Define::GetGame();
    // Without a game controller the summary holds just the engine's figures, so readers must not
    // expect the keys below.
    if (game == nullptr) return out;
    const ReelManage::SpinStats& s = game->Stats();
    out["spins"] = s.spins;
    nlohmann::json states = nlohmann::json::object();
    for (int i = 0; i < ReelManage::STATE_COUNT; ++i)
        states[std::string(ReelManage::StateName(static_cast<ReelManage::STATE>(i)))] = s.states[static_cast<std::size_t>(i)];
    out["states"] = states;
    nlohmann::json seconds = nlohmann::json::object();
    for (int i = 0; i < ReelManage::STATE_COUNT && static_cast<std::size_t>(i) < m_listStateSeconds.size(); ++i)
        seconds[std::string(ReelManage::StateName(static_cast<ReelManage::STATE>(i)))] = m_listStateSeconds[static_cast<std::size_t>(i)];
    out["state_seconds"] = seconds;
    out["state"] = std::string(ReelManage::StateName(game->m_State));
    out["credit"] = game->m_Prob.m_nCredit;
    out["gift"] = game->m_Prob.m_Info.m_nGift;
    out["bet"] = game->m_Prob.m_Info.m_nBet;
    // This index counts from 0, unlike the table option: option 3 shows up here as 2.
    out["table"] = game->m_Prob.m_Info.m_nFileIndex;
    out["points_drawn"] = s.points_drawn;
    out["points_paid"] = s.points_paid;
    out["first_stop_paid"] = s.first_stop_paid;
    out["credit_spent"] = s.credit_spent;
    // Widened to 64 bits before subtracting, so the difference cannot overflow an int; it is
    // negative when the gift has shrunk.
    out["gift_growth"] = std::int64_t{game->m_Prob.m_Info.m_nGift} - m_nGiftAtSetUp;
    out["respins"] = {{"thunder", s.thunder_respins}, {"submarine", s.submarine_respins}};
    nlohmann::json cel = nlohmann::json::object();
    for (std::size_t i = 0; i < CELEBRATION_KINDS.size(); ++i) cel[CELEBRATION_KINDS[i]] = s.celebrations[i];
    out["celebrations"] = cel;
    nlohmann::json prev = nlohmann::json::object();
    for (std::size_t i = 0; i < PREVIEW_KINDS.size(); ++i) prev[PREVIEW_KINDS[i]] = s.previews[i];
    out["previews"] = prev;
    // What the presentations played of what they were asked: a start during a running
    // series is a follow-up of it, not a series of its own.
    if (const PrevManage* p = game->m_Prev) {
        nlohmann::json played = nlohmann::json::object();
        auto series = [&](const char* name, const PrevSeries* c) {
            // A creature absent from the scene gets no entry, rather than zeros.
            if (c != nullptr) played[name] = {{"series", c->m_nSeriesPlayed}, {"waves", c->m_nWavesPlayed}};
        };
        series("jellyfish", p->m_Jellyfish);
        series("turtle", p->m_Turtle);
        series("shark", p->m_Shark);
        series("whale", p->m_Whale);
        series("gold_whale", p->m_GoldWhale);
        if (p->m_Gaori != nullptr) played["gaori"] = {{"crossings", p->m_Gaori->m_nWavesPlayed}};
        out["creatures"] = played;
    }
    if (const Submarine* sub = game->m_Submarine) out["submarine_sequences"] = sub->m_nPlayCount;
    if (const BGManage* bg = game->m_BG) out["nights"] = bg->m_nNightCount;
    out["errors"] = s.errors;
    out["try_over"] = s.try_over;
    if (const Menu* menu = Define::GetMenu()) {
        const auto& d = menu->m_Data;
        out["accounting"] = {{"credit_in", d.m_nInfo1}, {"winnings", d.m_nInfo2}, {"credit_out", d.m_nInfo3}, {"gift_out", d.m_nInfo4}};
        out["winnings_growth"] = std::int64_t{d.m_nInfo2} - m_nWinningsAtSetUp;
    }
    return out;
}

}  // namespace coral
