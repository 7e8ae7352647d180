#pragma once
// A button: a press and a release inside its rectangle call its handler with its integer,
// the way every button of the cabinet reports its role. The rectangle is centred on the
// object and scaled with it; with no size of its own it takes its sprite's.
#include <functional>
#include <memory>

#include "platform/Component.h"
#include "platform/Math.h"

namespace coral {

class Button : public Component {
public:
    using Handler = std::function<void(int)>;

    Button() : Component(Pass::None) {}
    Button(Handler handler, int value) : Component(Pass::None), m_fnClick(std::move(handler)), m_nValue(value) {}

    void SetHandler(Handler handler, int value) {
        m_fnClick = std::move(handler);
        m_nValue = value;
    }
    int Value() const { return m_nValue; }
    Vec2 Size() const { return m_vecSize; }
    void SetSize(Vec2 size) { m_vecSize = size; }
    bool Interactable() const { return m_bInteractable; }
    void SetInteractable(bool on) { m_bInteractable = on; }

    // The rectangle in the scene's UI space, from the object's transform.
    bool Contains(Vec2 scenePoint) const;
    void Click() const {
        if (m_fnClick) m_fnClick(m_nValue);
    }

    std::unique_ptr<Component> Clone() const override { return std::make_unique<Button>(*this); }

private:
    Handler m_fnClick;
    int m_nValue = 0;
    Vec2 m_vecSize{};
    bool m_bInteractable = true;
};

}  // namespace coral
