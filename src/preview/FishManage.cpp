/*
 * While enabled, Update makes one attempt a second through AddFish, which starts a randomly drawn
 * fish if it is idle. The fish move themselves; this code only reads IsOver and calls Play.
 * Disabling stops the clock too, so m_fTime resumes where it stood.
 */
#include "preview/FishManage.h"

#include "platform/Random.h"
#include "preview/Fish.h"

namespace coral {

void FishManage::Start() {
    for (int i = 0; i < FISH_COUNT; ++i) {
        if (Fish* top = m_stFish[static_cast<std::size_t>(i)]) top->Init(-450.0F, 450.0F, true);
        if (Fish* low = m_stFish[static_cast<std::size_t>(i + FISH_COUNT)]) low->Init(-450.0F, 450.0F, false);
    }
}

void FishManage::Update(float dt) {
    if (!m_bEnable) return;
    m_fTime += dt;
    if (m_fTime >= 1.0F) {
        AddFish();
        m_fTime = 0.0F;
    }
}

bool FishManage::AddFish() {
    if (!m_bEnable) return false;
    // A few blind draws rather than a search: with the sea crowded, a second goes by empty.
    for (int attempt = 0; attempt < 10; ++attempt) {
        Fish* fish = m_stFish[static_cast<std::size_t>(RandomSource::Global().Range(0, 2 * FISH_COUNT))];
        if (fish == nullptr || !fish->IsOver()) continue;
        fish->Play(m_bToggleDirect);
        // Flipped only after a fish was sent, so failed attempts do not break the alternation.
        m_bToggleDirect = !m_bToggleDirect;
        return true;
    }
    return false;
}

void FishManage::ToggleEnable(bool enable) {
    for (Fish* fish : m_stFish)
        if (fish != nullptr) fish->ToggleFast(!enable);
    m_bEnable = enable;
}

}  // namespace coral
