#pragma once
// The seven celebration: one picture of sevens whose motion lives in its own looping clip,
// with the coins, the fireworks and the back light around it from the first moment.
#include "platform/Component.h"

namespace coral {

class GameObject;

class Seven : public Component {
public:
    void Begin();
    void End();

    GameObject* m_objSeven = nullptr;

protected:
    void Start() override;
};

}  // namespace coral
