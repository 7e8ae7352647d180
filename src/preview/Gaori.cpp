/*
 * Each accepted Begin sends one copy of the hidden template across the screen; FrameMove advances
 * it until the path is flown, then End clears it and lets Begin work again.
 */
#include "preview/Gaori.h"

#include "platform/GameObject.h"
#include "preview/PrevRules.h"
#include "preview/PrevSeries.h"
#include "reward/SoundManage.h"

namespace coral {

void Gaori::Begin() {
    if (m_bPlay || !PrevCanShow("가오리", m_strMissing, m_bMissingTold)) return;
    m_bPlay = true;
    ++m_nWavesPlayed;
    PrevSound(SoundManage::SFX_GAORI);
    AddJellyfish();
}

void Gaori::AddJellyfish() {
    GameObject* copy = PrevCopy(m_objGaori);
    m_listObject[0] = copy;
    const float flap = 1.0F + PrevFloat(0.0F, 0.2F);
    if (copy != nullptr) {
        PrevAnimSpeed(*copy, flap);
        copy->SetLocalScale(Vec2{1.5F, 1.5F});
    }
    const Vec2 begin{m_rcScreen.xMax + static_cast<float>(PrevInt(-100, 299)),
                     m_rcScreen.yMin - static_cast<float>(PrevInt(0, 99))};
    // The path always leads 1200 units left, wherever it starts.
    const Vec2 end{begin.x - 1200.0F, m_rcScreen.yMax + 256.0F};
    MoveAni move;
    // A share of 0.02 to 0.03 a second makes a crossing last from 50 down to about 33 seconds.
    move.Init(begin, end, 0.02F + PrevFloat(0.0F, 0.01F));
    m_listMove[0] = move;
    if (copy != nullptr) copy->SetLocalPosition(begin);
}

void Gaori::FrameMove(float time) {
    if (!m_bPlay) return;
    // AddJellyfish fills only slot 0, so the spans are cut to one element.
    if (PrevMove(std::span<GameObject*>(m_listObject).first(1), std::span<MoveAni>(m_listMove).first(1), time)) End();
}

void Gaori::End() {
    m_bPlay = false;
    // The night is long and the stingray comes back; its art stays loaded.
    PrevDestroy(std::span<GameObject*>(m_listObject).first(1));
}

}  // namespace coral
