#pragma once
// One reel on screen: six symbol objects of its strip stacked top to bottom, scrolled down
// while it spins, slowed down to land exactly on the position it is told, and a pulse on the
// winning symbols. It knows nothing of outcomes; the spin controller tells it where to stop.
#include <array>
#include <memory>

#include "platform/Component.h"
#include "platform/Math.h"
#include "rules/Define.h"

namespace coral {

class AnimatorController;
class GameObject;
class RandomSource;

class ReelLine : public Component {
public:
    enum class REEL_STATE { IDLE = 0, START = 1, MAX_SPEED = 2, WAIT_STOP = 3, STOPING = 4 };

    static constexpr int REEL_COUNT = 6;  // symbol objects: 0, 1 above the window, 5 below
    static constexpr float START_SPEED = 500.0F;
    static constexpr float STOP_SPEED = 2000.0F;
    static constexpr float MIN_SPEED = 200.0F;
    static constexpr float LAND_SPEED = 300.0F;  // slow enough to land on the target
    static constexpr float ACCEL = 1500.0F;
    static constexpr float DECEL = 4000.0F;
    static constexpr float BINGO_SCALE = 1.3F;
    static constexpr int BINGO_ORDER = 6;

    using Controllers = std::array<std::shared_ptr<const AnimatorController>, Define::REEL_SYMBOL_COUNT>;

    // Once, by the spin controller's set-up. `random` draws the resting position.
    void Init(int num, const Controllers& normal, const Controllers& ani);
    void Init(int num, const Controllers& normal, const Controllers& ani, RandomSource& random);
    // Spin towards strip position `result`; `last` is the count of reels still to start in
    // the staggered start including this one (4 .. 1), 0 for a single-reel re-spin.
    void Begin(int result, int last);
    bool IsStop() const { return !m_bPlay; }
    // Every object back to its normal look; ends the win pulse.
    void SetReel();
    void SetBingoReel(bool y1, bool y2, bool y3);
    // Symbol shown by object i: strip position m_nReelIndex + i - 2.
    int GetReel(int i) const;
    void SetCoord();

    std::array<GameObject*, REEL_COUNT> m_objReel{};
    Controllers m_aniReelNormal{};
    Controllers m_aniReelAni{};
    const Define::Strip* m_nReelLine = &Define::REEL_LINE1;
    int m_nPos = 0;
    int m_nReelIndex = 0;
    int m_nResultIndex = 0;
    float m_fY = 0.0F;
    float m_fSpeed = 1000.0F;
    float m_fReelMaxSpeed = 2200.0F;
    float m_fPlayTime = 0.0F;
    int m_nBeginSeq = 0;
    REEL_STATE m_State = REEL_STATE::IDLE;
    bool m_bPlay = false;
    bool m_bReward = false;
    std::array<bool, 3> m_bBingo{};
    int m_nSeq = 0;
    float m_fReward = 0.0F;
    Vec2 m_vecScale{1.0F, 1.0F};

protected:
    void Update(float dt) override;

private:
    void FrameMoveReel(float dt);
    void FrameMoveReward(float dt);
    void ApplyBingoScale();
};

}  // namespace coral
