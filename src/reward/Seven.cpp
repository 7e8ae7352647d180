/*
 * Shows and hides the seven picture together with the shared big effects and back light; End
 * undoes what Begin switched on, except the sound, which it leaves alone.
 */
#include "reward/Seven.h"

#include "platform/GameObject.h"
#include "reward/CommonEffect.h"
#include "reward/SoundManage.h"

namespace coral {

void Seven::Start() {
    if (m_objSeven != nullptr) m_objSeven->SetActive(false);
}

void Seven::Begin() {
    if (SoundManage::g_Sound != nullptr) SoundManage::g_Sound->Play(SoundManage::SFX_SEVEN, false);
    if (m_objSeven != nullptr) m_objSeven->SetActive(true);
    // The effects are optional: without them the picture still shows.
    if (CommonEffect* effect = CommonEffect::g_Effect) {
        effect->ToggleBig(true);
        effect->ToggleBackLight(true);
    }
}

void Seven::End() {
    if (m_objSeven != nullptr) m_objSeven->SetActive(false);
    if (CommonEffect* effect = CommonEffect::g_Effect) {
        effect->ToggleBig(false);
        effect->ToggleBackLight(false);
    }
}

}  // namespace coral
