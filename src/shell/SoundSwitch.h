#pragma once
// The cabinet's mute button. The player's choice outlives the game: it is kept in sound.json
// in the data folder ({"mute":true}), apart from the operator's menu.json, and applied as
// soon as the sound manager is there.
#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/Sprite.h"

namespace coral {

class SpriteRenderer;

class SoundSwitch : public Component {
public:
    static constexpr const char* SOUND_FILE = "sound.json";

    SoundSwitch() : Component(Pass::Update) {}

    // The button's press: sound off when it is on, on when it is off.
    void Toggle();
    bool IsMute() const { return m_bMute; }

    // The button's two faces; set in the scene.
    SpriteRenderer* m_sprButton = nullptr;
    std::shared_ptr<Sprite> m_spOn;
    std::shared_ptr<Sprite> m_spOff;

    std::unique_ptr<Component> Clone() const override { return std::make_unique<SoundSwitch>(*this); }

protected:
    void Start() override;

private:
    void Apply();
    void Save();

    bool m_bMute = false;
    bool m_bSaveBlocked = false;
};

}  // namespace coral
