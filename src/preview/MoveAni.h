#pragma once
// A point gliding along a straight line at a fixed fraction of the path per second: the one
// mover of every swimming and flying object. It knows nothing of scene objects; its owner
// updates it once a frame and puts its object at GetValue().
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
    void Update(float time);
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
