#pragma once
// The bar celebration: one picture of bars whose motion lives in its own looping clip,
// with the coins, the fireworks and the back light around it from the first moment.
#include "platform/Component.h"

namespace coral {

class GameObject;

class Bar : public Component {
public:
    void Begin();
    void End();

    GameObject* m_objBar = nullptr;

protected:
    void Start() override;
};

}  // namespace coral
