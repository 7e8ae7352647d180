/*
 * Plays the target celebration as a timed sequence of pose changes. Begin shows the targets and
 * arms two rounds, Update then makes at most one step per call, and End hides them again. When the
 * rounds run out the targets stay visible in their hit pose until End is called.
 */
#include "reward/Target.h"

#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "reward/CommonEffect.h"
#include "reward/SoundManage.h"

namespace coral {

void Target::Start() {
    for (GameObject* target : m_objTarget)
        if (target != nullptr) target->SetActive(false);
}

// An empty slot or an object without an Animator is skipped; `ani` must be a valid index into
// m_objAni.
void Target::SetAni(std::size_t target, int ani) {
    GameObject* obj = m_objTarget[target];
    if (obj == nullptr) return;
    if (auto* anim = obj->GetComponent<Animator>()) anim->SetController(m_objAni[static_cast<std::size_t>(ani)]);
}

void Target::Begin() {
    if (SoundManage::g_Sound != nullptr) SoundManage::g_Sound->Play(SoundManage::SFX_TARGET, false);
    m_nIndex = 0;
    m_bPlay = true;
    m_nPlayCount = 2;
    for (std::size_t i = 0; i < m_objTarget.size(); ++i) {
        if (m_objTarget[i] != nullptr) m_objTarget[i]->SetActive(true);
        SetAni(i, ANI_WAIT);
    }
    if (CommonEffect::g_Effect != nullptr) CommonEffect::g_Effect->ToggleBig(true);
}

void Target::End() {
    m_bPlay = false;
    for (GameObject* target : m_objTarget)
        if (target != nullptr) target->SetActive(false);
    if (CommonEffect::g_Effect != nullptr) CommonEffect::g_Effect->ToggleBig(false);
}

void Target::Update(float dt) {
    if (!m_bPlay || m_nPlayCount <= 0) return;
    m_fTime += dt;
    if (m_fTime < 0.8F) return;
    if (m_nIndex < TARGET_COUNT) {
        SetAni(static_cast<std::size_t>(m_nIndex), ANI_HIT);
        // Subtracting instead of zeroing carries the overshoot into the next wait, so the rhythm
        // does not drift with the frame rate.
        m_fTime -= 0.8F;
        ++m_nIndex;
        // The round is counted at its last hit, so after the second round Update stops before
        // standing the targets up again.
        if (m_nIndex == TARGET_COUNT) --m_nPlayCount;
    } else {
        for (std::size_t i = 0; i < m_objTarget.size(); ++i) SetAni(i, ANI_WAIT);
        m_nIndex = 0;
        // The next round's first hit follows 0.3 s after the targets stand up again.
        m_fTime = 0.5F;
    }
}

}  // namespace coral
