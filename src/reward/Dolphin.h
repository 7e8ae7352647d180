#pragma once
// The joker celebration: dolphins leap across the sea all the while, and after three
// seconds four big jokers pop up one by one; once the last has grown the back light blinks.
#include <array>
#include <vector>

#include "platform/Component.h"

namespace coral {

class GameObject;

class Dolphin : public Component {
public:
    static constexpr int JOKER_COUNT = 4;

    void Begin();
    void End();

    GameObject* m_objDolphin = nullptr;  // hidden template of one leap
    std::array<GameObject*, JOKER_COUNT> m_objJoker{};
    bool m_bPlay = false;
    float m_fTimer = 0.0F;
    float m_fPlayTime = 0.0F;
    int m_nState = 0;
    int m_nShowCount = 0;
    std::vector<GameObject*> m_listDolphin;  // live copies, oldest first

protected:
    void Start() override;
    void Update(float dt) override;

private:
    void Spawn();
    void DropLanded();
};

}  // namespace coral
