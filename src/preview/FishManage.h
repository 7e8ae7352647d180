#pragma once
// Sends the background fish across, one attempt a second, alternating their direction;
// at night it sends none and hurries off those still swimming.
#include <array>

#include "platform/Component.h"

namespace coral {

class Fish;

class FishManage : public Component {
public:
    static constexpr int FISH_COUNT = 7;  // per band

    void ToggleEnable(bool enable);
    // One attempt to send a fish that is not swimming; false when none was found.
    bool AddFish();

    std::array<Fish*, 2 * FISH_COUNT> m_stFish{};  // 0 .. 6 upper band, 7 .. 13 lower band
    float m_fTime = 0.0F;
    bool m_bEnable = true;
    bool m_bToggleDirect = true;  // the next fish swims left

protected:
    void Start() override;
    void Update(float dt) override;
};

}  // namespace coral
