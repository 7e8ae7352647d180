#include "preview/Shark.h"

#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "preview/PrevRules.h"
#include "reward/SoundManage.h"

namespace coral {

namespace {

// A shark is through when its clip has played once. One without a clip (its art not there)
// counts as through at once: the wave must end rather than wait for a swim that never comes.
bool PlayedThrough(const GameObject& shark) {
    const auto* anim = shark.GetComponent<Animator>();
    if (anim == nullptr || !anim->Controller() || anim->Controller()->Clip(anim->CurrentState()) == nullptr)
        return true;
    return anim->NormalizedTime() >= 1.0F;
}

}  // namespace

void Shark::Start() { HideAll(); }

void Shark::Begin() {
    if (m_bPlay) return;
    BeginWave(false);
}

int Shark::DrawFollowUps(bool /*real*/) { return PrevInt(2, 6); }

int Shark::DrawPause() { return PrevInt(0, 1); }

void Shark::OnSeriesStart() {
    if (SoundManage::g_Sound != nullptr) SoundManage::g_Sound->Play(SoundManage::SFX_SHARK, false);
}

void Shark::Spawn() { AddShark(); }

void Shark::AddShark() {
    // The sharks come back quickly; their theme is not started over while it still plays.
    if (SoundManage::g_Sound != nullptr && SoundManage::g_Sound->IsOver(SoundManage::SFX_SHARK))
        SoundManage::g_Sound->Play(SoundManage::SFX_SHARK, false);

    m_listIndex.clear();
    const int a = PrevInt(0, 99);
    const bool alone = a < 30;
    m_listIndex = alone ? std::vector<int>{0, 3, 6, 9, 12} : std::vector<int>{2, 5, 8, 11, 14};
    const std::size_t keep = alone ? 1 : 3;
    while (m_listIndex.size() > keep) {
        const int drop = PrevInt(0, static_cast<int>(m_listIndex.size()) - 1);
        m_listIndex.erase(m_listIndex.begin() + drop);
    }
    for (int index : m_listIndex) {
        GameObject* shark = m_objShark[static_cast<std::size_t>(index)];
        const float sx = PrevInt(0, 1) == 1 ? 1.5F : -1.5F;
        // A lone shark sometimes swims low, under the reels' top row; packs keep to the top.
        const float y = alone && PrevInt(0, 99) < 30 ? -390.0F : 260.0F;
        if (shark == nullptr) continue;
        shark->SetActive(true);  // showing it starts its clip from the beginning
        shark->SetLocalScale(Vec2{sx, 1.5F});
        shark->SetLocalPosition(Vec2{0.0F, y});
    }
}

bool Shark::MoveWave(float /*time*/) {
    bool done = true;
    for (int index : m_listIndex) {
        GameObject* shark = m_objShark[static_cast<std::size_t>(index)];
        if (shark == nullptr || !shark->ActiveSelf()) continue;
        if (PlayedThrough(*shark))
            shark->SetActive(false);
        else
            done = false;
    }
    return done;
}

void Shark::ClearWave() { HideAll(); }

void Shark::HideAll() {
    for (GameObject* shark : m_objShark)
        if (shark != nullptr) shark->SetActive(false);
}

}  // namespace coral
