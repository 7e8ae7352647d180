#pragma once
// The three digit sets every number on the cabinet is drawn with, loaded once when the game
// scene is made and shared by all displays through g_Number.
#include <array>
#include <memory>

#include "platform/Component.h"
#include "platform/Sprite.h"

namespace coral {

class NumberManage : public Component {
public:
    using DigitSet = std::array<std::shared_ptr<Sprite>, 10>;

    static inline NumberManage* g_Number = nullptr;

    // The set of a display style (0 yellow, 1 blue, 2 the big win digits); nullptr for any
    // other style.
    const DigitSet* GetSet(int type) const;

    DigitSet m_txNumYellow{};
    DigitSet m_txNumBlue{};
    DigitSet m_txNumBingo{};

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace coral
