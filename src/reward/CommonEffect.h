#pragma once
// The screen-wide effects every celebration shares: the coin shower and the fireworks, and
// the back light that blinks behind the big wins.
#include "platform/Component.h"

namespace coral {

class GameObject;

class CommonEffect : public Component {
public:
    static inline CommonEffect* g_Effect = nullptr;

    void ToggleBig(bool show);
    // On: the blinking starts over, keeping its phase flag; the light itself is switched by
    // the next flip. Off: the blinking stops and the light goes dark.
    void ToggleBackLight(bool show);

    GameObject* m_objCoin = nullptr;
    GameObject* m_objFirework = nullptr;
    GameObject* m_objBackLight = nullptr;
    bool m_bBeginBack = false;
    float m_tmTime = 0.0F;
    int m_nShowCount = 0;
    bool m_bShowBack = false;

protected:
    void Start() override;
    void Update(float dt) override;
    void OnDestroy() override;
};

}  // namespace coral
