#pragma once
// A swarm of three or four jellyfish rising from below the cabinet and drifting off over
// the top, slowly: one wave takes 25 seconds.
#include <array>

#include "preview/PrevSeries.h"

namespace coral {

class Jellyfish : public PrevSeries {
public:
    static constexpr int MAX_COUNT = 4;

    Jellyfish() : PrevSeries("해파리 시작", "해파리 종료") {}

    void Begin(bool real);

    GameObject* m_objJellyfish = nullptr;  // hidden template
    std::array<GameObject*, MAX_COUNT> m_listObject{};
    std::array<MoveAni, MAX_COUNT> m_listMove{};
    bool m_bReal = true;
    int m_nCount = 0;

protected:
    void Start() override;
    int DrawFollowUps(bool real) override;
    int DrawPause() override;
    void Spawn() override;
    bool MoveWave(float time) override;
    void ClearWave() override;
    void BeginFollowUp() override { Begin(m_bReal); }

private:
    void AddJellyfish();
};

}  // namespace coral
