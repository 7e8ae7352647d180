#pragma once
// One reel on screen: six symbol objects of its strip stacked top to bottom, scrolled down
// while it spins, slowed down to land exactly on the position it is told, and a pulse on the
// winning symbols. It knows nothing of outcomes; the spin controller tells it where to stop.
// How it moves is ReelMotion's.
#include <array>
#include <memory>

#include "platform/Component.h"
#include "platform/Math.h"
#include "reels/ReelMotion.h"
#include "rules/Define.h"

namespace coral {

class AnimatorController;
class GameObject;
class RandomSource;

class ReelLine : public Component, public ReelMotion {
public:
    static constexpr int REEL_COUNT = 6;  // symbol objects: 0, 1 above the window, 5 below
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
    bool m_bReward = false;
    std::array<bool, 3> m_bBingo{};
    int m_nSeq = 0;
    double m_dReward = 0.0;
    Vec2 m_vecScale{1.0F, 1.0F};

protected:
    void Update(float dt) override;

private:
    void FrameMoveReel(float dt);
    void FrameMoveReward(float dt);
    void ApplyBingoScale();
};

}  // namespace coral
