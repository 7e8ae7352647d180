#pragma once
// Keeps a label in the cabinet's language: the label on the same object shows a text of the
// table (or one made from it), and shows it anew whenever the language changes.
#include <functional>
#include <string>

#include "platform/Component.h"
#include "rules/Texts.h"

namespace coral {

class GameObject;
class Label;

class LocalText : public Component {
public:
    using Maker = std::function<std::string()>;

    explicit LocalText(Maker maker) : m_fnMake(std::move(maker)) {}

    // Shows the text now and keeps it in the language from then on.
    static LocalText& Attach(GameObject& obj, TXT id);
    static LocalText& Attach(GameObject& obj, Maker maker);
    void Refresh();

protected:
    void OnEnable() override { Refresh(); }
    void Update(float dt) override;

private:
    Maker m_fnMake;
    int m_nVersion = -1;
};

}  // namespace coral
