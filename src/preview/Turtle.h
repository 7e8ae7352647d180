#pragma once
// A row of two to five turtles paddling across the cabinet, all one way; the biggest of the
// drawn sizes swims fastest, and the stagger makes them enter one after another.
#include <array>

#include "preview/PrevSeries.h"

namespace coral {

class Turtle : public PrevSeries {
public:
    static constexpr int COUNT = 5;

    Turtle() : PrevSeries("거북이 시작", "거북이 종료") {}

    void Begin(bool real);

    GameObject* m_objTurtle = nullptr;  // hidden template
    std::array<GameObject*, COUNT> m_listObject{};
    std::array<MoveAni, COUNT> m_listMove{};
    std::array<bool, COUNT> m_bAdd{};
    bool m_bReal = true;

protected:
    void Start() override;
    int DrawFollowUps(bool real) override;
    int DrawPause() override;
    void Spawn() override;
    bool MoveWave(float time) override;
    void ClearWave() override;
    void BeginFollowUp() override { Begin(m_bReal); }

private:
    void AddTurtle();
};

}  // namespace coral
