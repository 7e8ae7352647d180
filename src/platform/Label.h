#pragma once
// A text label: UTF-8 (Korean included), one colour, drawn with the game's font at a size
// in scene units. Line feeds break lines; a wrap width breaks long lines too.
#include <string>

#include "platform/Renderer.h"

namespace coral {

class Label : public Renderer {
public:
    Label() { SetSortingLayer("UI"); }
    explicit Label(std::string text, float size = 32.0F) : Label() {
        m_strText = std::move(text);
        m_fSize = size;
    }

    const std::string& Text() const { return m_strText; }
    void SetText(std::string text) { m_strText = std::move(text); }
    float FontSize() const { return m_fSize; }
    void SetFontSize(float size) { m_fSize = size; }
    TextAlign Align() const { return m_eAlign; }
    // The object's position is the anchor: the left end, centre or right end of the text
    // block, at the block's vertical centre (or its top line with SetTopAnchored).
    void SetAlign(TextAlign a) { m_eAlign = a; }
    bool TopAnchored() const { return m_bTop; }
    void SetTopAnchored(bool top) { m_bTop = top; }
    float WrapWidth() const { return m_fWrap; }
    void SetWrapWidth(float w) { m_fWrap = w; }

    std::unique_ptr<Component> Clone() const override { return std::make_unique<Label>(*this); }

private:
    std::string m_strText;
    float m_fSize = 32.0F;
    TextAlign m_eAlign = TextAlign::Center;
    bool m_bTop = false;
    float m_fWrap = 0.0F;
};

}  // namespace coral
