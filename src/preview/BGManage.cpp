/*
 * Runs the background frame by frame: music with pauses, two endlessly scrolling tile pairs, the
 * night overlay and the cross-fading side pictures. ToggleNight and ChangeSide only set up a
 * change; NightFade and SideFade then carry it out over the following updates. The night extras
 * run before the fade, so a night that settles in one frame starts counting them down in the next.
 * A missing overlay or side sprite is skipped while its fade still runs to the end.
 */
#include "preview/BGManage.h"

#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/SpriteRenderer.h"
#include "preview/FishManage.h"
#include "preview/Gaori.h"
#include "reward/SoundManage.h"
#include "rules/Util.h"
#include "platform/LogPanel.h"

namespace coral {

namespace {

void PlaySound(int index) {
    if (SoundManage::g_Sound != nullptr) SoundManage::g_Sound->Play(index, false);
}

int Draw(int lo, int hi) { return RandomSource::Global().Range(lo, hi + 1); }  // both ends

}  // namespace

// Only the lead tile of each pair is placed here; ScrollLayer puts the other one beside it in the
// first update.
void BGManage::Start() {
    m_nMiddleTable = 0;
    if (m_objMiddleTable[0] != nullptr) m_objMiddleTable[0]->SetLocalPosition(Vec2{0.0F, MIDDLE_Y});
    m_nMiddleTableUp = 0;
    if (m_objMiddelTableUp[0] != nullptr) m_objMiddelTableUp[0]->SetLocalPosition(Vec2{0.0F, MIDDLE_UP_Y});

    m_nSideIndex = Draw(0, 4);
    // Equal indices mean that no side fade is running.
    m_nNextSideIndex = m_nSideIndex;
    for (std::size_t i = 0; i < m_sprSide.size(); ++i) {
        SpriteRenderer* spr = m_sprSide[i];
        if (spr == nullptr) continue;
        if (i < 2) {
            spr->SetSprite(m_spSide[static_cast<std::size_t>(m_nSideIndex)]);
        } else {
            spr->SetColor(Color::White(0.0F));
        }
    }
    m_fBGMDelay = static_cast<float>(Draw(10, 19));
}

void BGManage::Update(float dt) {
    Music(dt);
    NightExtras(dt);
    // The upper layer is nearer the eye's rest and goes slower: a little depth for free.
    ScrollLayer(m_objMiddelTableUp, m_nMiddleTableUp, MIDDLE_UP_SPEED, dt);
    ScrollLayer(m_objMiddleTable, m_nMiddleTable, MIDDLE_SPEED, dt);
    NightFade(dt);
    SideFade(dt);
}

void BGManage::Music(float dt) {
    // -1 stands for the pause between tracks; otherwise this is the playing track's offset, 0 to
    // 2, from SFX_BG1.
    if (m_nCurBGM == -1) {
        m_fBGMDelay -= dt;
        if (m_fBGMDelay <= 0.0F) {
            m_nCurBGM = Draw(0, 2);
            PlaySound(SoundManage::SFX_BG1 + m_nCurBGM);
        }
        return;
    }
    // Without a sound manager nothing plays, so the track is over at once.
    const bool over = SoundManage::g_Sound == nullptr || SoundManage::g_Sound->IsOver(SoundManage::SFX_BG1 + m_nCurBGM);
    if (over) {
        m_nCurBGM = -1;
        m_fBGMDelay = static_cast<float>(Draw(10, 19));
    }
}

void BGManage::NightExtras(float dt) {
    // Both timers stand still outside the settled night. NightFade sets the thunder timer anew at
    // nightfall, but m_fGaori carries its remainder into the next night.
    if (m_nNightState != NIGHT_ON) return;
    m_fNightSFX -= dt;
    m_fGaori -= dt;
    if (m_fNightSFX <= 0.0F) {
        PlaySound(SoundManage::SFX_NIGHT_THUNDER);
        m_fNightSFX = static_cast<float>(Draw(25, 39));
    }
    if (m_fGaori <= 0.0F) {
        // A stingray still crossing ignores this; the next one is timed all the same.
        if (m_Gaori != nullptr) m_Gaori->Begin();
        ++m_nGaoriCount;
        m_fGaori = static_cast<float>(Draw(40, 59));
    }
}

// Only the lead moves by speed; the other tile is placed from it, so the gap cannot drift. With
// the lead at -900 the other stands at 110 and takes over; after a step of 1.5 it is at 108.5 and
// the old lead is at 1118.5. If either tile is missing, the layer stands still.
void BGManage::ScrollLayer(std::array<GameObject*, 2>& tiles, int& lead, float speed, float dt) {
    if (tiles[0] == nullptr || tiles[1] == nullptr) return;
    if (tiles[static_cast<std::size_t>(lead)]->LocalPosition().x <= TILE_TURN) lead = 1 - lead;
    GameObject& front = *tiles[static_cast<std::size_t>(lead)];
    GameObject& back = *tiles[static_cast<std::size_t>(1 - lead)];
    front.Translate(Vec2{-speed * dt, 0.0F});
    back.SetLocalPosition(front.LocalPosition() + Vec3{TILE_STEP, 0.0F, 0.0F});
}

SpriteRenderer* BGManage::NightSprite() const {
    return m_objNight == nullptr ? nullptr : m_objNight->GetComponent<SpriteRenderer>();
}

void BGManage::NightFade(float dt) {
    if (m_nNightState != TO_NIGHT && m_nNightState != TO_DAY) return;
    // Progress runs at twice dt, so the fade takes half a second.
    m_fNight += 2.0F * dt;
    const bool toNight = m_nNightState == TO_NIGHT;
    if (SpriteRenderer* spr = NightSprite())
        spr->SetColor(toNight ? Util::GetChangeAlpha(0.0F, NIGHT_ALPHA, m_fNight) : Util::GetChangeAlpha(NIGHT_ALPHA, 0.0F, m_fNight));
    if (m_fNight < 1.0F) return;
    if (toNight) {
        // Night falls with a thunderclap.
        PlaySound(SoundManage::SFX_NIGHT_THUNDER);
        m_fNightSFX = static_cast<float>(Draw(25, 39));
        m_nNightState = NIGHT_ON;
    } else {
        m_nNightState = DAY;
    }
}

// The state changes only from settled day or night: asking for day during TO_NIGHT does not turn
// the fade round. The fish are switched when the fade begins, not when it ends.
void BGManage::ToggleNight(bool night) {
    if (night && m_nNightState == DAY) {
        LogPanel::Log("밤 변경");
        m_nNightState = TO_NIGHT;
        ++m_nNightCount;
        if (m_FishManage != nullptr) m_FishManage->ToggleEnable(false);
    } else if (!night && m_nNightState == NIGHT_ON) {
        LogPanel::Log("낮 변경");
        m_nNightState = TO_DAY;
        if (m_FishManage != nullptr) m_FishManage->ToggleEnable(true);
    }
    // Also when nothing changed: a call during a fade starts that fade over.
    m_fNight = 0.0F;
}

// Draws until the picture differs from the shown one, which makes the indices unequal and so
// starts SideFade. During a fade m_nSideIndex is still the old picture, so another call replaces
// the incoming one and starts again from zero.
void BGManage::ChangeSide() {
    int next = m_nSideIndex;
    while (next == m_nSideIndex) next = Draw(0, 4);
    m_nNextSideIndex = next;
    for (std::size_t i = 2; i < 4; ++i) {
        if (SpriteRenderer* spr = m_sprSide[i]) {
            spr->SetSprite(m_spSide[static_cast<std::size_t>(next)]);
            spr->SetColor(Color::White(0.0F));
        }
    }
    m_fChangeSide = 0.0F;
}

void BGManage::SideFade(float dt) {
    if (m_nSideIndex == m_nNextSideIndex) return;
    m_fChangeSide += dt;
    SpriteRenderer* out0 = m_sprSide[0];
    SpriteRenderer* out1 = m_sprSide[1];
    SpriteRenderer* in0 = m_sprSide[2];
    SpriteRenderer* in1 = m_sprSide[3];
    const Color fadeOut = Util::GetChangeAlpha(1.0F, 0.0F, m_fChangeSide);
    const Color fadeIn = Util::GetChangeAlpha(0.0F, 1.0F, m_fChangeSide);
    if (out0 != nullptr) out0->SetColor(fadeOut);
    if (out1 != nullptr) out1->SetColor(fadeOut);
    if (in0 != nullptr) in0->SetColor(fadeIn);
    if (in1 != nullptr) in1->SetColor(fadeIn);
    if (m_fChangeSide < 1.0F) return;
    // The incoming picture takes over the front sprites; the back ones wait for the next spin.
    m_nSideIndex = m_nNextSideIndex;
    const auto& picture = m_spSide[static_cast<std::size_t>(m_nSideIndex)];
    // The front pair takes over the incoming pair's last colour with its picture, so the swap does
    // not show.
    for (SpriteRenderer* front : {out0, out1}) {
        if (front == nullptr) continue;
        front->SetColor(fadeIn);
        front->SetSprite(picture);
    }
    for (SpriteRenderer* back : {in0, in1})
        if (back != nullptr) back->SetSprite(nullptr);
}

}  // namespace coral
