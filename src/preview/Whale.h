#pragma once
// Two or three whales gliding across the cabinet in a formation, one lane every 1.5
// seconds. The gold whale is the same swim with its own art and log lines.
#include <array>
#include <deque>
#include <string_view>

#include "preview/PrevSeries.h"

namespace coral {

class Whale : public PrevSeries {
public:
    static constexpr int COUNT = 3;

    Whale() : Whale("고래 시작", "고래 종료", false) {}

    void Begin(bool real);

    GameObject* m_objWhale = nullptr;  // hidden template
    std::array<GameObject*, COUNT> m_listObject{};
    std::array<MoveAni, COUNT> m_listMove{};
    bool m_bReal = false;
    int m_nCount = 0;
    std::deque<int> m_listType;  // lanes still to spawn, front first
    float m_tmAdd = 0.0F;

protected:
    Whale(std::string_view beginText, std::string_view endText, bool real)
        : PrevSeries(beginText, endText), m_bReal(real) {}

    void Start() override;
    int DrawFollowUps(bool real) override;
    int DrawPause() override;
    void Spawn() override { SetWhale(); }
    bool MoveWave(float time) override;
    void ClearWave() override;
    void BeginFollowUp() override { Begin(m_bReal); }

private:
    void SetWhale();
    void AddWhale();
};

}  // namespace coral
