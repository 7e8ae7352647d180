/*
 * Switches the bar picture, the shared coins, fireworks and back light on together and off
 * together; nothing here times out, so End must follow Begin.
 */
#include "reward/Bar.h"

#include "platform/GameObject.h"
#include "reward/CommonEffect.h"
#include "reward/SoundManage.h"

namespace coral {

void Bar::Start() {
    if (m_objBar != nullptr) m_objBar->SetActive(false);
}

void Bar::Begin() {
    if (SoundManage::g_Sound != nullptr) SoundManage::g_Sound->Play(SoundManage::SFX_BAR, false);
    if (m_objBar != nullptr) m_objBar->SetActive(true);
    // Null until CommonEffect has started, and again after it is destroyed.
    if (CommonEffect* effect = CommonEffect::g_Effect) {
        effect->ToggleBig(true);
        effect->ToggleBackLight(true);
    }
}

void Bar::End() {
    if (m_objBar != nullptr) m_objBar->SetActive(false);
    if (CommonEffect* effect = CommonEffect::g_Effect) {
        effect->ToggleBig(false);
        effect->ToggleBackLight(false);
    }
}

}  // namespace coral
