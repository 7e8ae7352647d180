#pragma once
// The application object of the game scene: it sets up the screen, owns the on-screen log
// panel that every part of the game writes its decisions to, shakes the camera on request,
// shows or hides the panel on the operator's hidden key sequence, and ends the process on
// quit.
#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/LogPanel.h"

namespace coral {

class GameObject;
class Label;

class Main : public Component {
public:
    // The shell's names for the log panel, which lives below the engine (platform/LogPanel.h).
    static void Log(std::string_view log) { LogPanel::Log(log); }
    static void LogProb(std::string_view log) { LogPanel::LogProb(log); }
    static bool IsLogging() { return LogPanel::IsLogging(); }
    static void SetLogging(bool on) { LogPanel::SetLogging(on); }
    static const std::string& LogText() { return LogPanel::Text(); }
    static void ClearLog() { LogPanel::Clear(); }
    static constexpr std::size_t LOG_LIMIT = LogPanel::LOG_LIMIT;
    static constexpr std::size_t LOG_KEEP = LogPanel::LOG_KEEP;

    // ---- the component of the game scene ------------------------------------------------
    static inline Main* g_Main = nullptr;

    void ShakeCamera(float time) {
        m_bShakeCamera = true;
        m_fCamera = time;
    }
    // The log panel is shown: the information refresh writes the schedule into it only then.
    bool IsLogShown() const;

    GameObject* m_objCamera = nullptr;
    GameObject* m_objLog = nullptr;
    Label* m_strLog = nullptr;
    bool m_bShakeCamera = false;
    float m_fCamera = 0.0F;
    int pwd_count = 0;

protected:
    void Awake() override;
    void Start() override;
    void Update(float dt) override;
    void OnDestroy() override;
};

}  // namespace coral
