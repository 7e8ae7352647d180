// The start of a spin: charge the bet, draw the outcome, ask for day or night and previews,
// pick the panel, compose the layout and set the background.
#include <string>

#include "preview/BGManage.h"
#include "preview/GoldWhale.h"
#include "preview/PrevManage.h"
#include "preview/Shark.h"
#include "preview/Whale.h"
#include "reels/ReelManage.h"
#include "platform/LogPanel.h"

namespace coral {

void ReelManage::LogBGTurn(std::string_view log) {
    LogLine("bg turn : " + std::to_string(m_nBGTurn));
    m_nBGTurn = 0;
    LogLine(std::string(log));
}

void ReelManage::StartPrev(int kind, bool real) {
    if (kind >= 0 && kind < static_cast<int>(m_stStats.previews.size())) ++m_stStats.previews[static_cast<std::size_t>(kind)];
    if (m_Prev != nullptr) m_Prev->Begin(kind, real);
}

void ReelManage::Begin() {
    // A machine that cannot record starts nothing: the spin would be charged and drawn with
    // nothing on disk to finish it from.
    if (!CanPlay()) return;
    m_bNight = IsNight();
    const std::int32_t creditBefore = m_Prob.m_nCredit;
    if (!m_Prob.EnableBegin(true)) return;
    m_bResumed = false;
    ++m_stStats.spins;
    m_stStats.credit_spent += creditBefore - m_Prob.m_nCredit;

    RefreshMoneyInfo();
    m_listBeginSeq.assign(SpinWaits::BEGIN_ORDER.begin(), SpinWaits::BEGIN_ORDER.end());
    m_dBeginTimer = 0.0;
    m_nThunderIndex = -1;
    if (m_bNight) RefreshBubble(R(0, 6));

    int count = 0;
    // A copy: the engine's reference lasts only until the next call into it.
    Allot allot = m_Prob.GetAllot(0, m_fPlayTime, count);
    m_fPlayTime -= PLAY_TIME_PORTION * static_cast<float>(count);
    m_stStats.points_drawn += allot.nPoint;
    if (m_nCallResult != -1) {
        allot.nType = m_nCallResult;
        m_nCallResult = -1;
    }
    m_nSpinType = allot.nType;

    // Day and night. During a win sequence, and for a few spins around a fake preview, the
    // engine's regular requests are not asked for.
    if (m_Prob.m_bEvent || m_nForceNight != 0) {
        if (m_nFakePrev != -1 && m_Prev != nullptr && m_Prev->IsOver(m_nFakePrev)) {
            m_nFakePrev = -1;
            m_nForceNight = R(2, 6);
        }
    } else {
        switch (const int bg = m_Prob.ProcBGChange()) {
            case -1:
                break;
            case 0:
                LogBGTurn("bg day normal");
                change_bg = false;
                break;
            case 100:
                LogBGTurn("bg night fake prev");
                m_nForceNight = 10;
                change_bg = true;
                break;
            default:
                (void)bg;
                LogBGTurn("bg night normal");
                change_bg = true;
                break;
        }
    }
    if (m_bNight) {
        if (m_Prob.IsSurpClose()) {
            LogBGTurn("bg day surp");
            change_bg = false;
            m_nForceNight = 0;
        }
    } else if (m_Prob.IsBingoClose()) {
        LogBGTurn("bg night first bingo");
        change_bg = true;
    }
    if (m_nFakePrev == -1 && m_nForceNight > 0) --m_nForceNight;

    ProcPrev();

    if (m_nCurPrev == -1 && allot.nFakePrev > 0) {
        LogLine("Fake prev : " + std::to_string(allot.nFakePrev - 1));
        m_nFakePrev = allot.nFakePrev - 1;
        StartPrev(m_nFakePrev, m_nForceNight > 0);
    }

    ProcUiChange(-1);
    RefreshInfo();
    SetState(STATE::START);

    m_dBeginTimer = BEGIN_FIRST;
    m_nBigBingoReel = -1;
    m_nBingoCount = 0;
    m_bBigBingo = false;
    m_nChangeEventIndex = {-1, -1};

    ComposeFinal(allot);
    // A payout piece the reels could not show goes back to its win, to be paid by a later
    // spin of the same win; this spin shows and pays what it could.
    if (allot.nType == 0 && m_nResultPoint < allot.nPoint) {
        const int unshown = allot.nPoint - m_nResultPoint;
        m_Prob.ReturnBingoMoney(unshown);
        m_stStats.points_drawn -= unshown;
    }
    // A surprise win is always shown by day.
    if (allot.nType >= 1 && allot.nSurp == 1) {
        LogBGTurn("bg day surp force");
        change_bg = false;
    }
    ComposeEvents(allot);
    m_stStats.try_over += m_stTrace.nTryOver + m_stTrace.nTryOver2 + m_stTrace.nTryOver3;
    // The charge, the draw and the layout it will show: one step, on disk before any of it is.
    RecordSpinStart();

    ++m_nBGTurn;

    if (m_Prob.m_bForceNight) {
        if (m_bNight) return;
        if (m_BG != nullptr) m_BG->ToggleNight(true);
        m_nChangeUITurn = R(2, 6);
        RefreshUI(3);
    } else {
        if (change_bg == m_bNight) return;
        if (m_BG != nullptr) m_BG->ToggleNight(change_bg);
        m_nChangeUITurn = R(2, 6);
        RefreshUI(change_bg ? 3 : 0);
    }
}

void ReelManage::ProcPrev() {
    const int a = m_nCurPrev;
    int b = m_Prob.TakeLeadIn(m_nCurPrev, [this](int kind) { return m_Prev == nullptr || m_Prev->IsOver(kind); });
    if (a == -1 && b != -1) LogLine("BeginPrev : " + std::to_string(b));

    if (b == -1) {
        // A big creature still on screen keeps the engine from changing the background.
        bool add = false;
        if (m_Prev != nullptr) {
            const Shark* shark = m_Prev->m_Shark;
            const Whale* whale = m_Prev->m_Whale;
            const GoldWhale* gold = m_Prev->m_GoldWhale;
            add = (shark != nullptr && (shark->m_bPlay || shark->m_nLastCount > 0)) ||
                  (whale != nullptr && !whale->IsOver()) ||
                  (gold != nullptr && (gold->m_bPlay || gold->m_nLastCount > 0));
        }
        switch (m_Prob.GetBingoNight(add ? 1 : 0)) {
            case 1: {
                const bool night = IsNight();
                LogBGTurn(std::string("bg change in bingo : ") + (night ? "True" : "False"));
                change_bg = !night;
                break;
            }
            case 101:
                LogBGTurn("bg night first bingo");
                change_bg = true;
                break;
            case 100:
                LogBGTurn("bg night prev in bingo");
                change_bg = true;
                break;
            default:
                break;
        }
        b = m_Prob.GetPrevInBingo();
        if (b == -1) return;
        LogLine("당첨 중 그림");
    } else if (b == Define::PREV_NIGHT) {
        LogBGTurn("bg night prev");
        change_bg = true;
        ++m_stStats.previews[static_cast<std::size_t>(Define::PREV_NIGHT)];
        return;
    }
    StartPrev(b, true);
}

void ReelManage::ProcUiChange(int force) {
    int variant = force;
    if (force == -1) {
        if (--m_nChangeUITurn >= 1) return;
        m_nChangeUITurn = R(2, 6);
        // Night alternates between 1 and 3, day between 0 and 1; 2 is for the developer only.
        const bool night = IsNight();
        do {
            variant = R(0, 4);
        } while (variant == 2 || variant == m_nCurUI || (night && variant == 0) || (!night && variant == 3));
    } else {
        m_nChangeUITurn = R(2, 6);
    }
    RefreshUI(variant);
}

}  // namespace coral
