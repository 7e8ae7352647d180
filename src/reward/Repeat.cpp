#include "reward/Repeat.h"

#include <algorithm>

namespace coral {

void Repeat::Update(float time) {
    if (!m_bPlay) return;
    m_fTime += m_fSize * time;
    const float t = std::clamp(m_fTime, 0.0F, 1.0F);
    const Vec2 from = m_bStart ? m_vecBegin : m_vecEnd;
    const Vec2 to = m_bStart ? m_vecEnd : m_vecBegin;
    // The value is taken before the wrap, so the frame that crosses an end shows it exactly.
    m_vecValue = from + (to - from) * t;
    if (m_fTime >= 1.0F) {
        m_fTime -= 1.0F;
        m_bStart = !m_bStart;
    }
}

}  // namespace coral
