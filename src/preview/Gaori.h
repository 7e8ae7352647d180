#pragma once
// The stingray: one slow crossing from below the bottom right corner, diagonally up and to
// the left, out over the top edge. The night sends it by itself; it has no series.
#include <array>
#include <string>

#include "platform/Component.h"
#include "preview/MoveAni.h"
#include "preview/PrevRules.h"

namespace coral {

class GameObject;

class Gaori : public Component {
public:
    static constexpr int COUNT = 5;  // room as the other creatures have; one stingray swims

    void Begin();
    void FrameMove(float time);
    void End();

    GameObject* m_objGaori = nullptr;  // hidden template
    std::array<GameObject*, COUNT> m_listObject{};
    std::array<MoveAni, COUNT> m_listMove{};
    bool m_bPlay = false;
    PrevScreen m_rcScreen = PrevScreenRect();

    std::string m_strMissing;  // see PrevSeries
    bool m_bMissingTold = false;
    int m_nWavesPlayed = 0;  // crossings, for the headless summary

protected:
    void Update(float dt) override { FrameMove(dt); }

private:
    // Puts the one stingray of a crossing on its way.
    void AddJellyfish();
};

}  // namespace coral
