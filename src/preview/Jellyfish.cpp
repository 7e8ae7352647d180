/*
 * Supplies the swarm's own steps to PrevSeries: the draws for follow-ups and pauses, and how a
 * wave is made, moved and cleared. A jellyfish's object and mover share one index in the two
 * arrays.
 */
#include "preview/Jellyfish.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "preview/PrevRules.h"
#include "preview/SeriesRules.h"
#include "reward/SoundManage.h"

namespace coral {

// A default mover counts as arrived, so a slot that no wave has filled has no path to fly.
void Jellyfish::Start() { m_listMove.fill(MoveAni{}); }

void Jellyfish::Begin(bool real) {
    if (m_bPlay) return;
    // Kept for BeginFollowUp, and set after the guard so that an ignored call cannot change a
    // running series.
    m_bReal = real;
    BeginWave(real);
}

int Jellyfish::DrawFollowUps(bool real) { return SeriesRules::SwarmFollowUps(real, PrevInt); }

int Jellyfish::DrawPause() { return SeriesRules::SwarmPause(PrevInt); }

void Jellyfish::Spawn() {
    PrevSound(SoundManage::SFX_JELLY_FISH);
    AddJellyfish();
}

void Jellyfish::AddJellyfish() {
    const int n = PrevInt(3, 4);
    m_nCount = n;
    std::array<float, MAX_COUNT> size{};
    float biggest = 0.0F;
    // All sizes are drawn first because the biggest sets the end height for the whole swarm: 1.5,
    // 2 and 3 give YMax() + 768.
    for (int i = 0; i < n; ++i) {
        size[static_cast<std::size_t>(i)] = PrevFloat(1.5F, 3.0F);
        biggest = std::max(biggest, size[static_cast<std::size_t>(i)]);
    }
    const int lead = PrevInt(0, n - 1);
    for (int j = 0; j < n; ++j) {
        const auto k = static_cast<std::size_t>(j);
        GameObject* copy = PrevCopy(m_objJellyfish);
        m_listObject[k] = copy;
        const float pulse = PrevFloat(0.8F, 1.2F);
        if (copy != nullptr) {
            copy->SetLocalScale(Vec2{size[k], size[k]});
            PrevAnimSpeed(*copy, pulse);
        }
        // One column each; the lead starts lowest, the others up to 200 units above it.
        const float x = XMin() + 100.0F + 150.0F * static_cast<float>(j) + static_cast<float>(PrevInt(0, 49));
        // The others have 0 to 199 taken off the lead's YMin() + 150; a draw of 120 gives YMin() +
        // 30.
        const float y = YMin() + 150.0F - (j == lead ? 0.0F : static_cast<float>(PrevInt(0, 199)));
        const float endX = x - static_cast<float>(PrevInt(100, 149));
        // Gone over the top edge by the height of the biggest of them.
        const float endY = YMax() + 256.0F * biggest;
        MoveAni move;
        // The pace is a share of the path, so all of them arrive together however far each has to
        // go.
        move.Init(Vec2{x, y}, Vec2{endX, endY}, SeriesRules::JELLYFISH_PACE);
        m_listMove[k] = move;
        if (copy != nullptr) copy->SetLocalPosition(move.GetValue());
    }
}

bool Jellyfish::MoveWave(float time) { return PrevMove(m_listObject, m_listMove, time); }

void Jellyfish::ClearWave() { PrevDestroy(m_listObject); }

}  // namespace coral
