#pragma once
// A point gliding along a straight line at a fixed fraction of the path per second: the one
// mover of every swimming and flying object. It knows nothing of scene objects; its owner
// updates it once a frame and puts its object at GetValue(). Header-only, because the
// celebrations' stars glide with it too and the win presentation sits below the previews.
#include <algorithm>

#include "platform/Math.h"
#include "platform/Timer.h"

namespace coral {

class MoveAni {
public:
    void Init(Vec2 begin, Vec2 end, float value) {
        m_vecBegin = begin;
        m_vecEnd = end;
        m_vecCur = begin;
        m_fValue = value;
        m_dCurValue = 0.0;
    }
    void Update(float time) {
        if (IsOver()) return;
        m_dCurValue += static_cast<double>(m_fValue) * time;
        // Night sends the fish off at eleven times their pace.
        if (m_bFast) m_dCurValue += 10.0 * m_fValue * time;
        const auto t = static_cast<float>(std::clamp(m_dCurValue, 0.0, 1.0));
        m_vecCur = m_vecBegin + (m_vecEnd - m_vecBegin) * t;
    }
    Vec2 GetValue() const { return m_vecCur; }
    void ToggleFast(bool fast) { m_bFast = fast; }
    // The path is flown in the first frame by which its time has passed.
    bool IsOver() const { return TimePassed(m_dCurValue, 1.0); }

    Vec2 m_vecBegin{};
    Vec2 m_vecEnd{};
    Vec2 m_vecCur{};
    float m_fValue = 0.0F;
    double m_dCurValue = 1.0;  // share of the path flown; a new mover has arrived and does nothing until started
    bool m_bFast = false;
};

}  // namespace coral
