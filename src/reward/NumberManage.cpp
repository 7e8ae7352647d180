/*
 * Loads ten digit sprites for each of three display styles and publishes the component through
 * g_Number, from where a display fetches the set of its style with GetSet.
 */
#include "reward/NumberManage.h"

#include <string>

#include "platform/Engine.h"

namespace coral {

namespace {

std::shared_ptr<Sprite> LoadDigit(Resources& res, const char* prefix, int digit) {
    auto sprite = res.LoadSprite(prefix + std::to_string(digit));
    // The displays lay their digits out from the left edge of each one.
    if (sprite) sprite->SetPivot(Vec2{0.0F, 0.5F});
    return sprite;
}

}  // namespace

void NumberManage::Awake() {
    Resources& res = GetEngine().GetResources();
    for (int i = 0; i < 10; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        m_txNumYellow[slot] = LoadDigit(res, "Number/Info/cre_num_", i);
        m_txNumBlue[slot] = LoadDigit(res, "Number/Info/ga_win_num_", i);
        m_txNumBingo[slot] = LoadDigit(res, "Number/win/B", i);
    }
    // Set last, so a display that finds the pointer finds filled sets behind it.
    g_Number = this;
}

void NumberManage::OnDestroy() {
    // Only the published instance withdraws itself; a later one that took over stays reachable.
    if (g_Number == this) g_Number = nullptr;
}

const NumberManage::DigitSet* NumberManage::GetSet(int type) const {
    switch (type) {
        case 0: return &m_txNumYellow;
        case 1: return &m_txNumBlue;
        case 2: return &m_txNumBingo;
        default: return nullptr;
    }
}

}  // namespace coral
