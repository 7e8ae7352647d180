#pragma once
// How one reel moves: the staggered start's acceleration, the hold at full speed, one more
// revolution, then the slowing down that lands it exactly on the position it was told. Only
// numbers, no scene: the reel on screen moves by it, and the table tool times spins by it,
// so a spin lasts the same frames in both.
#include <algorithm>

#include "platform/Timer.h"
#include "rules/Define.h"

namespace coral {

struct ReelMotion {
    enum class REEL_STATE { IDLE = 0, START = 1, MAX_SPEED = 2, WAIT_STOP = 3, STOPING = 4 };

    static constexpr float START_SPEED = 500.0F;
    static constexpr float STOP_SPEED = 2000.0F;
    static constexpr float MIN_SPEED = 200.0F;
    static constexpr float LAND_SPEED = 300.0F;  // slow enough to land on the target
    static constexpr float ACCEL = 1500.0F;
    static constexpr float DECEL = 4000.0F;

    // How long a reel holds full speed: 0.5 s for the first of the staggered start, 0.2 s
    // more for each later one, so they land in turn; 1.3 s for a re-spin (`beginSeq` 4).
    static constexpr double HoldSeconds(int beginSeq) { return 1.3 - 0.2 * (4 - beginSeq); }

    // Spin towards strip position `result`; `last` is the count of reels still to start in
    // the staggered start including this one (4 .. 1), 0 for a single-reel re-spin.
    void BeginMotion(int result, int last) {
        m_bPlay = true;
        m_fSpeed = START_SPEED;
        m_dPlayTime = 0.0;
        m_State = REEL_STATE::START;
        m_nBeginSeq = 4 - last;
        m_nResultIndex = Define::Wrap18(result);
    }

    // One frame of motion. `stepped` is called each time the strip moves on by one symbol,
    // `landed` once, when it comes to rest on its target.
    template <class Stepped, class Landed>
    void Move(float dt, Stepped&& stepped, Landed&& landed) {
        constexpr float height = static_cast<float>(Define::REEL_HEIGHT);
        m_fY -= dt * m_fSpeed;
        if (m_fY < -height) {
            // One step per frame, whatever the frame time: a slow frame makes the strip lag
            // behind its speed, never skip a position, so the landing check below sees every one.
            m_fY += height;
            // The offset stays within one step, so a lagging strip is still drawn in its window.
            m_fY = std::max(m_fY, -height);
            m_nReelIndex = Define::Wrap18(m_nReelIndex - 1);
            stepped();
            if (m_State == REEL_STATE::WAIT_STOP && Define::Wrap18(m_nReelIndex - 5) == m_nResultIndex) {
                m_State = REEL_STATE::STOPING;
                m_fSpeed = STOP_SPEED;
            }
            if (m_State == REEL_STATE::STOPING && m_nReelIndex == m_nResultIndex && m_fSpeed <= LAND_SPEED) {
                m_fY = 0.0F;
                m_bPlay = false;
                landed();
            }
        }
        switch (m_State) {
            case REEL_STATE::STOPING:
                m_fSpeed = std::max(MIN_SPEED, m_fSpeed - DECEL * dt);
                break;
            case REEL_STATE::MAX_SPEED:
                m_dPlayTime += dt;
                if (TimePassed(m_dPlayTime, HoldSeconds(m_nBeginSeq))) {
                    // Five steps ahead of the target: one revolution later the landing begins there.
                    m_nReelIndex = Define::Wrap18(m_nResultIndex + 5);
                    m_State = REEL_STATE::WAIT_STOP;
                }
                break;
            case REEL_STATE::START:
                m_fSpeed += ACCEL * dt;
                if (m_fSpeed >= m_fReelMaxSpeed) {
                    m_fSpeed = m_fReelMaxSpeed;
                    m_State = REEL_STATE::MAX_SPEED;
                }
                break;
            default:
                break;
        }
    }
    void Move(float dt) {
        Move(dt, [] {}, [] {});
    }

    int m_nReelIndex = 0;
    int m_nResultIndex = 0;
    float m_fY = 0.0F;
    float m_fSpeed = 1000.0F;
    float m_fReelMaxSpeed = 2200.0F;
    double m_dPlayTime = 0.0;  // seconds at full speed
    int m_nBeginSeq = 0;
    REEL_STATE m_State = REEL_STATE::IDLE;
    bool m_bPlay = false;
};

}  // namespace coral
