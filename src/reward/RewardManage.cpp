/*
 * Runs one celebration at a time and ends it when its length has passed. Begin keeps the symbol
 * code in m_nPlay, and both Update and Stop go by it, so Stop ends the same celebration that Begin
 * started; -1 means idle.
 */
#include "reward/RewardManage.h"

#include "reward/Bar.h"
#include "reward/Dolphin.h"
#include "reward/Seven.h"
#include "reward/Star.h"
#include "reward/Target.h"
#include "platform/Timer.h"
#include "rules/Define.h"

namespace coral {

namespace {

template <class T>
void BeginAni(T* ani) {
    // A celebration that was not set is skipped, yet its length still runs, so the spin is held
    // just as long.
    if (ani != nullptr) ani->Begin();
}

template <class T>
void EndAni(T* ani) {
    if (ani != nullptr) ani->End();
}

}  // namespace

void RewardManage::Begin(int type) {
    m_nPlay = type;
    m_dPlayed = 0.0;
    switch (type) {
        case Define::REEL_JOKER: m_fLength = TIME_JOKER; BeginAni(m_Dolphin); break;
        case Define::REEL_BAR: m_fLength = TIME_BAR; BeginAni(m_Bar); break;
        case Define::REEL_SEVEN: m_fLength = TIME_SEVEN; BeginAni(m_Seven); break;
        case Define::REEL_STAR: m_fLength = TIME_STAR; BeginAni(m_Star); break;
        case Define::REEL_TARGET: m_fLength = TIME_TARGET; BeginAni(m_Target); break;
        default:
            // Nothing to show: without this, time left over from a stopped celebration would
            // hold the spin for nothing.
            m_fLength = 0.0F;
            break;
    }
}

void RewardManage::Stop() {
    switch (m_nPlay) {
        case Define::REEL_JOKER: EndAni(m_Dolphin); break;
        case Define::REEL_BAR: EndAni(m_Bar); break;
        case Define::REEL_SEVEN: EndAni(m_Seven); break;
        case Define::REEL_STAR: EndAni(m_Star); break;
        case Define::REEL_TARGET: EndAni(m_Target); break;
        default: break;
    }
    // Cleared after the switch, which still needs the code to find the celebration to end.
    m_nPlay = -1;
}

void RewardManage::Update(float dt) {
    if (m_nPlay == -1) return;
    m_dPlayed += dt;
    if (TimePassed(m_dPlayed, m_fLength)) Stop();
}

}  // namespace coral
