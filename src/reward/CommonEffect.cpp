#include "reward/CommonEffect.h"

#include "platform/Animator.h"
#include "platform/GameObject.h"

namespace coral {

namespace {

void Show(GameObject* obj, bool show) {
    if (obj != nullptr) obj->SetActive(show);
}

}  // namespace

void CommonEffect::Start() {
    Show(m_objCoin, false);
    Show(m_objFirework, false);
    // The shower and the fireworks run at twice their drawn pace: a big win should feel busy.
    for (GameObject* obj : {m_objCoin, m_objFirework})
        if (obj != nullptr)
            if (auto* anim = obj->GetComponent<Animator>()) anim->SetSpeed(2.0F);
    Show(m_objBackLight, false);
    g_Effect = this;
}

void CommonEffect::OnDestroy() {
    if (g_Effect == this) g_Effect = nullptr;
}

void CommonEffect::ToggleBig(bool show) {
    Show(m_objCoin, show);
    Show(m_objFirework, show);
}

void CommonEffect::ToggleBackLight(bool show) {
    if (show) {
        m_bBeginBack = true;
        m_tmTime = 0.0F;
        m_nShowCount = 0;
        return;
    }
    m_bBeginBack = false;
    Show(m_objBackLight, false);
}

void CommonEffect::Update(float dt) {
    if (!m_bBeginBack) return;
    m_tmTime += dt;
    if (m_tmTime < 0.2F) return;
    m_tmTime -= 0.2F;
    const bool wasLit = m_bShowBack;
    m_bShowBack = !m_bShowBack;
    if (wasLit) {
        Show(m_objBackLight, false);
        // Three quick flashes, then a long breath in the dark.
        if (m_nShowCount > 2) {
            m_tmTime -= 1.0F;
            m_nShowCount = 0;
        }
    } else {
        Show(m_objBackLight, true);
        ++m_nShowCount;
    }
}

}  // namespace coral
