/*
 * Plays the sequence as a five-step state machine: Update runs the one step m_nSeq names, and the
 * step itself moves m_nSeq on when its time or its last missile is done. All steps share m_dTime,
 * so each hands it on at zero. Fire and Strike also share m_nMissileCount and m_MoveMissile, first
 * for the rising missiles and then for the falling ones. Timing never depends on the scene
 * objects, so a null pointer drops a picture or a sound but does not stall the sequence.
 */
#include "preview/Submarine.h"

#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/SpriteRenderer.h"
#include "platform/Timer.h"
#include "reward/SoundManage.h"
#include "rules/Define.h"

namespace coral {

namespace {

void Show(GameObject* obj, bool shown) {
    if (obj != nullptr) obj->SetActive(shown);
}

void DrawIn(GameObject* obj, const char* layer, int order) {
    if (obj == nullptr) return;
    if (auto* spr = obj->GetComponent<SpriteRenderer>()) {
        spr->SetSortingLayer(layer);
        spr->SetSortingOrder(order);
    }
}

void Place(GameObject* obj, Vec2 p) {
    if (obj != nullptr) obj->SetLocalPosition(p);
}

// Caps t at 1, so a glide whose last frame overshoots, say t = 1.02, still stops exactly on b.
// There is no lower cap.
Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * (t < 1.0F ? t : 1.0F); }

}  // namespace

// The index is not range-checked: 0 gives REEL_X, 2 gives REEL_X + 2 * REEL_WIDTH.
float Submarine::TargetX() const {
    return static_cast<float>(Define::REEL_X + m_nResultIndex * Define::REEL_WIDTH);
}

float Submarine::TargetY() { return static_cast<float>(Define::REEL_Y + 192 - 4 * Define::REEL_HEIGHT); }

// Because this goes through End, a Begin made before Start would be cancelled.
void Submarine::Start() {
    // Hidden and silent until the spin controller calls for it.
    End();
}

// Restarts from the first step even in mid-sequence. m_dBombTime needs no reset here, as Strike
// zeroes each entry when its explosion starts.
void Submarine::Begin(int index) {
    // A ship already humming keeps its loop: the manager does not start a playing loop again.
    if (SoundManage::g_Sound != nullptr) SoundManage::g_Sound->Play(SoundManage::SFX_SHIP_BG, true);
    m_nSubmarineState = 0;
    m_nMissileCount = 0;
    m_nResultIndex = index;
    m_dTime = 0.0;
    m_nSeq = 0;
    m_bPlay = true;
    ++m_nPlayCount;
    Show(m_objSubmarine, true);
    for (int k = 0; k < MISSILE_COUNT; ++k) {
        const auto i = static_cast<std::size_t>(k);
        Show(m_objMissile[i], false);
        Show(m_objBomb[i], false);
        Show(m_objDownMissile[i], false);
        m_bExplo[i] = false;
    }
}

// Works from any step. Clearing m_bPlay turns IsOver true and IsEnableReel false at once. It also
// deactivates the object holding this component, a flag Begin leaves to its caller.
void Submarine::End() {
    if (SoundManage::g_Sound != nullptr) SoundManage::g_Sound->Stop(SoundManage::SFX_SHIP_BG);
    m_bPlay = false;
    m_nSeq = 0;
    Show(m_objSubmarine, false);
    Object().SetActive(false);
}

void Submarine::Update(float dt) {
    if (!m_bPlay) return;
    switch (m_nSeq) {
        case 0: Enter(dt); break;
        case 1: Aim(dt); break;
        case 2: Fire(dt); break;
        case 3: Strike(dt); break;
        case 4: Leave(dt); break;
        default: break;
    }
}

// Enter leaves the ship at 350, above BOB_TOP, so the first call rises one step, flips to sinking,
// and from then on the ship swings between about 320 and 340.
void Submarine::Bob(bool firing, float dt) {
    if (m_objSubmarine == nullptr) return;
    // Recoil: the ship rocks harder while it fires.
    const float step = (firing ? BOB_FIRING : BOB_IDLE) * dt;
    if (m_nSubmarineState == 0) {
        m_objSubmarine->Translate(Vec2{0.0F, step});
        if (m_objSubmarine->LocalPosition().y >= BOB_TOP) m_nSubmarineState = 1;
    } else {
        m_objSubmarine->Translate(Vec2{0.0F, -step});
        if (m_objSubmarine->LocalPosition().y <= BOB_BOTTOM) m_nSubmarineState = 0;
    }
}

void Submarine::Enter(float dt) {
    // Here m_dTime is a share of the way, not seconds: at 0.3 a second the glide takes about 3.3
    // seconds.
    m_dTime += 0.3 * dt;
    Place(m_objSubmarine, Lerp(Vec2{-900.0F, SHIP_Y}, Vec2{0.0F, SHIP_Y}, static_cast<float>(m_dTime)));
    if (TimePassed(m_dTime, 1.0)) {
        m_dTime = 0.0;
        m_nSeq = 1;
    }
}

void Submarine::Aim(float dt) {
    Bob(false, dt);
    m_dTime += dt;
    if (TimePassed(m_dTime, 0.5)) {
        if (SoundManage::g_Sound != nullptr) SoundManage::g_Sound->Play(SoundManage::SFX_MISSILE, false);
        m_dTime = 0.0;
        m_nSeq = 2;
    }
}

void Submarine::Fire(float dt) {
    Bob(m_nMissileCount < MISSILE_COUNT, dt);
    m_dTime += dt;
    // One launch a frame at most; a long frame's rest carries over to the next.
    if (TimePassed(m_dTime, 0.5) && m_nMissileCount < MISSILE_COUNT) {
        const int k = m_nMissileCount;
        const auto i = static_cast<std::size_t>(k);
        const float x = 30.0F * static_cast<float>(k);
        if (GameObject* missile = m_objMissile[i]) {
            missile->SetLocalPosition(Vec3{x, 375.0F, 0.0F});
            missile->SetRotation(0.0F);
            missile->SetActive(true);
            DrawIn(missile, "Prev", 0);
        }
        // The path is set even without a missile object, because the step ends on the last path,
        // not on the object.
        m_MoveMissile[i].Init(Vec2{x, 375.0F}, Vec2{x, MISSILE_TOP}, 0.9F);
        ++m_nMissileCount;
        m_dTime -= 0.5;
    }
    for (int k = 0; k < m_nMissileCount; ++k) {
        const auto i = static_cast<std::size_t>(k);
        m_MoveMissile[i].Update(dt);
        Place(m_objMissile[i], m_MoveMissile[i].GetValue());
    }
    // The count is tested first: until the sixth launch, the last entry still holds a path from
    // earlier use. Resetting the count lets Strike launch from entry 0 again.
    if (m_nMissileCount == MISSILE_COUNT && m_MoveMissile[MISSILE_COUNT - 1].IsOver()) {
        m_nMissileCount = 0;
        m_dTime = 0.0;
        m_nSeq = 3;
        if (SoundManage::g_Sound != nullptr) SoundManage::g_Sound->Play(SoundManage::SFX_MISSILE, false);
    }
}

void Submarine::Strike(float dt) {
    Bob(false, dt);
    const float cx = TargetX();
    const float ty = TargetY();
    // Two come straight down, the others sweep in from far to either side and close on the
    // column from 64 units off it.
    static constexpr std::array<float, MISSILE_COUNT> START_DX{0.0F, -700.0F, 1000.0F, -1000.0F, 700.0F, 0.0F};
    // Also used to centre the blast: missile 1 ends at cx - 64, and taking its -64 away again puts
    // the bomb at cx.
    static constexpr std::array<float, MISSILE_COUNT> END_DX{0.0F, -64.0F, 64.0F, -64.0F, 64.0F, 0.0F};

    m_dTime += dt;
    if (TimePassed(m_dTime, 0.3) && m_nMissileCount < MISSILE_COUNT) {
        const auto i = static_cast<std::size_t>(m_nMissileCount);
        // Shown before it has a position, but the loop below places it in this same call, as the
        // count already includes it.
        Show(m_objDownMissile[i], true);
        DrawIn(m_objDownMissile[i], "Default", 40);
        m_MoveMissile[i].Init(Vec2{cx + START_DX[i], MISSILE_TOP}, Vec2{cx + END_DX[i], ty}, 0.8F);
        ++m_nMissileCount;
        // Subtracting keeps the rhythm: 0.35 seconds leaves 0.05 towards the next launch.
        m_dTime -= 0.3;
    }
    for (int k = 0; k < m_nMissileCount; ++k) {
        const auto i = static_cast<std::size_t>(k);
        m_MoveMissile[i].Update(dt);
        Place(m_objDownMissile[i], m_MoveMissile[i].GetValue());
        // m_bExplo makes the landing happen once; later frames only add to the explosion's time.
        if (m_MoveMissile[i].IsOver() && !m_bExplo[i]) {
            Show(m_objDownMissile[i], false);
            // Every blast sits on the column itself, whichever side its missile came from.
            Place(m_objBomb[i], m_MoveMissile[i].GetValue() + Vec2{-END_DX[i], -90.0F});
            Show(m_objBomb[i], true);
            m_dBombTime[i] = 0.0;
            if (SoundManage::g_Sound != nullptr) SoundManage::g_Sound->Play(SoundManage::SFX_BOOM, false);
            m_bExplo[i] = true;
        } else if (m_bExplo[i]) {
            m_dBombTime[i] += dt;
        }
        if (m_bExplo[i] && BombOver(k)) {
            Show(m_objBomb[i], false);
            // The sixth explosion alone ends the step, and returning at once keeps the loop from
            // touching anything after the switch.
            if (k == MISSILE_COUNT - 1) {
                m_dTime = 0.0;
                m_nSeq = 4;
                return;
            }
        }
    }
}

// Asks the animator only when its current state has a clip; a missing bomb, animator, controller
// or clip falls back to the time counted in m_dBombTime.
bool Submarine::BombOver(int k) const {
    const GameObject* bomb = m_objBomb[static_cast<std::size_t>(k)];
    const Animator* anim = bomb == nullptr ? nullptr : bomb->GetComponent<Animator>();
    if (anim != nullptr && anim->Controller() != nullptr && anim->Controller()->Clip(anim->CurrentState()) != nullptr)
        return anim->HasPlayed(1.0);
    return TimePassed(m_dBombTime[static_cast<std::size_t>(k)], BOMB_FALLBACK_LENGTH);
}

// IsEnableReel holds for this whole glide, about 3.3 seconds, until End closes it.
void Submarine::Leave(float dt) {
    m_dTime += 0.3 * dt;
    Place(m_objSubmarine, Lerp(Vec2{0.0F, SHIP_Y}, Vec2{1000.0F, SHIP_Y}, static_cast<float>(m_dTime)));
    if (TimePassed(m_dTime, 1.0)) {
        m_dTime = 0.0;
        End();
    }
}

}  // namespace coral
