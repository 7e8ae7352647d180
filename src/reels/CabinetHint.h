#pragma once
// One short line on the cabinet that says why a press did nothing ("insert credit", "the
// bet changes only on an empty machine", ...). It shows over everything for a moment and
// fades; a new one replaces the one showing.
#include <string>

#include "platform/Component.h"

namespace coral {

class GameObject;
class Label;
class SpriteRenderer;

class CabinetHint : public Component {
public:
    static constexpr float SHOW_TIME = 2.5F;
    static constexpr float FADE_TIME = 0.3F;

    static inline CabinetHint* g_Hint = nullptr;
    // The line on the cabinet of the running scene; nothing outside one.
    static void Show(std::string text);

    void ShowText(std::string text);
    const std::string& Text() const;
    bool Showing() const { return m_fLeft > 0.0F; }

    GameObject* m_objHint = nullptr;  // shown while a line is up
    SpriteRenderer* m_sprBack = nullptr;
    Label* m_strText = nullptr;

protected:
    void Awake() override { g_Hint = this; }
    void Update(float dt) override;
    void OnDestroy() override {
        if (g_Hint == this) g_Hint = nullptr;
    }

private:
    void SetAlpha(float alpha);
    float m_fLeft = 0.0F;
};

}  // namespace coral
