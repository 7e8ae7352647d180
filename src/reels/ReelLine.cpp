/*
 * Shows six neighbouring symbols of a circular strip on stacked objects and animates them. Init
 * picks the strip and a resting position, and Begin hands the target to the inherited motion;
 * after that Update drives two independent flags, m_bPlay for scrolling and m_bReward for the win
 * pulse. SetReel redraws the symbols from m_nReelIndex and SetCoord places them from m_fY. A pulse
 * started by SetBingoReel runs until SetReel, which is also handed to the motion as a callback.
 */
#include "reels/ReelLine.h"

#include <algorithm>

#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/SpriteRenderer.h"
#include "platform/Timer.h"
#include "reward/SoundManage.h"

namespace coral {

namespace {

constexpr float HEIGHT = static_cast<float>(Define::REEL_HEIGHT);

}  // namespace

void ReelLine::Init(int num, const Controllers& normal, const Controllers& ani) {
    Init(num, normal, ani, RandomSource::Global());
}

void ReelLine::Init(int num, const Controllers& normal, const Controllers& ani, RandomSource& random) {
    m_nPos = num;
    m_nReelLine = &Define::Line(num);
    m_aniReelNormal = normal;
    m_aniReelAni = ani;
    m_nReelIndex = random.Range(0, Define::REEL_LINE_COUNT);
    SetReel();
    SetCoord();
}

void ReelLine::Begin(int result, int last) {
    BeginMotion(result, last);
    m_bBingo = {};
}

// Object 2 shows m_nReelIndex itself, the top row of the window. With index 0, object 0 asks for
// position -2, so the sum goes through Wrap18 before it is used as an array index.
int ReelLine::GetReel(int i) const { return (*m_nReelLine)[static_cast<std::size_t>(Define::Wrap18(m_nReelIndex + i - 2))]; }

void ReelLine::SetReel() {
    m_bReward = false;
    m_vecScale = {1.0F, 1.0F};
    for (int i = 0; i < REEL_COUNT; ++i) {
        GameObject* obj = m_objReel[static_cast<std::size_t>(i)];
        if (obj == nullptr) continue;
        obj->SetLocalScale(m_vecScale);
        if (auto* anim = obj->GetComponent<Animator>()) {
            const auto& normal = m_aniReelNormal[static_cast<std::size_t>(GetReel(i))];
            anim->SetController(normal);
            // Without its animation the cell shows no symbol rather than the one it showed
            // before: never another symbol than the one the strip has there.
            if (!normal)
                if (auto* spr = obj->GetComponent<SpriteRenderer>()) spr->SetSprite(nullptr);
        }
        if (auto* spr = obj->GetComponent<SpriteRenderer>()) spr->SetSortingOrder(i);
    }
}

void ReelLine::SetBingoReel(bool y1, bool y2, bool y3) {
    m_bReward = true;
    m_nSeq = 0;
    m_bBingo = {y1, y2, y3};
    m_dReward = 0.0;
}

void ReelLine::SetCoord() {
    const float x = static_cast<float>(Define::REEL_X + m_nPos * Define::REEL_WIDTH);
    for (int i = 0; i < REEL_COUNT; ++i) {
        GameObject* obj = m_objReel[static_cast<std::size_t>(i)];
        if (obj == nullptr) continue;
        const float y = static_cast<float>(Define::REEL_Y) - static_cast<float>(i) * HEIGHT + m_fY;
        obj->SetLocalPosition(Vec2{x, y});
    }
}

void ReelLine::Update(float dt) {
    if (m_bPlay) FrameMoveReel(dt);
    if (m_bReward) FrameMoveReward(dt);
}

void ReelLine::FrameMoveReel(float dt) {
    Move(
        dt, [this] { SetReel(); },
        [] {
            if (SoundManage::g_Sound != nullptr) SoundManage::g_Sound->Play(SoundManage::SFX_REEL_STOP, false);
        });
    SetCoord();
}

void ReelLine::ApplyBingoScale() {
    // Row r of the window is object r + 2, because two objects sit above it: the flags y1, y2 and
    // y3 belong to objects 2, 3 and 4.
    for (std::size_t r = 0; r < m_bBingo.size(); ++r) {
        if (!m_bBingo[r]) continue;
        if (GameObject* obj = m_objReel[r + 2]) obj->SetLocalScale(m_vecScale);
    }
}

void ReelLine::FrameMoveReward(float dt) {
    switch (m_nSeq) {
        case 0:
            for (std::size_t r = 0; r < m_bBingo.size(); ++r) {
                if (!m_bBingo[r]) continue;
                GameObject* obj = m_objReel[r + 2];
                if (obj == nullptr) continue;
                if (auto* anim = obj->GetComponent<Animator>()) {
                    const auto& win = m_aniReelAni[static_cast<std::size_t>(GetReel(static_cast<int>(r) + 2))];
                    // A symbol with no win controller keeps its normal one, but still pulses with
                    // its row.
                    if (win) {
                        anim->SetController(win);
                        anim->Play("PLAY");
                    }
                }
                // SetReel gives orders 0 to 5, so 6 draws the enlarged symbol over its neighbours.
                if (auto* spr = obj->GetComponent<SpriteRenderer>()) spr->SetSortingOrder(BINGO_ORDER);
            }
            m_vecScale = {BINGO_SCALE, BINGO_SCALE};
            ApplyBingoScale();
            m_dReward = 0.0;
            m_nSeq = 1;
            break;
        case 1:
            m_dReward += dt;
            if (TimePassed(m_dReward, 0.8)) {
                m_dReward = 0.0;
                m_nSeq = 2;
            }
            break;
        case 2: {
            m_dReward += 4.0 * dt;
            // At 4.0 * dt the shrink takes a quarter of a second. Halfway, at 0.5, the scale is
            // 1.3 - 0.15 = 1.15; the clamp keeps a long frame from shrinking the symbol below 1.0.
            const float s = BINGO_SCALE + (1.0F - BINGO_SCALE) * static_cast<float>(std::clamp(m_dReward, 0.0, 1.0));
            m_vecScale = {s, s};
            ApplyBingoScale();
            if (TimePassed(m_dReward, 1.0)) {
                m_dReward = 0.0;
                m_nSeq = 3;
            }
            break;
        }
        case 3:
            m_dReward += dt;
            // Going back to step 0 restarts the animation and the enlargement, so the pulse
            // repeats until SetReel clears m_bReward.
            if (TimePassed(m_dReward, 0.1)) m_nSeq = 0;
            break;
        default:
            m_nSeq = 0;
            break;
    }
}

}  // namespace coral
