#pragma once
// A point gliding along a straight line at a fixed fraction of the path per second: the one
// mover of every swimming and flying object. It knows nothing of scene objects; its owner
// updates it once a frame and puts its object at GetValue(). Header-only, because the
// celebrations' stars glide with it too and the win presentation sits below the previews.
#include <algorithm>

#include "platform/Math.h"

namespace coral {

class MoveAni {
public:
    void Init(Vec2 begin, Vec2 end, float value) {
        m_vecBegin = begin;
        m_vecEnd = end;
        m_vecCur = begin;
        m_fValue = value;
        m_fCurValue = 0.0F;
    }
    void Update(float time) {
        if (m_fCurValue >= 1.0F) return;
        m_fCurValue += m_fValue * time;
        // Night sends the fish off at eleven times their pace.
        if (m_bFast) m_fCurValue += 10.0F * m_fValue * time;
        const float t = std::clamp(m_fCurValue, 0.0F, 1.0F);
        m_vecCur = m_vecBegin + (m_vecEnd - m_vecBegin) * t;
    }
    Vec2 GetValue() const { return m_vecCur; }
    void ToggleFast(bool fast) { m_bFast = fast; }
    bool IsOver() const { return m_fCurValue >= 1.0F; }

    Vec2 m_vecBegin{};
    Vec2 m_vecEnd{};
    Vec2 m_vecCur{};
    float m_fValue = 0.0F;
    float m_fCurValue = 1.0F;  // a new mover has arrived: it does nothing until started
    bool m_bFast = false;
};

}  // namespace coral
