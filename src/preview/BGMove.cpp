#include "preview/BGMove.h"

#include "platform/GameObject.h"
#include "platform/Random.h"

namespace coral {

void BGMove::Start() {
    RandomSource& rnd = RandomSource::Global();
    m_bLeft = rnd.Range(0, 2) == 1;
    if (m_objBG == nullptr) return;
    // Each layer starts somewhere of its own, so the layers are never seen in step.
    Vec3 p = m_objBG->LocalPosition();
    p.x = rnd.Range(m_fBegin, m_fEnd);
    m_objBG->SetLocalPosition(p);
}

void BGMove::Update(float dt) {
    if (m_objBG == nullptr) return;
    const float step = static_cast<float>(m_nSpeed) * dt;
    Vec3 p = m_objBG->LocalPosition();
    if (m_bLeft) {
        p.x -= step;
        if (p.x <= m_fBegin) {
            m_bLeft = false;
            p.x = m_fBegin;
        }
    } else {
        p.x += step;
        if (p.x >= m_fEnd) {
            m_bLeft = true;
            p.x = m_fEnd;
        }
    }
    m_objBG->SetLocalPosition(p);
}

}  // namespace coral
