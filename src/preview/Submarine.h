#pragma once
// The submarine bonus: a submarine sails in above the reels, fires six missiles up out of
// sight, six come down on one reel and explode, and while it sails off the spin controller
// spins that reel again. The whole sequence runs by itself once Begin names the reel.
#include <array>

#include "platform/Component.h"
#include "platform/Math.h"
#include "preview/MoveAni.h"

namespace coral {

class GameObject;

class Submarine : public Component {
public:
    static constexpr int MISSILE_COUNT = 6;
    // How long an explosion counts as playing when its object has no clip to play: the
    // length the clip is drawn with, so a missing file never holds the reel back.
    static constexpr float BOMB_FALLBACK_LENGTH = 0.8F;

    void Begin(int index);
    // From the moment the explosions are over and the submarine leaves.
    bool IsEnableReel() const { return m_bPlay && m_nSeq == 4; }
    bool IsOver() const { return !m_bPlay; }
    void End();

    // Set in the scene; this object's local coordinates are the reel coordinates.
    GameObject* m_objSubmarine = nullptr;
    std::array<GameObject*, MISSILE_COUNT> m_objMissile{};      // rising
    std::array<GameObject*, MISSILE_COUNT> m_objBomb{};         // explosions (a one-play clip each)
    std::array<GameObject*, MISSILE_COUNT> m_objDownMissile{};  // falling

    bool m_bPlay = false;
    double m_dTime = 0.0;  // seconds, or the share of a glide, of the step under way
    int m_nSubmarineState = 0;  // bobbing: 0 rising, 1 sinking
    int m_nMissileCount = 0;
    int m_nResultIndex = 0;
    std::array<MoveAni, MISSILE_COUNT> m_MoveMissile{};  // the rising ones, then the falling ones
    std::array<bool, MISSILE_COUNT> m_bExplo{};
    int m_nSeq = 0;

    int m_nPlayCount = 0;  // sequences begun, for the session summary

    static constexpr float SHIP_Y = 350.0F;
    static constexpr float BOB_TOP = 340.0F;
    static constexpr float BOB_BOTTOM = 320.0F;
    static constexpr float BOB_FIRING = 80.0F;
    static constexpr float BOB_IDLE = 30.0F;
    static constexpr float MISSILE_TOP = 780.0F;

    // Where the falling missiles aim: the target reel's column, a little above the reels.
    float TargetX() const;
    static float TargetY();

protected:
    void Start() override;
    void Update(float dt) override;

private:
    void Bob(bool firing, float dt);
    void Enter(float dt);
    void Aim(float dt);
    void Fire(float dt);
    void Strike(float dt);
    void Leave(float dt);
    bool BombOver(int k) const;

    std::array<double, MISSILE_COUNT> m_dBombTime{};  // seconds each explosion has been shown
};

}  // namespace coral
