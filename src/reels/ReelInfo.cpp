// The cabinet around the reels: money displays, line and side markers, the panel variants'
// cross-fade, the night bubble, the buttons, the operator menu's money commands, the
// developer log refresh and the developer keys.
#include <algorithm>
#include <exception>
#include <string>

#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Host.h"
#include "platform/Input.h"
#include "platform/SpriteRenderer.h"
#include "platform/Timer.h"
#include "preview/BGManage.h"
#include "preview/PrevManage.h"
#include "reels/CabinetHint.h"
#include "reels/ReelManage.h"
#include "reward/NumberRender.h"
#include "platform/LogPanel.h"
#include "reels/CabinetShell.h"
#include "rules/Texts.h"

namespace coral {

namespace {

constexpr std::size_t U(int i) { return static_cast<std::size_t>(i); }

void SetButtonAlpha(SpriteRenderer* button, float alpha) {
    if (button != nullptr) button->SetColor(Color::White(alpha));
}

}  // namespace

// The displays are not polled: code that changes credit, gift or bet calls this afterwards. A
// display that is not there is skipped.
void ReelManage::RefreshMoneyInfo() {
    if (m_NumberCredit != nullptr) m_NumberCredit->SetValue(m_Prob.m_nCredit);
    if (m_NumberGift != nullptr) m_NumberGift->SetValue(m_Prob.m_Info.m_nGift);
    if (m_NumberBet != nullptr) m_NumberBet->SetValue(m_Prob.m_Info.m_nBet);
}

// With show false the markers are hidden; with show true the lines marked in m_bBingoLine are lit
// and the rest switched off.
void ReelManage::ToggleBingoLine(bool show) {
    for (int i = 0; i < Define::LINE_COUNT; ++i)
        if (GameObject* line = m_objBingoLine[U(i)]) line->SetActive(show && m_bBingoLine[i]);
}

void ReelManage::ToggleSideBingo(bool show) {
    for (int i = 0; i < Define::LINE_COUNT; ++i)
        if (GameObject* side = m_objSideBingo[U(i)]) side->SetActive(show && m_bBingoLine[i]);
}

// ---- panel variants -------------------------------------------------------------------

void ReelManage::SetPanelAlpha(int variant, float alpha) {
    GameObject* ui = m_objUI.at(U(variant));
    if (ui == nullptr) return;
    // FrameMoveUI can overshoot on its last step: a progress of 1.02 would ask for alphas of -0.02
    // and 1.02, held here to 0 and 1.
    const float a = std::clamp(alpha, 0.0F, 1.0F);
    for (SpriteRenderer* spr : ui->GetComponentsInChildren<SpriteRenderer>(true)) spr->SetColor(Color::White(a));
}

void ReelManage::SetPanelOrder(int variant, int order) {
    GameObject* ui = m_objUI.at(U(variant));
    if (ui == nullptr) return;
    for (SpriteRenderer* spr : ui->GetComponentsInChildren<SpriteRenderer>(true)) spr->SetSortingOrder(order);
}

void ReelManage::RefreshUI(int next) {
    if (next == m_nNextUI) return;
    if (next < 0 || next >= static_cast<int>(m_objUI.size())) return;
    if (m_nCurUI != m_nNextUI) {
        // A fade still running ends at once, so the new one starts from a whole panel.
        SetPanelAlpha(m_nNextUI, 1.0F);
        SetPanelOrder(m_nNextUI, 0);
        if (GameObject* out = m_objUI[U(m_nCurUI)]) out->SetActive(false);
        m_nCurUI = m_nNextUI;
    }
    m_nNextUI = next;
    if (GameObject* in = m_objUI[U(next)]) in->SetActive(true);
    SetPanelAlpha(next, 0.0F);
    m_dUiChange = 0.0;
}

void ReelManage::FrameMoveUI(float dt) {
    if (m_nCurUI == m_nNextUI) return;
    m_dUiChange += 2.0 * dt;
    const auto share = static_cast<float>(std::min(m_dUiChange, 1.0));
    SetPanelAlpha(m_nCurUI, 1.0F - share);
    SetPanelAlpha(m_nNextUI, share);
    if (TimePassed(m_dUiChange, 1.0)) {
        SetPanelOrder(m_nNextUI, 0);
        m_dUiChange = 0.0;
        if (GameObject* out = m_objUI[U(m_nCurUI)]) out->SetActive(false);
        m_nCurUI = m_nNextUI;
    }
}

// ---- night bubble ----------------------------------------------------------------------

void ReelManage::RefreshBubble(int index) {
    m_nBubbleState = 0;
    m_dBubbleTime = 0.0;
    m_dBubbleShown = 0.0;
    m_vecBubble = {155.0F + static_cast<float>(index), 260.0F};
    if (m_objBubble == nullptr) return;
    m_objBubble->SetLocalPosition(m_vecBubble);
    // Shown afresh, so a bubble still rising starts its animation again.
    m_objBubble->SetActive(false);
    m_objBubble->SetActive(true);
}

bool ReelManage::BubblePlayed(double share) const {
    const Animator* anim = m_objBubble->GetComponent<Animator>();
    if (anim != nullptr && anim->Controller() != nullptr && anim->Controller()->Clip(anim->CurrentState()) != nullptr)
        return anim->HasPlayed(share);
    return TimePassed(m_dBubbleShown, share * BUBBLE_LENGTH);
}

void ReelManage::FrameMoveBubble(float dt) {
    if (m_objBubble == nullptr || !m_objBubble->ActiveInHierarchy()) return;
    m_dBubbleShown += dt;
    if (m_nBubbleState == 0) {
        if (BubblePlayed(0.3)) m_nBubbleState = 1;
        return;
    }
    m_dBubbleTime += 0.5 * dt;
    const auto t = static_cast<float>(std::clamp(m_dBubbleTime, 0.0, 1.0));
    m_objBubble->SetLocalPosition(Vec2{m_vecBubble.x, m_vecBubble.y + (BUBBLE_TOP - m_vecBubble.y) * t});
    if (BubblePlayed(1.0)) m_objBubble->SetActive(false);
}

// ---- buttons and the operator menu -----------------------------------------------------

void ReelManage::OnButton(int type) {
    // Stop (and the space bar) always work: automatic play never runs on behind a panel that
    // cannot be closed. Start and insert wait for the menu to be closed.
    if (type != 1 && CabinetShell::Get().IsMenuOpen()) return;
    switch (type) {
        case 0:
            m_bPlay = true;
            SetButtonAlpha(m_txButton[0], 0.5F);
            SetButtonAlpha(m_txButton[1], 1.0F);
            // Automatic play still arms, and starts as soon as credit comes in.
            if (!m_Prob.EnableBegin(false)) CabinetHint::Show(std::string(Texts::Get(TXT::HINT_INSERT)));
            break;
        case 1:
            m_bPlay = false;
            SetButtonAlpha(m_txButton[0], 1.0F);
            SetButtonAlpha(m_txButton[1], 0.5F);
            break;
        case 2:
            ProcInsert();
            break;
        default:
            break;
    }
}

void ReelManage::ProcInsert() {
    // The insertion is on disk before the credit is: a machine that cannot record takes none.
    if (!CanPlay()) {
        LogPanel::Log("insert refused : " + WhyNotPlaying());
        ShowNotice();
        return;
    }
    const int times = Define::TEST ? 100 : 1;
    const std::int32_t bet = m_Prob.m_Info.m_nBet;
    Ledger::State next = m_Ledger.Get();
    for (int i = 0; i < times; ++i) {
        next.nCredit = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{next.nCredit} + bet, INT32_MAX));
        next.stMeters.nIn += bet;
    }
    if (!m_Ledger.CommitNow(std::move(next))) {
        LogPanel::Log("insert refused : " + m_Ledger.LastError());
        ShowNotice();
        return;
    }
    m_Prob.ProcInsert();
    m_Prob.m_nCredit = m_Ledger.Get().nCredit;
    RefreshMoneyInfo();
}

std::array<int, 2> ReelManage::ProcMenu(int type) {
    std::array<int, 2> result{0, 0};
    switch (type) {
        case 2: {
            // One step: the credit and the gift leave the machine and enter the books together.
            // At the 50 bet a unit already half played stays for its second half: paying it
            // out whole would give the half spin away.
            if (!m_bRecording || IsPlay()) break;
            Ledger::State next = m_Ledger.Get();
            const std::int32_t kept = next.nUseBet == 50 && next.nCredit > 0 ? 1 : 0;
            const std::array<int, 2> taken{next.nCredit - kept, next.nGift};
            next.nCredit = kept;
            next.nGift = 0;
            next.stMeters.nCreditOut += taken[0];
            next.stMeters.nGiftOut += taken[1];
            if (!m_Ledger.CommitNow(std::move(next))) {
                LogPanel::Log("pay out refused, the machine cannot record : " + m_Ledger.LastError());
                ShowNotice();
                break;
            }
            ApplyToGame(m_Ledger.Get());
            result = taken;
            RefreshMoneyInfo();
            break;
        }
        case 3:
        case 4:
        case 5:
        case 6: {
            // The bet changes only on an empty machine: money in stays worth what it cost.
            if (m_Prob.m_nCredit != 0 || m_Prob.m_Info.m_nGift != 0) break;
            static constexpr std::array<int, 4> BETS = {50, 100, 200, 300};
            m_Prob.ChangeBet(BETS[U(type - 3)]);
            RefreshMoneyInfo();
            break;
        }
        default:
            break;
    }
    return result;
}

void ReelManage::CallReel(int type) {
    // Stored before Begin so that the new spin can see it; ComposeEvents puts it back to -1, so it
    // serves a single spin.
    m_nCallResult = type;
    Begin();
}

void ReelManage::RefreshInfo() {
    if (!CabinetShell::Get().IsLogShown()) return;
    m_Prob.LogProb();
    const std::vector<std::string> lines = m_Prob.GetProbInfo();
    if (!lines.empty()) LogPanel::LogProb(lines.front());
    const double mib = static_cast<double>(Host::AllocatedBytes()) * 0.0009765625 * 0.0009765625;
    LogPanel::Log(std::to_string(mib));
    for (const std::string& line : lines) LogPanel::Log(line);
}

// ---- developer keys --------------------------------------------------------------------

void ReelManage::ProcDevKeys() {
    Input& input = GetEngine().GetInput();
    auto down = [&input](Key k) { return input.GetKeyDown(k); };

    if (down(Key::V)) m_bRepeatPrevMode = !m_bRepeatPrevMode;
    if (m_bRepeatPrevMode && m_Prev != nullptr) {
        for (int kind = Define::PREV_JELLYFISH; kind <= Define::PREV_GOLD_WHALE; ++kind)
            if (m_Prev->IsOver(kind)) StartPrev(kind, true);
    }
    if (down(Key::F3)) GetEngine().SetTimeScale(GetEngine().TimeScale() + 1.0F);
    if (down(Key::F4)) GetEngine().SetTimeScale(1.0F);
    if (down(Key::Num1) && m_BG != nullptr) m_BG->ToggleNight(!IsNight());

    static constexpr std::array<std::pair<Key, int>, 5> PREVIEWS = {{{Key::Num2, Define::PREV_TURTLE},
                                                                     {Key::Num3, Define::PREV_JELLYFISH},
                                                                     {Key::Num4, Define::PREV_SHARK},
                                                                     {Key::Num5, Define::PREV_WHALE},
                                                                     {Key::Num6, Define::PREV_GOLD_WHALE}}};
    for (const auto& [key, kind] : PREVIEWS)
        if (down(key)) StartPrev(kind, true);

    // Forced outcomes start a spin at once; a spin already running is left alone.
    static constexpr std::array<Key, 11> FORCE = {Key::Q, Key::W, Key::E, Key::R, Key::T, Key::Y,
                                                  Key::U, Key::I, Key::O, Key::P, Key::L};
    for (std::size_t i = 0; i < FORCE.size(); ++i) {
        if (!down(FORCE[i]) || IsPlay()) continue;
        if (FORCE[i] == Key::L) {
            try {
                m_Prob.WriteProb();
            } catch (const std::exception& e) {
                LogPanel::Log(e.what());
            }
        }
        if (FORCE[i] == Key::U) RefreshUI((m_nNextUI + 1) % static_cast<int>(m_objUI.size()));
        CallReel(static_cast<int>(2 * i + 1));
    }

    if (down(Key::J)) --m_Prob.m_nBingoTurn;
    static constexpr std::array<std::pair<Key, int>, 4> SKIPS = {
        {{Key::F9, 1}, {Key::F10, 10}, {Key::F11, 100}, {Key::F12, 1000}}};
    for (const auto& [key, count] : SKIPS) {
        if (!down(key)) continue;
        m_Prob.ProcMove(count);
        RefreshInfo();
    }
    if (down(Key::F8)) {
        m_Prob.MoveToBingo(1);
        RefreshInfo();
    }
    if (down(Key::F7)) {
        m_Prob.MoveToBingo(2);
        RefreshInfo();
    }
    if (down(Key::N) && !IsPlay()) SetMoneyByHand(0, m_Prob.m_Info.m_nGift);
    if (down(Key::M) && !IsPlay()) {
        m_bMissile = true;
        CallReel(3);
    }
    if (down(Key::B)) {
        // Through the engine, so the accounting books it like any winnings and the books and
        // the gift still agree after a developer's session.
        if (m_bRecording && !IsPlay()) {
            Ledger::State next = m_Ledger.Get();
            next.nGift = next.nGift > INT32_MAX - 1000 ? INT32_MAX : next.nGift + 1000;
            next.stMeters.nWon += 1000;
            if (m_Ledger.CommitNow(std::move(next))) m_Prob.AddGift(1000);
        }
        RefreshMoneyInfo();
    }
}

}  // namespace coral
