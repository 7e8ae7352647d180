#include "preview/Turtle.h"

#include <algorithm>
#include <vector>

#include "platform/GameObject.h"
#include "preview/PrevRules.h"
#include "preview/SeriesRules.h"
#include "reward/SoundManage.h"

namespace coral {

void Turtle::Start() { m_listMove.fill(MoveAni{}); }

void Turtle::Begin(bool real) {
    if (m_bPlay) return;
    m_bReal = real;
    BeginWave(real);
}

int Turtle::DrawFollowUps(bool real) { return SeriesRules::SwarmFollowUps(real, PrevInt); }

int Turtle::DrawPause() { return SeriesRules::SwarmPause(PrevInt); }

void Turtle::Spawn() {
    PrevSound(SoundManage::SFX_TURTLE);
    AddTurtle();
}

void Turtle::AddTurtle() {
    const bool leftToRight = PrevInt(0, 1) == 0;

    // Two or three of the upper rows always swim; the two lower rows each by chance.
    m_bAdd.fill(false);
    std::vector<int> upper{0, 1, 2};
    static_assert(SeriesRules::TURTLE_UPPER_ROWS == 3 && SeriesRules::TURTLE_ROWS == COUNT);
    const std::vector<int> order = PrevShuffle(upper);
    const int k = PrevInt(2, 3);
    for (int i = 0; i < k; ++i) m_bAdd[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])] = true;
    if (PrevInt(0, 1) == 1) m_bAdd[3] = true;
    if (PrevInt(0, 1) == 1) m_bAdd[4] = true;

    // Every slot draws its size and stagger, swimming or not, so the biggest size may
    // belong to a turtle that stays away; then none of the wave gets the top speed.
    std::array<float, COUNT> size{};
    std::array<int, COUNT> stagger{};
    for (std::size_t i = 0; i < COUNT; ++i) {
        size[i] = PrevFloat(SeriesRules::TURTLE_SIZE_MIN, SeriesRules::TURTLE_SIZE_MAX);
        stagger[i] = PrevInt(0, 19);
    }
    const float biggest = *std::max_element(size.begin(), size.end());
    // The two lower rows share the last step of the stagger.
    std::vector<int> pool{stagger[0], 20 + stagger[1], 40 + stagger[2], 60 + stagger[3], 60 + stagger[4]};

    float base = YMax() - 50.0F;
    for (std::size_t i = 0; i < COUNT; ++i) {
        if (!m_bAdd[i]) continue;
        GameObject* copy = PrevCopy(m_objTurtle);
        m_listObject[i] = copy;
        if (i >= 3) base = YMin() + static_cast<float>(PrevInt(800, 899));
        const float y = base - 120.0F * static_cast<float>(i);
        const auto pick = static_cast<std::size_t>(PrevInt(0, static_cast<int>(pool.size()) - 1));
        const auto f = static_cast<float>(pool[pick]);
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(pick));
        const float speed = SeriesRules::TurtlePace(size[i], biggest);
        const auto e = static_cast<float>(PrevInt(-50, 49));
        Vec2 begin;
        Vec2 end;
        Vec2 scale;
        if (leftToRight) {
            begin = Vec2{XMin() - 128.0F * biggest - f, y};
            end = Vec2{XMax(), y + e};
            scale = Vec2{size[i], size[i]};
        } else {
            begin = Vec2{XMax() + 128.0F * biggest + f, y};
            end = Vec2{XMin(), y + e};
            scale = Vec2{-size[i], size[i]};
        }
        MoveAni move;
        move.Init(begin, end, speed);
        m_listMove[i] = move;
        if (copy != nullptr) {
            copy->SetLocalScale(scale);
            copy->SetLocalPosition(begin);
        }
    }
}

bool Turtle::MoveWave(float time) { return PrevMove(m_listObject, m_listMove, time); }

void Turtle::ClearWave() { PrevDestroy(m_listObject); }

}  // namespace coral
