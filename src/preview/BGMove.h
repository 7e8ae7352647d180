#pragma once
// One drifting decoration of the background: it wanders left and right between two bounds
// at its own pace, so the sea never looks like a still picture.
#include "platform/Component.h"

namespace coral {

class GameObject;

class BGMove : public Component {
public:
    GameObject* m_objBG = nullptr;
    float m_fBegin = 0.0F;  // left bound of the layer's x
    float m_fEnd = 0.0F;    // right bound
    int m_nSpeed = 0;       // units per second
    bool m_bLeft = false;

protected:
    void Start() override;
    void Update(float dt) override;
};

}  // namespace coral
