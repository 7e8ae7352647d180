#pragma once
// The living sea behind the reels: the two scrolling layers of the middle table, the side
// panels that change their picture at every spin, the background music with its pauses and
// the night, which darkens the sea, stops the fish, brings thunder and sends the stingray.
#include <array>
#include <memory>

#include "platform/Component.h"

namespace coral {

class FishManage;
class Gaori;
class GameObject;
class Sprite;
class SpriteRenderer;

class BGManage : public Component {
public:
    enum NIGHT { DAY = 0, NIGHT_ON = 1, TO_NIGHT = 2, TO_DAY = 3 };

    void ToggleNight(bool night);
    // Only the settled night counts: while the sea darkens or brightens it is still day.
    bool IsNight() const { return m_nNightState == NIGHT_ON; }
    void ChangeSide();

    // Set in the scene.
    std::array<GameObject*, 2> m_objMiddleTable{};
    std::array<GameObject*, 2> m_objMiddelTableUp{};
    GameObject* m_objNight = nullptr;
    std::array<SpriteRenderer*, 4> m_sprSide{};  // 0, 1 shown picture; 2, 3 incoming one
    std::array<std::shared_ptr<Sprite>, 5> m_spSide{};
    Gaori* m_Gaori = nullptr;
    FishManage* m_FishManage = nullptr;

    int m_nMiddleTable = 0;
    int m_nMiddleTableUp = 0;
    int m_nNightState = DAY;
    float m_fNight = 0.0F;
    int m_nSideIndex = 0;
    int m_nNextSideIndex = 0;
    float m_fChangeSide = 0.0F;
    int m_nCurBGM = -1;
    float m_fBGMDelay = 0.0F;
    float m_fNightSFX = 0.0F;
    float m_fGaori = 0.0F;  // night seconds left; 0, so the first night brings it at once

    // For the session summary.
    int m_nNightCount = 0;  // nights begun
    int m_nGaoriCount = 0;  // stingrays sent

    static constexpr float TILE_STEP = 1010.0F;  // tile width: a pair joins without a seam
    static constexpr float TILE_TURN = -900.0F;  // a tile this far left has left the screen
    static constexpr float MIDDLE_Y = -30.0F;
    static constexpr float MIDDLE_UP_Y = 51.0F;
    static constexpr float MIDDLE_SPEED = 15.0F;
    static constexpr float MIDDLE_UP_SPEED = 10.0F;
    static constexpr float NIGHT_ALPHA = 0.6F;

protected:
    void Start() override;
    void Update(float dt) override;

private:
    void Music(float dt);
    void NightExtras(float dt);
    static void ScrollLayer(std::array<GameObject*, 2>& tiles, int& lead, float speed, float dt);
    void NightFade(float dt);
    void SideFade(float dt);
    SpriteRenderer* NightSprite() const;
};

}  // namespace coral
