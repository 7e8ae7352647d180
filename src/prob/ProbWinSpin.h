#pragma once
// What a spin start asks the engine inside a running win, once the lead-in is over: the night
// (which toggles every few spins while a win pays, and comes back before a creature or the
// next hit) and the creatures inside the win. Written once, for the single spin that
// GetBingoNight and GetPrevInBingo answer and for the runs of countdown spins StepCountdown
// plays. `rng` is the engine's shared generator, or a copy of it that the caller puts back.
#include "platform/Console.h"
#include "prob/ProbManage.h"
#include "rules/Define.h"

namespace coral {

inline void ProbManage::CountDownToPayment() {
    --m_nBingoTurn;
    ++m_nBingoGiveTurnCount;
}

inline int ProbManage::BingoNight(int add, Rng& rng) {
    if (m_bRepeat && !m_bBeginBingo) {
        if (m_nBingoTurn < rng.Range(3, 5)) {
            m_nBingoNightTurn = m_nBingoTurn + rng.Range(2, 4);
            return 101;
        }
    }
    const bool paying = m_bBeginBingo && m_bEvent;
    if (m_listRepeatTurn.empty() && !m_bRepeat && !paying) return 0;
    int result = 0;
    if (m_nBingoNightTurn >= 1) {
        m_nBingoNightTurn += add - 1;
        if (m_nBingoNightTurn <= 0) {
            m_nBingoNightTurn = rng.Range(1, 4);
            result = 1;
        }
    }
    if (m_PrevInBingo.nPrev >= 2 && m_nBingoInPrevTurn >= 1 && m_nBingoInPrevTurn < rng.Range(2, 6)) {
        m_nBingoNightTurn = m_nBingoInPrevTurn + rng.Range(1, 4);
        return 100;
    }
    return result;
}

inline int ProbManage::PrevInBingo(Rng& rng) {
    if (!((m_bBeginBingo && m_bEvent) || m_bRepeat)) return -1;
    int result = -1;
    if (m_nBingoInPrevTurn > 0 && m_PrevInBingo.nPrev >= 2) {
        --m_nBingoInPrevTurn;
        if (Console::Enabled())
            ConsoleLine("PrevInBingo turn(", m_nBingoInPrevTurn, ") prev(", m_PrevInBingo.nPrev, ")");
        if (m_nBingoInPrevTurn <= 0) {
            result = m_PrevInBingo.nPrev;
            SetPrevInBingoInfo();
        }
    }
    if (result != -1 || m_bRepeat) return result;
    if (m_nBingoInPrevTurtleJellyFishTurn <= 0) return -1;
    --m_nBingoInPrevTurtleJellyFishTurn;
    if (m_nBingoInPrevTurtleJellyFishTurn > 0) return -1;
    int kind = Define::PREV_TURTLE;
    if (m_PrevInBingo.nPrev != Define::PREV_TURTLE)
        kind = rng.Range(0, 2) == 0 ? Define::PREV_TURTLE : Define::PREV_JELLYFISH;
    m_nBingoInPrevTurtleJellyFishTurn = rng.Range(3, 11);
    return kind;
}

template <typename Heard>
int ProbManage::StepCountdown(int most, Heard&& heard) {
    const bool leadInOver = m_listPrev.empty() && m_listTurn.empty() && m_nPrevTurn <= 0;
    if (!m_bEvent || !leadInOver || m_listBingoMoney.empty()) return 0;
    // The generator is the shared one, worked on in a copy for the run: nothing else draws
    // in between, and the copy need not go through memory at every draw.
    Rng& shared = Random().Shared();
    Rng rng = shared;
    int spins = 0;
    for (; spins < most && m_nBingoTurn > 0; ++spins) {
        CountDownToPayment();
        const int night = BingoNight(0, rng);
        PrevInBingo(rng);
        if (night != 0) heard(night);
    }
    shared = rng;
    return spins;
}

}  // namespace coral
