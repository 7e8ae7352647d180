#include "reward/Dolphin.h"

#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "reward/CommonEffect.h"
#include "reward/SoundManage.h"
#include "rules/Util.h"

namespace coral {

namespace {

// A leap whose clip is missing would never finish; it counts as landed at once, so a
// celebration without its art cannot pile up copies.
bool HasLanded(const GameObject& copy) {
    const auto* anim = copy.GetComponent<Animator>();
    return anim == nullptr || anim->Controller() == nullptr || anim->NormalizedTime() >= 1.0F;
}

}  // namespace

void Dolphin::Start() { End(); }

void Dolphin::Begin() {
    if (SoundManage::g_Sound != nullptr) SoundManage::g_Sound->Play(SoundManage::SFX_JOKER, false);
    m_nState = 0;
    m_nShowCount = 0;
    m_fTimer = 0.0F;
    m_fPlayTime = 0.0F;
    m_bPlay = true;
    if (CommonEffect::g_Effect != nullptr) CommonEffect::g_Effect->ToggleBig(true);
}

void Dolphin::End() {
    m_bPlay = false;
    if (CommonEffect::g_Effect != nullptr) {
        CommonEffect::g_Effect->ToggleBig(false);
        CommonEffect::g_Effect->ToggleBackLight(false);
    }
    for (GameObject* copy : m_listDolphin) GetScene().Destroy(*copy);
    m_listDolphin.clear();
    for (GameObject* joker : m_objJoker)
        if (joker != nullptr) joker->SetActive(false);
}

void Dolphin::Update(float dt) {
    if (!m_bPlay) return;
    m_fTimer += dt;
    m_fPlayTime += dt;
    // The jokers come from the last image to the first.
    GameObject* joker = m_nShowCount < JOKER_COUNT ? m_objJoker[static_cast<std::size_t>(JOKER_COUNT - 1 - m_nShowCount)]
                                                   : nullptr;
    switch (m_nState) {
        case 0:
            // The dolphins have the sea to themselves for three seconds. The play time runs
            // on, so the first joker follows on the very next frame; the leap timer starts
            // over, so no dolphin comes in this one.
            if (m_fPlayTime >= 3.0F) {
                m_nState = 1;
                m_fTimer = 0.0F;
            }
            break;
        case 1:
            if (m_fPlayTime >= 0.3F) {
                if (joker != nullptr) {
                    joker->SetLocalScale(Vec2{0.0F, 0.0F});
                    joker->SetActive(true);
                }
                m_nState = 2;
                m_fPlayTime = 0.0F;
            }
            break;
        case 2:
            if (joker != nullptr) joker->SetLocalScale(Util::GetChangeScale(0.0F, 1.5F, m_fPlayTime * 5.0F));
            if (m_fPlayTime >= 0.2F) {
                ++m_nShowCount;
                if (m_nShowCount == JOKER_COUNT) {
                    m_nState = 3;
                    if (CommonEffect::g_Effect != nullptr) CommonEffect::g_Effect->ToggleBackLight(true);
                } else {
                    m_nState = 1;
                }
                m_fPlayTime = 0.0F;
            }
            break;
        default: break;
    }
    if (m_fTimer >= 0.2F) {
        m_fTimer -= 0.2F;
        Spawn();
    }
    DropLanded();
}

void Dolphin::Spawn() {
    if (m_objDolphin == nullptr) return;
    GameObject& copy = GetScene().Instantiate(*m_objDolphin, &Object());
    copy.SetActive(true);
    const int y = RandomSource::Global().Range(50, 400);
    copy.SetPosition(Vec2{0.0F, static_cast<float>(y)});
    m_listDolphin.push_back(&copy);
}

void Dolphin::DropLanded() {
    for (std::size_t i = 0; i < m_listDolphin.size();) {
        if (HasLanded(*m_listDolphin[i])) {
            GetScene().Destroy(*m_listDolphin[i]);
            m_listDolphin.erase(m_listDolphin.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

}  // namespace coral
