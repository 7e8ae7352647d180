#include "preview/MoveAni.h"

#include <algorithm>

namespace coral {

void MoveAni::Update(float time) {
    if (m_fCurValue >= 1.0F) return;
    m_fCurValue += m_fValue * time;
    // Night sends the fish off at eleven times their pace.
    if (m_bFast) m_fCurValue += 10.0F * m_fValue * time;
    const float t = std::clamp(m_fCurValue, 0.0F, 1.0F);
    m_vecCur = m_vecBegin + (m_vecEnd - m_vecBegin) * t;
}

}  // namespace coral
