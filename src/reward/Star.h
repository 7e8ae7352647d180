#pragma once
// The star celebration: a big star spins up out of nothing and then pulses, while small
// stars rain diagonally across the screen, one every 0.2 s.
#include <array>
#include <type_traits>

#include "platform/Component.h"
#include "preview/MoveAni.h"
#include "reward/Repeat.h"
#include "rules/Define.h"

namespace coral {

class GameObject;

class Star : public Component {
public:
    static constexpr int STAR_COUNT = 20;

    void Begin();
    void End();

    GameObject* m_objStar = nullptr;
    GameObject* m_objSmall = nullptr;  // hidden template of one small star
    bool m_bPlay = false;
    int m_nSeq = 0;
    float m_tmAdd = 0.0F;
    bool m_bAdd = false;
    MoveAni m_stScale;
    Repeat m_stRepeat;
    std::remove_cv_t<decltype(Define::SCREEN)> m_Rect = Define::SCREEN;
    std::array<GameObject*, STAR_COUNT> m_listStar{};
    std::array<MoveAni, STAR_COUNT> m_listMove{};

protected:
    void Start() override;
    void Update(float dt) override;

private:
    void Launch();
};

}  // namespace coral
