// The application object's life in the game scene: screen set-up, the operator's hidden key
// sequence for the log panel, the camera shake and quit. The log itself is in MainLog.cpp.
#include <exception>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Host.h"
#include "platform/Input.h"
#include "platform/Label.h"
#include "platform/Random.h"
#include "platform/Screen.h"
#include "reels/ReelManage.h"
#include "rules/Define.h"
#include "shell/AccessCodes.h"
#include "shell/Main.h"
#include "shell/Menu.h"

namespace coral {

namespace {

constexpr float CAMERA_Z = -10.0F;

// The two keys of the sequence in the order they first appear in it: when both go down in
// one frame, the first of them is the one taken.
void ReadKeySequence(Main& main, const AccessCodes& codes, const Input& input) {
    Key first = codes.LogKey(0);
    Key second = Key::Unknown;
    for (std::size_t i = 1; i < AccessCodes::SEQUENCE_LENGTH && second == Key::Unknown; ++i)
        if (codes.LogKey(i) != first) second = codes.LogKey(i);
    Key pressed = Key::Unknown;
    if (input.GetKeyDown(first))
        pressed = first;
    else if (second != Key::Unknown && input.GetKeyDown(second))
        pressed = second;
    if (pressed == Key::Unknown) return;

    if (main.pwd_count < 0 || static_cast<std::size_t>(main.pwd_count) >= AccessCodes::SEQUENCE_LENGTH ||
        pressed != codes.LogKey(static_cast<std::size_t>(main.pwd_count))) {
        main.pwd_count = 0;  // a wrong press ends the attempt without starting a new one
        return;
    }
    if (static_cast<std::size_t>(++main.pwd_count) < AccessCodes::SEQUENCE_LENGTH) return;
    main.pwd_count = 0;
    if (main.m_objLog != nullptr) main.m_objLog->SetActive(!main.m_objLog->ActiveSelf());
}

void ShakeFrame(Main& main, float dt) {
    if (!main.m_bShakeCamera) return;
    main.m_fCamera -= dt;
    if (main.m_fCamera <= 0.0F) {
        main.m_bShakeCamera = false;
        if (main.m_objCamera != nullptr) main.m_objCamera->SetLocalPosition(Vec3{0.0F, 0.0F, CAMERA_Z});
        return;
    }
    RandomSource& random = RandomSource::Global();
    const int x = random.Range(-5, 5);
    const int y = random.Range(-5, 5);
    if (main.m_objCamera != nullptr)
        main.m_objCamera->SetLocalPosition(Vec3{static_cast<float>(x), static_cast<float>(y), CAMERA_Z});
}

// Quitting never loses a win: every step of the ledger reaches the disk before the process
// ends, and a spin still on the reels is finished by the next start.
bool QuitNow() {
    try {
        if (ReelManage* game = Define::GetGame()) game->SettleBeforeQuit();
    } catch (const std::exception& e) {
        Main::Log(std::string("quit : ") + e.what());
    }
    Host::KillProcess(0);
}

}  // namespace

bool Main::IsLogShown() const { return m_objLog != nullptr && m_objLog->ActiveInHierarchy(); }

void Main::Awake() { g_Main = this; }

void Main::Start() {
    g_Main = this;
    m_bShakeCamera = false;
    Screen& screen = GetEngine().GetScreen();
    screen.SetResolution(Screen::PORTRAIT_W, Screen::PORTRAIT_H, true);
    screen.SetAutoRotation(false);
    screen.SetNeverSleep(true);
    GetEngine().SetQuitHandler([] { return QuitNow(); });
}

void Main::Update(float dt) {
    if (const auto* codes = Object().GetComponent<AccessCodes>())
        ReadKeySequence(*this, *codes, GetEngine().GetInput());
    ShakeFrame(*this, dt);
    // The label is laid out again only when the text has changed, and only while it is seen.
    if (m_strLog != nullptr && IsLogShown() && m_strLog->Text() != LogText()) m_strLog->SetText(LogText());
}

void Main::OnDestroy() {
    if (g_Main != this) return;
    g_Main = nullptr;
    GetEngine().SetQuitHandler({});
}

}  // namespace coral
