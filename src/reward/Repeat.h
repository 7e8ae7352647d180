#pragma once
// A value swinging between two points and back, for as long as it runs: the big star's pulse.
#include "platform/Math.h"

namespace coral {

class Repeat {
public:
    void Begin(Vec2 begin, Vec2 end, float size) {
        m_vecBegin = begin;
        m_vecEnd = end;
        m_vecValue = begin;
        m_fTime = 0.0F;
        m_fSize = size;
        m_bStart = true;
        m_bPlay = true;
    }
    void Update(float time);
    Vec2 GetValue() const { return m_vecValue; }
    void End() {
        m_bPlay = false;
        m_vecValue = m_vecBegin;
    }

    Vec2 m_vecBegin{};
    Vec2 m_vecEnd{};
    Vec2 m_vecValue{};
    float m_fTime = 0.0F;
    float m_fSize = 0.0F;
    bool m_bStart = true;
    bool m_bPlay = false;
};

}  // namespace coral
