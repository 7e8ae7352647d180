#include "preview/Fish.h"

#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/SpriteRenderer.h"

namespace coral {

void Fish::Start() {
    // A touch of the water shows through the fish, so they stay behind the game.
    if (m_objFish == nullptr) return;
    for (SpriteRenderer* spr : m_objFish->GetComponentsInChildren<SpriteRenderer>(true)) spr->SetColor(Color::White(0.9F));
}

void Fish::Play(bool left) {
    m_bPlay = true;
    RandomSource& rnd = RandomSource::Global();
    // The bands keep clear of the reel window and the info panel's middle.
    const float y = static_cast<float>(m_bTop ? rnd.Range(150, 490) : rnd.Range(-440, -140));
    const float r = rnd.Range(0.0F, 1.0F);
    // The art faces left; a fish swimming right is mirrored.
    const Vec2 scale = left ? Vec2{0.5F + r, 0.5F + r} : Vec2{-0.5F - r, 0.5F + r};
    const Vec2 from = left ? Vec2{m_fEnd, y} : Vec2{m_fBegin, y};
    const Vec2 to = left ? Vec2{m_fBegin, y} : Vec2{m_fEnd, y};
    // Init keeps the fast mode: a fish sent at night hurries like the others.
    m_stMove.Init(from, to, 0.05F + rnd.Range(0.0F, 0.15F));
    if (m_objFish == nullptr) return;
    m_objFish->SetLocalScale(scale);
    m_objFish->SetLocalPosition(from);
}

void Fish::Update(float dt) {
    if (!m_bPlay) return;
    m_stMove.Update(dt);
    if (m_objFish != nullptr) m_objFish->SetLocalPosition(m_stMove.GetValue());
    if (m_stMove.IsOver()) m_bPlay = false;
}

}  // namespace coral
