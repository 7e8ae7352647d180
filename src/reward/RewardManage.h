#pragma once
// The director of the four-of-a-kind celebrations: it starts the one of the winning symbol
// and ends it when its time is up; the spin waits in its reward state until it is idle.
#include "platform/Component.h"

namespace coral {

class Bar;
class Dolphin;
class Seven;
class Star;
class Target;

class RewardManage : public Component {
public:
    // How long each symbol's celebration holds the spin, by symbol code.
    static constexpr float TIME_JOKER = 143.0F;
    static constexpr float TIME_BAR = 81.0F;
    static constexpr float TIME_SEVEN = 47.0F;
    static constexpr float TIME_STAR = 15.0F;
    static constexpr float TIME_TARGET = 8.0F;

    // Called only while idle. A code without a celebration starts nothing and is idle again
    // on the next frame.
    void Begin(int type);
    bool IsOver() const { return m_nPlay == -1; }
    void Stop();

    Dolphin* m_Dolphin = nullptr;
    Star* m_Star = nullptr;
    Bar* m_Bar = nullptr;
    Seven* m_Seven = nullptr;
    Target* m_Target = nullptr;
    int m_nPlay = -1;
    float m_fLength = 0.0F;  // seconds the celebration playing lasts
    double m_dPlayed = 0.0;  // seconds it has played

protected:
    void Update(float dt) override;
};

}  // namespace coral
