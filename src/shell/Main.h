#pragma once
// The application object of the game scene: it sets up the screen, owns the on-screen log
// panel that every part of the game writes its decisions to, shakes the camera on request,
// shows or hides the panel on the operator's hidden key sequence, and ends the process on
// quit. The log itself is static, so the probability engine can write before any scene exists:
// newest line first, bounded, and copied to the developer console.
#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/Component.h"

namespace coral {

class GameObject;
class Label;

class Main : public Component {
public:
    // "[h:m:s] message" on top of the panel, and the same line to the developer console.
    static void Log(std::string_view log);
    // The message alone on top of the panel; nothing to the console.
    static void LogProb(std::string_view log);

    // Cheap test before formatting a line that nobody will read: inline, because the engine
    // asks it several times in every spin.
    static bool IsLogging() { return s_bLogging.load(std::memory_order_relaxed); }
    // Tools and simulations that walk millions of spins switch the panel off.
    static void SetLogging(bool on) { s_bLogging.store(on, std::memory_order_relaxed); }

    static const std::string& LogText();
    static void ClearLog();

    static constexpr std::size_t LOG_LIMIT = 5000;  // UTF-16 code units
    static constexpr std::size_t LOG_KEEP = 1000;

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

private:
    static inline std::atomic<bool> s_bLogging{true};
};

}  // namespace coral
