// The two global ways into the running game scene: the spin controller and the operator
// menu, found by their scene tags through the application object, which every game scene has.
#include "platform/GameObject.h"
#include "platform/Scene.h"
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
}  // namespace

ReelManage* Define::GetGame() { return FindTagged<ReelManage>("GameManage"); }

Menu* Define::GetMenu() { return FindTagged<Menu>("Menu"); }

}  // namespace coral
