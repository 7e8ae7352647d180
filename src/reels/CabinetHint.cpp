/*
 * Puts a line of text on the cabinet and counts its time down, fading it at the end. The static
 * Show forwards to the live component, if there is one, and Update hides the object when the time
 * runs out.
 */
#include "reels/CabinetHint.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Label.h"
#include "platform/SpriteRenderer.h"

namespace coral {

namespace {
// Text returns a reference, so the empty answer needs a string that outlives the call.
const std::string NONE;
}

void CabinetHint::Show(std::string text) {
    if (g_Hint != nullptr) g_Hint->ShowText(std::move(text));
}

const std::string& CabinetHint::Text() const { return m_strText != nullptr && Showing() ? m_strText->Text() : NONE; }

void CabinetHint::ShowText(std::string text) {
    if (m_strText != nullptr) m_strText->SetText(std::move(text));
    m_fLeft = SHOW_TIME;
    SetAlpha(1.0F);
    if (m_objHint != nullptr) m_objHint->SetActive(true);
}

void CabinetHint::SetAlpha(float alpha) {
    if (m_sprBack != nullptr) m_sprBack->SetColor(Color::White(alpha));
    if (m_strText != nullptr) {
        Color c = m_strText->GetColor();
        c.a = alpha;
        m_strText->SetColor(c);
    }
}

void CabinetHint::Update(float dt) {
    if (m_fLeft <= 0.0F) return;
    m_fLeft -= dt;
    // Full until FADE_TIME is left, then linear: 0.15 s left of 0.3 gives alpha 0.5.
    SetAlpha(std::clamp(m_fLeft / FADE_TIME, 0.0F, 1.0F));
    if (m_fLeft <= 0.0F && m_objHint != nullptr) m_objHint->SetActive(false);
}

}  // namespace coral
