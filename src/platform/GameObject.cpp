/*
 * Keeps the tree of scene objects consistent: parent links, the derived live flag and world
 * transforms. World values are computed on demand by walking up the parents, whereas the live flag
 * is stored and pushed down the tree whenever an active flag or a parent changes. The scene is
 * told when an object goes live or dead, and its structure count rises on renames, new parents and
 * added components.
 */
#include "platform/GameObject.h"

#include <algorithm>

#include "platform/Component.h"
#include "platform/Scene.h"

namespace coral {

GameObject::GameObject(Scene& scene, std::string name)
    : m_pScene(&scene), m_nCreated(++scene.m_nObjectsMade), m_strName(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::SetTag(std::string tag) {
    m_strTag = std::move(tag);
    // The scene looks tags up among the objects ever tagged, not among all of them.
    auto& tagged = m_pScene->m_listTagged;
    // The search keeps an object from being listed twice. Clearing a tag leaves its entry in
    // place, so being listed does not prove that an object still has a tag.
    if (!m_strTag.empty() && std::find(tagged.begin(), tagged.end(), this) == tagged.end()) tagged.push_back(this);
}

void GameObject::SetName(std::string name) {
    m_strName = std::move(name);
    ++m_pScene->m_nStructure;
}

void GameObject::SetActive(bool active) {
    if (m_bActiveSelf == active) return;
    m_bActiveSelf = active;
    RefreshActive(m_pParent == nullptr || m_pParent->m_bActiveInHierarchy);
}

void GameObject::RefreshActive(bool parentActive) {
    const bool now = parentActive && m_bActiveSelf && !m_bDestroyed;
    if (now == m_bActiveInHierarchy) return;
    // Stored before the callbacks so that they, and calls they make back into this object, see the
    // new state.
    m_bActiveInHierarchy = now;
    if (now)
        m_pScene->ObjectWentLive(*this);
    else
        m_pScene->ObjectWentDead(*this);
    // A callback above may have re-parented or toggled something; walk a snapshot and
    // let each child recompute from what its parent is now.
    const std::vector<GameObject*> children = m_listChildren;
    // A child that has left meanwhile was already refreshed by SetParent.
    for (GameObject* child : children)
        if (child->m_pParent == this) child->RefreshActive(m_bActiveInHierarchy);
}

void GameObject::MarkDestroyed() {
    if (m_bDestroyed) return;
    m_bDestroyed = true;
    for (GameObject* child : m_listChildren) child->MarkDestroyed();
}

Affine2 GameObject::WorldMatrix() const {
    Affine2 m = LocalMatrix();
    // Each parent is multiplied on the left, so a point passes through the innermost transform
    // first.
    for (const GameObject* p = m_pParent; p != nullptr; p = p->m_pParent) m = p->LocalMatrix() * m;
    return m;
}

Vec3 GameObject::Position() const {
    const Affine2 m = WorldMatrix();
    float z = m_vecPos.z;
    for (const GameObject* p = m_pParent; p != nullptr; p = p->m_pParent) z += p->m_vecPos.z;
    return {m.tx, m.ty, z};
}

void GameObject::SetPosition(Vec3 p) {
    if (m_pParent == nullptr) {
        m_vecPos = p;
        return;
    }
    // The inverse undoes the parent's whole chain. Under an unrotated parent at (100, 50) with
    // scale 2, world (140, 50) becomes local (20, 0).
    const Vec2 local = m_pParent->WorldMatrix().Inverse().Apply(p.XY());
    m_vecPos = {local.x, local.y, p.z - m_pParent->Position().z};
}

void GameObject::SetParent(GameObject* parent) {
    if (parent == m_pParent) return;
    for (const GameObject* p = parent; p != nullptr; p = p->m_pParent)
        if (p == this) return;  // would make a cycle
    if (parent != nullptr && &parent->GetScene() != m_pScene) return;
    if (m_pParent != nullptr) std::erase(m_pParent->m_listChildren, this);
    m_pParent = parent;
    ++m_pScene->m_nStructure;
    if (parent != nullptr) parent->m_listChildren.push_back(this);
    // Runs once the links are set, since callbacks may look at them; a root object counts as
    // having a live parent.
    RefreshActive(parent == nullptr || parent->m_bActiveInHierarchy);
}

GameObject* GameObject::FindChild(std::string_view name) const {
    for (GameObject* child : m_listChildren)
        if (child->m_strName == name && !child->m_bDestroyed) return child;
    return nullptr;
}

// "a/b" looks for "a" here, then "b" below it. A missing step gives null, and "a/" ends at "a".
GameObject* GameObject::FindPath(std::string_view path) {
    GameObject* at = this;
    while (!path.empty() && at != nullptr) {
        const std::size_t slash = path.find('/');
        at = at->FindChild(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return at;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    component->m_pObject = this;
    component->m_bAwoken = false;
    component->m_bStarted = false;
    component->m_bLive = false;
    // Taken before the move, which leaves the pointer empty; Register then gets a component that
    // is already owned and reset.
    Component& ref = *component;
    m_listComponents.push_back(std::move(component));
    ++m_pScene->m_nStructure;
    m_pScene->Register(ref);
}

}  // namespace coral
