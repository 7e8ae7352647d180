#pragma once
// A one-line text entry. A tap focuses it and brings up the platform's text input (the
// soft keyboard on a phone); typed text and Backspace edit it, Return or a tap elsewhere
// ends the entry. Every change of the text, typed or set, is reported once.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/Label.h"

namespace coral {

class InputField : public Label {
public:
    using ChangeHandler = std::function<void(const std::string&)>;

    InputField() { SetAlign(TextAlign::Center); }

    void SetOnChanged(ChangeHandler handler) { m_fnChanged = std::move(handler); }
    // Replaces the text; reports the change when the text differs.
    void SetValue(std::string text);
    void SetValueWithoutNotify(std::string text) { SetText(std::move(text)); }
    std::size_t MaxLength() const { return m_nMaxLength; }
    void SetMaxLength(std::size_t n) { m_nMaxLength = n; }
    Vec2 BoxSize() const { return m_vecBox; }
    void SetBoxSize(Vec2 box) { m_vecBox = box; }
    bool Focused() const { return m_bFocused; }
    void SetFocused(bool focused);

    bool Contains(Vec2 scenePoint) const;
    // Applies a frame's edits in order; the change is reported once.
    void Edit(const std::vector<TextEdit>& edits);
    // Everything is selected (Ctrl+A): the next typing replaces it, Backspace clears it.
    bool AllSelected() const { return m_bAllSelected; }

    std::unique_ptr<Component> Clone() const override { return std::make_unique<InputField>(*this); }

private:
    ChangeHandler m_fnChanged;
    std::size_t m_nMaxLength = 32;  // in characters
    Vec2 m_vecBox{240.0F, 56.0F};
    bool m_bFocused = false;
    bool m_bAllSelected = false;
    Color m_colUnselected{};  // the text's colour while nothing is selected

    // Selected text is shown in the selection's colour.
    void Select(bool all);
};

}  // namespace coral
