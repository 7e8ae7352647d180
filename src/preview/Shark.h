#pragma once
// A shark, or a pack of three, crossing the cabinet. The sharks are fifteen scene objects
// whose clips carry the whole swim; the code only picks which ones swim, which way and how
// high. Objects 0, 3, 6, 9 and 12 swim alone, 2, 5, 8, 11 and 14 in packs; the others stay
// hidden.
#include <array>
#include <vector>

#include "preview/PrevSeries.h"

namespace coral {

class Shark : public PrevSeries {
public:
    static constexpr int COUNT = 15;

    Shark() : PrevSeries("상어 시작", "상어 종료") {}

    void Begin();

    std::array<GameObject*, COUNT> m_objShark{};
    std::vector<int> m_listIndex;  // the sharks of this wave, ascending

protected:
    void Start() override;
    int DrawFollowUps(bool real) override;
    int DrawPause() override;
    void OnSeriesStart() override;
    void Spawn() override;
    bool MoveWave(float time) override;
    void ClearWave() override;
    void BeginFollowUp() override { Begin(); }

private:
    void AddShark();
    void HideAll();
};

}  // namespace coral
