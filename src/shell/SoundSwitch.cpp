/*
 * Restores the mute choice from the data folder at start, flips it on each press, and pushes it to
 * the sound manager and the button's face. A press takes effect before it is written, so a failed
 * write costs only the saved choice.
 */
#include "shell/SoundSwitch.h"

#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/SpriteRenderer.h"
#include "reward/SoundManage.h"
#include "platform/DamagedFile.h"
#include "shell/Main.h"

namespace coral {

void SoundSwitch::Start() {
    DataFolder& folder = DataFolder::Global();
    if (DataFileExists(folder, SOUND_FILE)) {
        std::string why = "it cannot be read";
        if (auto text = ReadDataFile(folder, SOUND_FILE)) {
            // The false turns parse exceptions off: malformed text gives a discarded value, which
            // fails is_object() and so takes the damaged-file path.
            const auto json = nlohmann::json::parse(*text, nullptr, false);
            if (json.is_object() && json.contains("mute") && json["mute"].is_boolean()) {
                m_bMute = json["mute"].get<bool>();
                why.clear();
            } else {
                why = "no \"mute\": true or false in it";
            }
        }
        if (!why.empty()) {
            if (auto kept = KeepDamagedFile(folder, SOUND_FILE)) {
                Main::Log(std::string(SOUND_FILE) + " is damaged (" + why + "): kept as " + *kept + ", the sound is on");
            } else {
                // The damaged file is still in place, so Save() must not overwrite it. Presses
                // still work, but are not kept.
                m_bSaveBlocked = true;
                Main::Log(std::string(SOUND_FILE) + " is damaged (" + why + ") and could not be moved aside: the sound is on");
            }
        }
    }
    Apply();
}

void SoundSwitch::Toggle() {
    m_bMute = !m_bMute;
    Apply();
    Save();
}

void SoundSwitch::Apply() {
    if (SoundManage::g_Sound != nullptr) SoundManage::g_Sound->SetMute(m_bMute);
    const auto& face = m_bMute ? m_spOff : m_spOn;
    if (m_sprButton != nullptr && face) m_sprButton->SetSprite(face);
}

void SoundSwitch::Save() {
    if (m_bSaveBlocked) return;
    try {
        DataFolder::Global().WriteText(SOUND_FILE, nlohmann::json{{"mute", m_bMute}}.dump());
    } catch (const FileError& e) {
        Main::Log(std::string(SOUND_FILE) + " : " + e.what());
    }
}

}  // namespace coral
