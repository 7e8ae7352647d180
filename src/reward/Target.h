#pragma once
// The target celebration: four targets hit one after another, twice round, each staying in
// its hit pose until the next round starts.
#include <array>
#include <memory>

#include "platform/Component.h"

namespace coral {

class AnimatorController;
class GameObject;

class Target : public Component {
public:
    static constexpr int TARGET_COUNT = 4;
    static constexpr int ANI_WAIT = 0;
    static constexpr int ANI_HIT = 1;

    void Begin();
    void End();

    std::array<GameObject*, TARGET_COUNT> m_objTarget{};  // in hit order
    std::array<std::shared_ptr<const AnimatorController>, 2> m_objAni{};
    bool m_bPlay = false;
    int m_nIndex = 0;
    float m_fTime = 0.0F;  // runs on between celebrations
    int m_nPlayCount = 0;

protected:
    void Start() override;
    void Update(float dt) override;

private:
    void SetAni(std::size_t target, int ani);
};

}  // namespace coral
