// The global ways into the running game scene: the spin controller and the operator menu,
// found by their scene tags through the application object, which every game scene has; and
// the shell's side of what the controller asks of it.
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "reels/CabinetShell.h"
#include "reels/ReelManage.h"
#include "rules/Define.h"
#include "shell/Main.h"
#include "shell/Menu.h"

namespace coral {

namespace {
template <class T>
T* FindTagged(const char* tag) {
    if (Main::g_Main == nullptr || !Main::g_Main->Attached()) return nullptr;
    GameObject* obj = Main::g_Main->GetScene().FindWithTag(tag);
    return obj != nullptr ? obj->GetComponent<T>() : nullptr;
}

class Shell : public CabinetShell {
public:
    bool IsMenuOpen() const override {
        const Menu* menu = Define::GetMenu();
        return menu != nullptr && menu->IsOpen();
    }
    void ShakeCamera(float seconds) override {
        if (Main::g_Main != nullptr) Main::g_Main->ShakeCamera(seconds);
    }
    bool IsLogShown() const override { return Main::g_Main != nullptr && Main::g_Main->IsLogShown(); }
    std::optional<MenuRecord> LoadedMenu() const override {
        const Menu* menu = Define::GetMenu();
        if (menu == nullptr || !menu->HasRecord()) return std::nullopt;
        const Menu::MenuData& d = menu->m_Data;
        return MenuRecord{d.m_nVolume, d.m_nRotate, {d.m_nInfo1, d.m_nInfo2, d.m_nInfo3, d.m_nInfo4}};
    }
    void ShowMenu(const MenuRecord& r) override {
        if (Menu* menu = Define::GetMenu()) menu->ShowRecord(r.nVolume, r.nRotate, r.nTotals);
    }
    void AddValue(int type, int value) override {
        if (Menu* menu = Define::GetMenu()) menu->AddValue(type == 1, value);
    }
};
}  // namespace

ReelManage* Define::GetGame() { return FindTagged<ReelManage>("GameManage"); }

Menu* Define::GetMenu() { return FindTagged<Menu>("Menu"); }

CabinetShell& CabinetShell::Get() {
    static Shell shell;
    return shell;
}

}  // namespace coral
