// The spin controller's life and its state machine: set-up, the per-frame handler, every
// state's entry action and per-frame step, and the two deferred re-spin steps.
#include "reels/ReelManage.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <sstream>
#include <string>

#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/SpriteRenderer.h"
#include "platform/Timer.h"
#include "preview/BGManage.h"
#include "preview/Submarine.h"
#include "reward/NumberRender.h"
#include "reward/RewardManage.h"
#include "reward/SoundManage.h"
#include "platform/LogPanel.h"
#include "reels/CabinetShell.h"

namespace coral {

namespace {

void Sound(int index, bool repeat) {
    if (SoundManage::g_Sound != nullptr) SoundManage::g_Sound->Play(index, repeat);
}

void StopSound(int index) {
    if (SoundManage::g_Sound != nullptr) SoundManage::g_Sound->Stop(index);
}

// An index of -1 becomes the largest size_t, so .at(U(k)) throws rather than reading outside the
// array, and SetState or FrameMove logs it. Plain [] has no such check and needs a valid index.
constexpr std::size_t U(int i) { return static_cast<std::size_t>(i); }

}  // namespace

std::string_view ReelManage::StateName(STATE state) {
    switch (state) {
        case STATE::IDLE: return "IDLE";
        case STATE::START: return "START";
        case STATE::ROLLING: return "ROLLING";
        case STATE::STOP: return "STOP";
        case STATE::REWARD: return "REWARD";
        case STATE::BEFORE_THUNDER: return "BEFORE_THUNDER";
        case STATE::THUNDER: return "THUNDER";
        case STATE::SUBMARINE: return "SUBMARINE";
        case STATE::CALC: return "CALC";
        case STATE::END: return "END";
    }
    return "?";
}

ReelManage::ReelManage() : ReelManage(ProbManage::Services{}) {}

// The composer keeps references to the engine and the random source; it reads neither
// before the engine below has been made.
ReelManage::ReelManage(ProbManage::Services services)
    : ReelCompose(m_Prob, *this, *services.random),
      m_pRandom(services.random),
      m_Prob([&] {
          // A host set by the caller is overwritten with this object's own m_stHost, so the engine
          // reports back to the controller that owns it. services.random has to be non-null, since
          // the constructor dereferences it.
          services.host = &m_stHost;
          return services;
      }()) {}

ReelManage::~ReelManage() {
    // Another controller may have registered its engine since; its pointer is left alone.
    if (Define::m_Prob == &m_Prob) Define::m_Prob = nullptr;
}

void ReelManage::ProbLink::AddValue(int type, int value) {
    // Shown at once; the ledger books it with the step it belongs to.
    if (type == 0 || type == 1) CabinetShell::Get().AddValue(type, value);
}

void ReelManage::ProbLink::RefreshInfo() { m_pGame->RefreshInfo(); }

// No value means that nothing is being recorded, which the engine can tell apart from the true or
// false of a commit. The new state starts as a copy of the ledger's current one, so fields not set
// here, such as money, carry over unchanged.
std::optional<bool> ReelManage::ProbLink::RecordProgress() {
    if (!m_pGame->m_bRecording) return std::nullopt;
    // The bet, the tables and the half unit: nothing else of the engine's is taken here, the
    // money moves only with the steps that move it.
    Ledger::State next = m_pGame->m_Ledger.Get();
    const ProbManage::InfoData& info = m_pGame->m_Prob.m_Info;
    next.nBet = info.m_nBet;
    next.nFileIndex = info.m_nFileIndex;
    next.nNextIndex = info.m_nNextIndex;
    next.nUseBet = m_pGame->m_Prob.m_nUseBet;
    return m_pGame->m_Ledger.CommitNow(std::move(next));
}

ProbHost::Resume ReelManage::ProbLink::ResumeAtStart(std::int32_t gift, std::int32_t& bingo) {
    const auto menu = CabinetShell::Get().LoadedMenu();
    // With no loaded menu the total passed on is 0.
    const SpinRecall::Resume r = m_pGame->m_Recall.ResumeAtStart(gift, bingo, menu ? menu->nTotals[1] : 0);
    return {r.nGift, r.nBook};
}

void ReelManage::ProbLink::ResumeSaved() { m_pGame->m_Recall.Confirm(); }

void ReelManage::ProbLink::ResumeDropped() { m_pGame->m_Recall.Drop(); }

int ReelManage::R(int a, int b) { return m_pRandom->Range(a, b); }

void ReelManage::LogLine(const std::string& line) const {
    if (LogPanel::IsLogging()) LogPanel::Log(line);
}

bool ReelManage::IsNight() const { return m_BG != nullptr && m_BG->m_nNightState == BGManage::NIGHT_ON; }

int ReelManage::PayNow(const Layout& layout) { return CalcPoint(layout, m_Prob.m_bHalf); }

void ReelManage::SetReelAll() {
    for (ReelLine* reel : m_Reel)
        if (reel != nullptr) reel->SetReel();
}

// Marks the reels that stay put while one spins again: the hold of reel `except` is switched off
// and the others on.
void ReelManage::ShowHolds(int except) {
    for (int k = 0; k < Define::REEL_COUNT; ++k)
        if (GameObject* hold = m_objReelHold[U(k)]) hold->SetActive(k != except);
}

void ReelManage::HideHolds() {
    for (GameObject* hold : m_objReelHold)
        if (hold != nullptr) hold->SetActive(false);
}

// ---- set-up and the per-frame handler -------------------------------------------------

void ReelManage::Start() {
    // An exception anywhere in set-up is logged and skips the steps after it, so the order
    // matters: money is restored before it is displayed, and the engine is published through
    // Define::m_Prob before the displays are refreshed.
    try {
        for (int k = 0; k < Define::REEL_COUNT; ++k) {
            if (ReelLine* reel = m_Reel[U(k)]) reel->Init(k, m_aniNormal, m_aniBingo, *m_pRandom);
            if (GameObject* hold = m_objReelHold[U(k)])
                hold->SetLocalPosition(Vec3{static_cast<float>(k * Define::REEL_WIDTH - 225), -310.0F, 0.0F});
        }
        RestoreMoney();
        Define::m_Prob = &m_Prob;
        if (m_txButton[1] != nullptr) m_txButton[1]->SetColor(Color::White(0.5F));
        m_listBeginSeq.assign(SpinWaits::BEGIN_ORDER.begin(), SpinWaits::BEGIN_ORDER.end());
        // -1 is what the controller sets whenever there is no win to show, as opposed to 0, which
        // a count-up reaches on its last step.
        if (m_NumberWin != nullptr) m_NumberWin->SetValue(-1);
        for (GameObject* line : m_objBingoLine)
            if (line != nullptr) line->SetActive(false);
        for (GameObject* side : m_objSideBingo)
            if (side != nullptr) side->SetActive(false);
        RefreshInfo();
        RefreshMoneyInfo();
        ToggleBingoLine(false);
        ToggleSideBingo(false);
        for (int i = 0; i < static_cast<int>(m_objUI.size()); ++i)
            if (GameObject* ui = m_objUI[U(i)]) ui->SetActive(i == 0);
        m_nCurUI = m_nNextUI = 0;
        m_nChangeUITurn = R(3, 11);
        ShowNotice();
        // A spin the last stop left on the reels is finished before anything else happens.
        if (m_bRecording && m_Ledger.Get().stReels) ResumeSpin(*m_Ledger.Get().stReels);
    } catch (const std::exception& e) {
        LogPanel::Log(e.what());
    }
}

void ReelManage::Update(float dt) {
    FrameMoveLedger(dt);
    // While m_bPlay is set, Begin is tried on each frame that finds the controller idle, so spins
    // follow one another without a button press.
    if (m_bPlay && m_State == STATE::IDLE) Begin();
    if (GetEngine().GetInput().GetKeyDown(Key::Space)) OnButton(1);
    if (m_bPlay && CanPlay() && m_Prob.EnableBegin(false)) m_fPlayTime = std::min(m_fPlayTime + dt, PLAY_TIME_CAP);
    FrameMoveBubble(dt);
    if (m_bDevKeys) ProcDevKeys();
    FrameMoveUI(dt);
    // The state clock moves before FrameMove, so a step sees the time including this frame. A
    // state entered during FrameMove starts from 0 and gets its first dt on the next frame.
    if (m_State != STATE::IDLE) m_dState += dt;
    FrameMove(dt);
}

// ---- states -------------------------------------------------------------------------------

void ReelManage::SetState(STATE state) {
    // The step counter and clock are reset before the entry action, because that action may itself
    // call SetState. One call can therefore pass through several states, for instance STOP,
    // THUNDER, and m_State on return need not be the state asked for. An entry that throws is
    // logged and leaves the controller in that state; the per-frame step has to carry on from
    // there.
    m_State = state;
    m_nSeq = 0;
    m_dState = 0.0;
    ++m_stStats.states[U(static_cast<int>(state))];
    try {
        EnterState();
    } catch (const std::exception& e) {
        ++m_stStats.errors;
        LogPanel::Log("SetState error " + std::string(e.what()) + " : " + std::string(StateName(m_State)));
    }
}

void ReelManage::EnterState() {
    switch (m_State) {
        case STATE::IDLE:
            SetReelAll();
            break;
        case STATE::START:
            // Reset once per spin, not per reward: a thunder spin can pass through REWARD twice,
            // and both wins add up here.
            m_nSpinPaid = 0;
            Sound(SoundManage::SFX_REEL_ROLL, true);
            SetReelAll();
            if (m_BG != nullptr) m_BG->ChangeSide();
            break;
        case STATE::ROLLING:
        case STATE::BEFORE_THUNDER:
            break;
        case STATE::STOP:
            StopSound(SoundManage::SFX_REEL_ROLL);
            // Each m_nChangeEventIndex entry holds the reel an event will spin again, or -1 for
            // none: [0] for the thunder, [1] for the submarine. With [0] = 2 and a first layout
            // worth 300, the path is REWARD, CALC, THUNDER; if that layout is worth 0, the strike
            // follows at once.
            if (m_nChangeEventIndex[0] != -1) {
                // The first stop of a thunder spin pays what it shows before the strike.
                m_nResultPoint = PayNow(m_nPlayReel);
                SetState(m_nResultPoint <= 0 ? STATE::THUNDER : STATE::REWARD);
            } else if (m_nChangeEventIndex[1] != -1) {
                // Unlike the thunder, the submarine does not pay the layout before it; the points
                // are worked out once its reel has landed.
                SetState(STATE::SUBMARINE);
            } else {
                SetState(m_nResultPoint <= 0 ? STATE::END : STATE::REWARD);
            }
            break;
        case STATE::REWARD: {
            // Matches the side markers switched on below, so FrameMoveReward sees no change on its
            // first frame.
            m_bTriger[0] = true;
            m_nBingoMoney = m_nResultPoint;
            // The thunder and submarine steps come here without looking at the points, so a final
            // layout that pays nothing is sent on to END here.
            if (m_nBingoMoney <= 0) {
                SetState(STATE::END);
                break;
            }
            for (int k = 0; k < Define::REEL_COUNT; ++k)
                if (ReelLine* reel = m_Reel[U(k)])
                    reel->SetBingoReel(m_bBingoReel[k][0], m_bBingoReel[k][1], m_bBingoReel[k][2]);
            // SetReward tests the same condition before it begins the celebration, and the two
            // must stay alike: this flag makes the count-up wait for m_Reward to be over.
            m_bBigBingo = m_nBigBingoReel != -1 && m_nBigBingoReel <= Define::REEL_TARGET && m_nBingoCount == 4;
            Sound(SoundManage::SFX_BINGO_LINE, false);
            ToggleBingoLine(true);
            ToggleSideBingo(true);
            if (m_NumberWin != nullptr) m_NumberWin->SetValue(m_nResultPoint);
            m_nSpinPaid += m_nResultPoint;
            break;
        }
        case STATE::THUNDER:
            Invoke("BeginThunder", EVENT_DELAY, [this] { BeginThunder(); });
            break;
        case STATE::SUBMARINE:
            // Cleared before the delayed call is scheduled, so the submarine step waits until
            // BeginSubmarine has run for this spin.
            m_bSubmarineBegun = false;
            Invoke("BeginSubmarine", EVENT_DELAY, [this] { BeginSubmarine(); });
            break;
        case STATE::CALC:
            ToggleSideBingo(false);
            Sound(SoundManage::SFX_CALC, true);
            break;
        case STATE::END:
            if (m_NumberWin != nullptr) m_NumberWin->SetValue(-1);
            RecordSpinEnd();
            break;
    }
}

void ReelManage::FrameMove(float dt) {
    try {
        // After an exception the state is unchanged, so the same step runs again on the next
        // frame.
        FrameMoveState(dt);
    } catch (const std::exception& e) {
        ++m_stStats.errors;
        LogPanel::Log("FrameMove error " + std::string(e.what()) + " - " + std::string(StateName(m_State)));
    }
}

void ReelManage::FrameMoveState(float dt) {
    switch (m_State) {
        case STATE::START:
            FrameMoveBegin(dt);
            break;
        case STATE::ROLLING:
            // Nothing is shown as won before the step that recorded the spin is on disk; the
            // reels have turned for seconds, so the wait is almost always over already. A spin
            // that shows no win waits for nothing: lost with its step, it cost the player nothing.
            if (std::none_of(m_Reel.begin(), m_Reel.end(), [](const ReelLine* r) { return r != nullptr && r->m_bPlay; }) &&
                (m_nSpinPays == 0 || m_Ledger.WaitDurable(m_nSpinStep)))
                SetState(STATE::STOP);
            break;
        case STATE::STOP:
            // Still here only when the entry action failed: close the spin.
            SetState(STATE::END);
            break;
        case STATE::REWARD:
            FrameMoveReward();
            break;
        case STATE::THUNDER:
            // Counts only the time the strike is visible, so EVENT_DELAY is left out;
            // ThunderPlayed falls back on this clock when there is no clip to ask.
            if (m_objThunder != nullptr && m_objThunder->ActiveInHierarchy()) m_dThunderShown += dt;
            FrameMoveThunder();
            break;
        case STATE::SUBMARINE:
            FrameMoveSubmarine();
            break;
        case STATE::CALC:
            FrameMoveCalc();
            break;
        case STATE::END:
            if (TimePassed(m_dState, END_WAIT)) SetState(STATE::IDLE);
            break;
        case STATE::IDLE:
        case STATE::BEFORE_THUNDER:
            break;
    }
}

// Starts at most one reel per frame. Subtracting BEGIN_STEP instead of zeroing the timer keeps the
// remainder: at 1.25 steps a reel starts and 0.25 counts towards the next, so the stagger does not
// drift with the frame rate. The reel is removed after its Begin, so the count passed includes it:
// 4 for the first of four, 1 for the last.
void ReelManage::FrameMoveBegin(float dt) {
    m_dBeginTimer += dt;
    if (TimePassed(m_dBeginTimer, BEGIN_STEP) && !m_listBeginSeq.empty()) {
        const int r = m_listBeginSeq.front();
        // The count still to start makes the reels land in the order they started.
        m_Reel.at(U(r))->Begin(m_nPlayReel.at(U(r)), static_cast<int>(m_listBeginSeq.size()));
        m_dBeginTimer -= BEGIN_STEP;
        m_listBeginSeq.pop_front();
    }
    if (m_listBeginSeq.empty()) SetState(STATE::ROLLING);
}

void ReelManage::FrameMoveReward() {
    // Side markers blink once: shown, hidden, shown, hidden, switched only at the edges.
    const bool side = !TimePassed(m_dState, 0.5) || (TimePassed(m_dState, 1.0) && !TimePassed(m_dState, 1.5));
    // At 0.7 s both halves of the test fail and the markers hide; at 1.2 s the second half holds
    // and they show again; from 1.5 s they stay hidden.
    if (side != m_bTriger[0]) {
        ToggleSideBingo(side);
        m_bTriger[0] = side;
    }
    switch (m_nSeq) {
        case 0:
            if (TimePassed(m_dState, SpinWaits::HIGHLIGHT)) {
                ToggleBingoLine(false);
                // The step moves on before SetReward runs, so an exception there cannot make the
                // next frame count and begin the celebration a second time.
                m_nSeq = 1;
                SetReward();
            }
            break;
        case 1:
            // An ordinary win's hold is measured from entry into REWARD, since m_dState is not
            // reset when the lines are hidden; it includes the HIGHLIGHT time.
            if (m_bBigBingo) {
                // A celebration holds the count-up for as long as it plays.
                if (m_Reward == nullptr || m_Reward->IsOver()) SetState(STATE::CALC);
            } else if (TimePassed(m_dState, SpinWaits::WinHold(m_nBingoMoney))) {
                SetState(STATE::CALC);
            }
            break;
        default:
            break;
    }
}

void ReelManage::SetReward() {
    if (m_nBigBingoReel != -1 && m_nBigBingoReel <= Define::REEL_TARGET && m_nBingoCount == 4) {
        ++m_stStats.celebrations[U(m_nBigBingoReel)];
        if (m_Reward != nullptr) m_Reward->Begin(m_nBigBingoReel);
    } else if (m_nResultPoint >= 5000) {
        Sound(SoundManage::SFX_TARGET, false);
    }
}

// Moves the win into the gift in steps, one per CALC_STEP_TIME. Each step leaves m_nResultPoint by
// the amount AddGift receives, so the parts sum to the win: if CountStep splits 300 into 200 and
// 100, the gift grows by 300. The check for 0 follows in the same frame, so the last step is not
// followed by another wait.
void ReelManage::FrameMoveCalc() {
    if (TimePassed(m_dState, CALC_STEP_TIME) && m_nResultPoint > 0) {
        const int step = SpinWaits::CountStep(m_nResultPoint);
        m_nResultPoint -= step;
        m_Prob.AddGift(step);
        m_stStats.points_paid += step;
        // Index [0] is still set only while the layout before the strike is being paid.
        if (m_nChangeEventIndex[0] != -1) m_stStats.first_stop_paid += step;
        m_dState = 0.0;
        RefreshMoneyInfo();
        if (m_NumberWin != nullptr) m_NumberWin->SetValue(m_nResultPoint);
    }
    if (m_nResultPoint <= 0) {
        StopSound(SoundManage::SFX_CALC);
        if (m_NumberWin != nullptr) m_NumberWin->SetValue(-1);
        SetReelAll();
        // The thunder step clears [0] before its own reward, so this test leads to the strike the
        // first time and to END the second.
        SetState(m_nChangeEventIndex[0] != -1 ? STATE::THUNDER : STATE::END);
    }
}

void ReelManage::BeginThunder() {
    const int k = m_nChangeEventIndex[0];
    if (m_objThunder == nullptr) return;
    m_objThunder->SetLocalPosition(Vec3{static_cast<float>(k * Define::REEL_WIDTH - 220), 140.0F, 0.0F});
    // Zeroed before the object is shown, so the time of an earlier strike does not count for this
    // one.
    m_dThunderShown = 0.0;
    m_objThunder->SetActive(true);
    Sound(SoundManage::SFX_CHANGE_THUNDER, false);
}

// A hidden strike has not begun: its player still holds the time of the last strike.
bool ReelManage::ThunderPlayed(double share) const {
    if (m_objThunder == nullptr) return TimePassed(m_dThunderShown, share * THUNDER_LENGTH);
    // This also holds the thunder step at its start during EVENT_DELAY, until BeginThunder shows
    // the object.
    if (!m_objThunder->ActiveInHierarchy()) return false;
    const Animator* anim = m_objThunder->GetComponent<Animator>();
    // The animator is asked only if its current state has a clip. Otherwise a share of 0.3 means
    // that the strike has been visible for 30% of THUNDER_LENGTH.
    if (anim != nullptr && anim->Controller() != nullptr && anim->Controller()->Clip(anim->CurrentState()) != nullptr)
        return anim->HasPlayed(share);
    return TimePassed(m_dThunderShown, share * THUNDER_LENGTH);
}

// Runs the strike in three steps: the camera shakes at 30% of it, the struck reel spins again at
// its end, and the new layout is evaluated when that reel stops. m_nChangeEventIndex[0] has to
// stay valid until then, as it is read afresh on each frame.
void ReelManage::FrameMoveThunder() {
    const int k = m_nChangeEventIndex[0];
    switch (m_nSeq) {
        case 0:
            if (ThunderPlayed(0.3)) {
                m_nSeq = 1;
                CabinetShell::Get().ShakeCamera(1.0F);
            }
            break;
        case 1:
            if (ThunderPlayed(1.0)) {
                Sound(SoundManage::SFX_REEL_ROLL, true);
                if (m_objThunder != nullptr) m_objThunder->SetActive(false);
                ShowHolds(k);
                m_Reel.at(U(k))->Begin(m_nReelResult.at(U(k)), 0);
                ++m_stStats.thunder_respins;
                m_nSeq = 2;
            }
            break;
        case 2:
            if (!m_Reel.at(U(k))->m_bPlay) {
                StopSound(SoundManage::SFX_REEL_ROLL);
                // Cleared before SetState, because CALC would otherwise lead back to another
                // strike.
                m_nChangeEventIndex[0] = -1;
                HideHolds();
                // From here on the evaluation record describes the final layout.
                m_nResultPoint = PayNow(m_nReelResult);
                SetState(m_nChangeEventIndex[1] != -1 ? STATE::SUBMARINE : STATE::REWARD);
            }
            break;
        default:
            break;
    }
}

void ReelManage::BeginSubmarine() {
    // Set even when there is no submarine object, so the reel still spins again without the show.
    m_bSubmarineBegun = true;
    if (m_Submarine == nullptr) return;
    m_Submarine->Object().SetActive(true);
    m_Submarine->Begin(m_nChangeEventIndex[1]);
}

void ReelManage::FrameMoveSubmarine() {
    const int k = m_nChangeEventIndex[1];
    switch (m_nSeq) {
        case 0:
            // Asked only once the bonus has begun, so a flag left from the last one cannot
            // spin the reel before the missiles have come down.
            if (m_bSubmarineBegun && (m_Submarine == nullptr || m_Submarine->IsEnableReel())) {
                Sound(SoundManage::SFX_REEL_ROLL, true);
                ShowHolds(k);
                m_Reel.at(U(k))->Begin(m_nReelResult.at(U(k)), 0);
                ++m_stStats.submarine_respins;
                m_nSeq = 1;
            }
            break;
        case 1:
            // m_bPlay goes false once the reel has landed, and m_nReelResult is what it was sent
            // to, so evaluating that layout matches what is on screen.
            if (!m_Reel.at(U(k))->m_bPlay) {
                StopSound(SoundManage::SFX_REEL_ROLL);
                m_nChangeEventIndex[1] = -1;
                HideHolds();
                m_nResultPoint = PayNow(m_nReelResult);
                SetState(STATE::REWARD);
            }
            break;
        default:
            break;
    }
}

void ReelManage::SettleBeforeQuit() {
    if (!m_bRecording) return;
    // A failed flush is only logged; it does not hold up the quit.
    if (!m_Ledger.Flush())
        LogPanel::Log("quit : the last step could not be written (" + m_Ledger.LastError() +
                      "); the next start goes on from the one before");
}

}  // namespace coral
