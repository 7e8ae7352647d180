#include "app/GameSession.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "platform/Engine.h"
#include "platform/Host.h"
#include "platform/Scene.h"
#include "platform/sdl/SdlBackend.h"
#include "preview/BGManage.h"
#include "preview/PrevManage.h"
#include "preview/Submarine.h"
#include "reels/ReelManage.h"
#include "rules/Define.h"
#include "shell/InputScript.h"
#include "shell/Main.h"
#include "shell/Menu.h"

namespace coral {

void FrameTimes::Add(double micros) {
    if (micros < 0.0) micros = 0.0;
    const auto bin = std::min(static_cast<std::size_t>(micros * 10.0), BINS);
    ++m_listBins[bin];
    ++m_nCount;
    m_dSum += micros;
    m_dMax = std::max(m_dMax, micros);
}

double FrameTimes::Quantile(double q) const {
    if (m_nCount == 0) return 0.0;
    const auto want = static_cast<std::uint64_t>(std::ceil(q * static_cast<double>(m_nCount)));
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i <= BINS; ++i) {
        seen += m_listBins[i];
        if (seen >= std::max<std::uint64_t>(want, 1)) return static_cast<double>(i) / 10.0;
    }
    return m_dMax;
}

GameSession::GameSession(Engine& engine, SessionOptions options) : m_Engine(engine), m_Options(std::move(options)) {}

GameSession::~GameSession() = default;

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

void GameSession::SetUpCabinet() {
    ReelManage* game = Define::GetGame();
    // The controller publishes its engine in its start step, once the saved progress is back.
    if (game == nullptr || Define::m_Prob != &game->m_Prob) return;
    m_bSetUp = true;
    if (m_Options.nBet) {
        const int type = *m_Options.nBet == 50 ? 3 : *m_Options.nBet == 100 ? 4 : *m_Options.nBet == 200 ? 5 : 6;
        game->ProcMenu(type);
        if (game->m_Prob.m_Info.m_nBet != *m_Options.nBet)
            std::fprintf(stderr, "coral: the bet stays %d: it changes only while credit and gift are both 0\n",
                         game->m_Prob.m_Info.m_nBet);
    }
    for (int i = 0; i < m_Options.nInsert; ++i) game->ProcInsert();
    if (m_Options.bAuto) game->OnButton(0);
    m_nGiftAtSetUp = game->m_Prob.m_Info.m_nGift;
    if (Menu* menu = Define::GetMenu()) m_nWinningsAtSetUp = menu->m_Data.m_nInfo2;
}

void GameSession::Frame(float dt) {
    if (m_upScript) m_upScript->Feed(m_Engine);
    const auto t0 = std::chrono::steady_clock::now();
    m_Engine.Tick(dt);
    const double micros = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    m_Times.Add(micros);
    m_dWall += micros * 1e-6;
    if (!m_bSetUp) {
        SetUpCabinet();
    } else if (const ReelManage* game = Define::GetGame()) {
        const std::int64_t spins = game->Stats().spins;
        if (spins != m_nLastSpins) {
            m_dWorstBegin = std::max(m_dWorstBegin, micros);
            m_nLastSpins = spins;
        }
    }
}

void GameSession::RunHeadless(double seconds) {
    const float dt = m_Engine.GetBackend().FrameTime();
    while (!m_Engine.Quitting() && m_Engine.UnscaledTime() < seconds - 1e-9) Frame(dt);
}

void GameSession::RunWindow(double seconds) {
    Backend& backend = m_Engine.GetBackend();
    unsigned applied = 0;
    while (!m_Engine.Quitting()) {
        if (seconds >= 0.0 && m_Engine.UnscaledTime() >= seconds - 1e-9) break;
        if (m_Engine.GetScreen().Revision() != applied) {
            applied = m_Engine.GetScreen().Revision();
            backend.ApplyScreen(m_Engine.GetScreen());
        }
        backend.PollEvents(m_Engine);
        if (m_Engine.Quitting()) break;
        Frame(backend.FrameTime());
        backend.Render(m_Engine);
    }
}

bool GameSession::RunShots(SdlBackend& backend, std::vector<Shot> shots, float frameTime, std::string* error) {
    std::stable_sort(shots.begin(), shots.end(), [](const Shot& a, const Shot& b) { return a.dSeconds < b.dSeconds; });
    unsigned applied = 0;
    for (const Shot& shot : shots) {
        while (!m_Engine.Quitting() && m_Engine.UnscaledTime() < shot.dSeconds - 1e-9) {
            if (m_Engine.GetScreen().Revision() != applied) {
                applied = m_Engine.GetScreen().Revision();
                backend.ApplyScreen(m_Engine.GetScreen());
            }
            Frame(frameTime);
        }
        if (m_Engine.GetScreen().Revision() != applied) {
            applied = m_Engine.GetScreen().Revision();
            backend.ApplyScreen(m_Engine.GetScreen());
        }
        if (!backend.SaveScreenshot(m_Engine, shot.strFile, error)) return false;
    }
    return true;
}

nlohmann::json GameSession::Summary() const {
    nlohmann::json out;
    out["backend"] = m_Engine.GetBackend().Name();
    out["frames"] = m_Engine.FrameCount();
    out["game_seconds"] = m_Engine.UnscaledTime();
    out["cpu_seconds"] = m_dWall;
    const Scene* scene = m_Engine.CurrentScene();
    out["scene"] = scene != nullptr ? scene->Name() : "";
    out["frame_us"] = {{"median", m_Times.Quantile(0.5)}, {"p99", m_Times.Quantile(0.99)}, {"max", m_Times.Max()},
                       {"mean", m_Times.Mean()}, {"spin_start_max", m_dWorstBegin}};
    out["memory_bytes"] = Host::AllocatedBytes();
    const ReelManage* game = Define::GetGame();
    if (game == nullptr) return out;
    const ReelManage::SpinStats& s = game->Stats();
    out["spins"] = s.spins;
    nlohmann::json states = nlohmann::json::object();
    for (int i = 0; i < ReelManage::STATE_COUNT; ++i)
        states[std::string(ReelManage::StateName(static_cast<ReelManage::STATE>(i)))] = s.states[static_cast<std::size_t>(i)];
    out["states"] = states;
    out["state"] = std::string(ReelManage::StateName(game->m_State));
    out["credit"] = game->m_Prob.m_nCredit;
    out["gift"] = game->m_Prob.m_Info.m_nGift;
    out["bet"] = game->m_Prob.m_Info.m_nBet;
    out["table"] = game->m_Prob.m_Info.m_nFileIndex;
    out["points_drawn"] = s.points_drawn;
    out["points_paid"] = s.points_paid;
    out["first_stop_paid"] = s.first_stop_paid;
    out["credit_spent"] = s.credit_spent;
    out["gift_growth"] = std::int64_t{game->m_Prob.m_Info.m_nGift} - m_nGiftAtSetUp;
    out["respins"] = {{"thunder", s.thunder_respins}, {"submarine", s.submarine_respins}};
    static constexpr std::array<const char*, 5> CELEBRATIONS = {"joker", "bar", "seven", "star", "target"};
    nlohmann::json cel = nlohmann::json::object();
    for (std::size_t i = 0; i < CELEBRATIONS.size(); ++i) cel[CELEBRATIONS[i]] = s.celebrations[i];
    out["celebrations"] = cel;
    static constexpr std::array<const char*, 7> PREVIEWS = {"jellyfish", "turtle", "shark", "whale", "gold_whale", "gaori", "night"};
    nlohmann::json prev = nlohmann::json::object();
    for (std::size_t i = 0; i < PREVIEWS.size(); ++i) prev[PREVIEWS[i]] = s.previews[i];
    out["previews"] = prev;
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
