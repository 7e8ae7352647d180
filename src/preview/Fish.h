#pragma once
// One small fish of the background: it crosses its band once, left or right, at a pace and
// size of its own, and then waits off screen until the spawner sends it again.
#include "platform/Component.h"
#include "preview/MoveAni.h"

namespace coral {

class GameObject;

class Fish : public Component {
public:
    void Init(float begin, float end, bool top) {
        m_fBegin = begin;
        m_fEnd = end;
        m_bTop = top;
    }
    void Play(bool left);
    void ToggleFast(bool fast) { m_stMove.ToggleFast(fast); }
    bool IsOver() const { return !m_bPlay; }

    GameObject* m_objFish = nullptr;  // the swimming animation; its sprite may sit on a child
    bool m_bPlay = false;
    MoveAni m_stMove;
    float m_fBegin = 0.0F;  // left x bound
    float m_fEnd = 0.0F;    // right x bound
    bool m_bTop = false;    // upper band, else lower

protected:
    void Start() override;
    void Update(float dt) override;
};

}  // namespace coral
