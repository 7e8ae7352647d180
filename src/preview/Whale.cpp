#include "preview/Whale.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "preview/PrevRules.h"
#include "reward/SoundManage.h"

namespace coral {

namespace {

// A lane: which way, how big, and how far below the top edge. A whale starts and ends
// 512 x its scale beyond the side edges, just outside the play field.
struct Lane {
    bool bLeftToRight;
    float fScale;
    float fBelowTop;
};

constexpr std::array<Lane, 9> LANES = {{
    {true, 0.0F, 0.0F},  // lanes are numbered from 1
    {true, 1.1F, 170.0F},
    {true, 0.8F, 400.0F},
    {false, 1.1F, 170.0F},
    {false, 0.8F, 400.0F},
    {true, 1.1F, 900.0F},
    {false, 1.1F, 900.0F},
    {true, 1.1F, 270.0F},
    {false, 1.1F, 270.0F},
}};

struct Formation {
    std::size_t nCount;
    std::array<int, Whale::COUNT> nLane;  // in spawn order
};

constexpr std::array<Formation, 4> FORMATIONS = {{{3, {1, 4, 5}}, {3, {3, 2, 6}}, {2, {7, 6, 0}}, {2, {8, 5, 0}}}};

}  // namespace

void Whale::Start() { m_listMove.fill(MoveAni{}); }

void Whale::Begin(bool real) {
    if (m_bPlay) return;
    m_bReal = real;
    m_nCount = 0;
    BeginWave(real);
}

int Whale::DrawFollowUps(bool real) { return real ? PrevInt(0, 6) : PrevInt(0, 2); }

int Whale::DrawPause() { return PrevInt(2, 3); }

void Whale::SetWhale() {
    const auto formation = static_cast<std::size_t>(PrevInt(0, 3));
    const Formation& f = FORMATIONS[formation];
    m_listType.insert(m_listType.end(), f.nLane.begin(), f.nLane.begin() + static_cast<std::ptrdiff_t>(f.nCount));
    PrevSound(SoundManage::SFX_WHALE);
    AddWhale();
}

void Whale::AddWhale() {
    if (m_listType.empty()) return;
    const int type = m_listType.front();
    m_listType.pop_front();
    if (m_nCount >= COUNT || type < 1 || type >= static_cast<int>(LANES.size())) return;
    const Lane& lane = LANES[static_cast<std::size_t>(type)];
    const auto slot = static_cast<std::size_t>(m_nCount);

    const float margin = 512.0F * lane.fScale;
    const float y = YMax() - lane.fBelowTop;
    const Vec2 begin = lane.bLeftToRight ? Vec2{XMin() - margin, y} : Vec2{XMax() + margin, y};
    const Vec2 end = lane.bLeftToRight ? Vec2{XMax() + margin, y} : Vec2{XMin() - margin, y};
    const Vec2 scale{lane.bLeftToRight ? lane.fScale : -lane.fScale, lane.fScale};

    GameObject* copy = PrevCopy(m_objWhale);
    m_listObject[slot] = copy;
    MoveAni move;
    move.Init(begin, end, 0.03F);
    m_listMove[slot] = move;
    if (copy != nullptr) {
        copy->SetLocalScale(scale);
        copy->SetLocalPosition(begin);
    }
    ++m_nCount;
}

bool Whale::MoveWave(float time) {
    const bool arrived = PrevMove(m_listObject, m_listMove, time);
    if (m_listType.empty()) return arrived;
    m_tmAdd += time;
    if (m_tmAdd >= 1.5F) {
        m_tmAdd -= 1.5F;
        AddWhale();
    }
    // A formation is not through while some of its lanes have still to set off.
    return false;
}

void Whale::ClearWave() { PrevDestroy(m_listObject); }

}  // namespace coral
