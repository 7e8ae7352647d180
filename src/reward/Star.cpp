/*
 * Runs the celebration of one big star over a rain of small ones. Start fills a fixed pool with
 * hidden copies of the template, and Begin and End switch the show on and off. While it plays,
 * Update launches pooled stars on a timer, moves them, and takes the big star from growing to
 * pulsing. A slot of m_listStar and the same slot of m_listMove belong together.
 */
#include "reward/Star.h"

#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "reward/CommonEffect.h"
#include "reward/SoundManage.h"

namespace coral {

void Star::Start() {
    if (m_objStar != nullptr) m_objStar->SetActive(false);
    if (m_objSmall == nullptr) return;
    for (std::size_t i = 0; i < m_listStar.size(); ++i) {
        GameObject& copy = GetScene().Instantiate(*m_objSmall, &Object());
        copy.SetName("STAR");
        copy.SetActive(false);
        m_listStar[i] = &copy;
        m_listMove[i] = MoveAni{};
    }
}

void Star::Begin() {
    if (SoundManage::g_Sound != nullptr) SoundManage::g_Sound->Play(SoundManage::SFX_STAR, false);
    if (m_objStar != nullptr) {
        m_objStar->SetActive(true);
        m_objStar->SetLocalScale(Vec2{0.1F, 0.1F});
    }
    m_stScale.Init(Vec2{0.1F, 0.1F}, Vec2{1.5F, 1.5F}, 0.5F);
    m_nSeq = 0;
    m_bPlay = true;
    m_bAdd = true;
    if (CommonEffect::g_Effect != nullptr) CommonEffect::g_Effect->ToggleBig(true);
}

void Star::End() {
    m_bPlay = false;
    if (m_objStar != nullptr) m_objStar->SetActive(false);
    for (GameObject* star : m_listStar)
        if (star != nullptr) star->SetActive(false);
    // The movers run on: a star still falling stays hidden until it lands, then its slot is
    // free again.
    if (CommonEffect::g_Effect != nullptr) CommonEffect::g_Effect->ToggleBig(false);
}

void Star::Launch() {
    for (std::size_t i = 0; i < m_listStar.size(); ++i) {
        // A slot is free once its mover is over; when none is free, this launch is dropped.
        if (m_listStar[i] == nullptr || !m_listMove[i].IsOver()) continue;
        m_listStar[i]->SetActive(true);
        RandomSource& random = RandomSource::Global();
        const auto b = static_cast<float>(random.Range(-250, 250));
        const auto c = static_cast<float>(random.Range(0, 100));
        // The same b shifts both ends, so the sideways travel is always the screen's width; c
        // lengthens the fall at both ends, so c = 50 adds 100 to the height.
        const float xMin = m_Rect.x;
        const float yMin = m_Rect.y;
        const float xMax = m_Rect.x + m_Rect.width;
        const float yMax = m_Rect.y + m_Rect.height;
        // From above the top edge on the right to below the bottom edge on the left.
        m_listMove[i].Init(Vec2{xMax + b, yMax + c}, Vec2{xMin + b, yMin - c}, 0.3F);
        return;
    }
}

void Star::Update(float dt) {
    if (!m_bPlay) return;
    if (m_bAdd) {
        m_tmAdd += dt;
        if (m_tmAdd >= 0.2F) {
            // Subtracting keeps the remainder. A 0.5 s frame launches one star and leaves 0.3 s,
            // so the next frame launches another.
            m_tmAdd -= 0.2F;
            Launch();
        }
        // Running after Launch, this places a new star before the frame ends. A landed star stays
        // active until its slot is reused or End hides it.
        for (std::size_t i = 0; i < m_listStar.size(); ++i) {
            if (m_listStar[i] == nullptr) continue;
            m_listMove[i].Update(dt);
            m_listStar[i]->SetPosition(m_listMove[i].GetValue());
            m_listStar[i]->Rotate(dt * 500.0F);
        }
    }
    if (m_objStar == nullptr) return;
    switch (m_nSeq) {
        case 0:
            m_stScale.Update(dt);
            m_objStar->SetLocalScale(m_stScale.GetValue());
            m_objStar->Rotate(-dt * 500.0F);
            if (m_stScale.IsOver()) {
                m_nSeq = 1;
                // The spin stops at an arbitrary angle, so the star is set upright; pulsing from
                // the reached scale avoids a jump in size.
                m_objStar->SetRotation(0.0F);
                const Vec2 s = m_stScale.GetValue();
                m_stRepeat.Begin(s, s + Vec2{0.3F, 0.3F}, 4.0F);
            }
            break;
        case 1:
            m_stRepeat.Update(dt);
            m_objStar->SetLocalScale(m_stRepeat.GetValue());
            break;
        default: break;
    }
}

}  // namespace coral
