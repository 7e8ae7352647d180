/*
 * Draws an integer as a centred row of digit sprites. Start makes the sprites once, fixes the
 * row's centre and the digit width for the style, and hands over the initial value. From then on
 * SetValue stores a value and raises m_bChange, and the next Update lays the digits out, so
 * several changes between two frames cost one redraw, of the last value.
 */
#include "reward/NumberRender.h"

#include <algorithm>
#include <string>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SpriteRenderer.h"
#include "reward/NumberManage.h"

namespace coral {

namespace {

struct Style {
    const char* layer;
    int order;
};

// Over the creatures and the celebrations, which pass behind the money and the win.
Style StyleOf(int type) { return type == 2 ? Style{"Front", 51} : Style{"Front", 1}; }

}  // namespace

void NumberRender::Start() {
    const int positions = std::max(m_nMaxCount, 0);
    const int copies = std::max(m_nCopy, 0);
    const Style style = StyleOf(m_nType);
    GameObject& self = Object();
    const std::size_t slots = static_cast<std::size_t>(positions) * static_cast<std::size_t>(copies);
    m_objNumber.reserve(slots);
    m_sprNumber.reserve(slots);
    for (std::size_t i = 0; i < slots; ++i) {
        GameObject& digit = GetScene().CreateObject("Digit" + std::to_string(i), &self);
        digit.SetLayer(self.Layer());
        auto& spr = digit.AddComponent<SpriteRenderer>();
        spr.SetSortingLayer(style.layer);
        spr.SetSortingOrder(style.order);
        digit.SetLocalScale(Vec3{m_fScale, m_fScale, 1.0F});
        m_objNumber.push_back(&digit);
        m_sprNumber.push_back(&spr);
    }
    m_vecOrg = self.Position();
    switch (m_nType) {
        case 0: m_nWidth = 24.0F * m_fScale; break;
        case 1: m_nWidth = 20.0F * m_fScale; break;
        case 2: m_nWidth = 64.0F; break;  // the win digits keep their size whatever the scale
        default: break;
    }
    SetValue(m_nValue);
}

void NumberRender::SetValue(int value) {
    if (value < 0) {
        ClearSprites();
        m_bChange = false;
        return;
    }
    m_nValue = value;
    m_bChange = true;
}

void NumberRender::Update(float /*dt*/) {
    if (!m_bChange) return;
    m_bChange = false;
    ClearSprites();
    if (m_nMaxCount <= 0) return;

    // With three positions, 1234 has length 4, so n becomes 3 and the row reads 999.
    const bool overflow = GetNumberLength(m_nValue) > m_nMaxCount;
    const int n = overflow ? m_nMaxCount : GetNumberLength(m_nValue);
    const float w = m_nWidth;
    // Three digits 20 wide around x = 100 give right = 130; from the ones up they go to x = 110,
    // 90 and 70, so the row spans 70 to 130.
    const float right = m_vecOrg.x + static_cast<float>(n) * w / 2.0F;
    const NumberManage* digits = NumberManage::g_Number;
    const NumberManage::DigitSet* set = digits != nullptr ? digits->GetSet(m_nType) : nullptr;
    if (set == nullptr) return;
    for (int k = 0; k < n; ++k) {
        const int d = overflow ? 9 : GetNumberPos(m_nValue, k + 1);
        SetSprite(k, (*set)[static_cast<std::size_t>(d)], right - static_cast<float>(k + 1) * w);
    }
}

// Zero has length 1, so it is drawn as a single 0 rather than as nothing.
int NumberRender::GetNumberLength(int number) {
    int length = 1;
    while (number >= 10) {
        number /= 10;
        ++length;
    }
    return length;
}

// pos counts from 1 at the ones digit: for 1234 and pos 2, one division leaves 123 and the result
// is 3.
int NumberRender::GetNumberPos(int number, int pos) {
    for (int i = 1; i < pos; ++i) number /= 10;
    return number % 10;
}

void NumberRender::SetSprite(int index, const std::shared_ptr<Sprite>& spr, float x) {
    for (int c = 0; c < m_nCopy; ++c) {
        // With five positions, copy 1 of the ones digit is slot 0 + 1 * 5 = 5.
        const auto slot = static_cast<std::size_t>(index + c * m_nMaxCount);
        if (slot >= m_sprNumber.size()) return;
        m_objNumber[slot]->SetPosition(Vec3{x, m_vecOrg.y, m_vecOrg.z});
        m_sprNumber[slot]->SetSprite(spr);
    }
}

void NumberRender::ClearSprites() {
    for (SpriteRenderer* spr : m_sprNumber) spr->SetSprite(nullptr);
}

}  // namespace coral
