#pragma once
// A scene object: a node of the scene tree with a transform, a name and tag, an active flag
// and the components that give it behaviour and looks. The scene owns every object; game
// code holds plain pointers, which stay valid until the end of the frame that destroys them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Math.h"

namespace coral {

class Component;
class Scene;

class GameObject {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    Scene& GetScene() const { return *m_pScene; }
    const std::string& Name() const { return m_strName; }
    void SetName(std::string name);
    const std::string& Tag() const { return m_strTag; }
    void SetTag(std::string tag);
    int Layer() const { return m_nLayer; }
    void SetLayer(int layer) { m_nLayer = layer; }

    // Shown and hidden. An object is live only when it and all its parents are active.
    bool ActiveSelf() const { return m_bActiveSelf; }
    bool ActiveInHierarchy() const { return m_bActiveInHierarchy; }
    void SetActive(bool active);
    bool IsDestroyed() const { return m_bDestroyed; }

    // Transform, local to the parent. Rotation is about z in degrees, counter-clockwise.
    Vec3 LocalPosition() const { return m_vecPos; }
    void SetLocalPosition(Vec3 p) { m_vecPos = p; }
    void SetLocalPosition(Vec2 p) { m_vecPos.x = p.x; m_vecPos.y = p.y; }
    Vec3 LocalScale() const { return m_vecScale; }
    void SetLocalScale(Vec3 s) { m_vecScale = s; }
    void SetLocalScale(Vec2 s) { m_vecScale.x = s.x; m_vecScale.y = s.y; }
    float Rotation() const { return m_fRotation; }
    void SetRotation(float degrees) { m_fRotation = degrees; }
    void Rotate(float degrees) { m_fRotation += degrees; }
    void Translate(Vec2 offset) { m_vecPos.x += offset.x; m_vecPos.y += offset.y; }

    Affine2 LocalMatrix() const { return Affine2::Trs(m_vecPos.XY(), m_fRotation, {m_vecScale.x, m_vecScale.y}); }
    Affine2 WorldMatrix() const;
    // World position; z is the sum of the local z values up the chain.
    Vec3 Position() const;
    void SetPosition(Vec3 p);
    void SetPosition(Vec2 p) { SetPosition(Vec3{p.x, p.y, Position().z}); }

    // Parent and children. Reparenting keeps the local transform (the object moves with its
    // new parent), as the game's layouts are written in local coordinates.
    GameObject* Parent() const { return m_pParent; }
    void SetParent(GameObject* parent);
    const std::vector<GameObject*>& Children() const { return m_listChildren; }
    GameObject* FindChild(std::string_view name) const;  // direct children only
    // A descendant by a path of names separated by '/'; "" is this object.
    GameObject* FindPath(std::string_view path);

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Attach(std::move(owned));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : m_listComponents)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    // This object's and every descendant's components of type T, depth first; with
    // includeInactive false only those of live objects.
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return m_listComponents; }

private:
    friend class Scene;

    void Attach(std::unique_ptr<Component> component);
    void RefreshActive(bool parentActive);
    void MarkDestroyed();
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !m_bActiveInHierarchy) return;
        for (const auto& c : m_listComponents)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (const GameObject* child : m_listChildren) child->CollectInChildren<T>(out, includeInactive);
    }

    Scene* m_pScene;
    std::uint64_t m_nCreated;  // creation order in the scene
    std::string m_strName;
    std::string m_strTag;
    int m_nLayer = 0;
    bool m_bActiveSelf = true;
    bool m_bActiveInHierarchy = true;
    bool m_bDestroyed = false;
    Vec3 m_vecPos{};
    Vec3 m_vecScale{1.0F, 1.0F, 1.0F};
    float m_fRotation = 0.0F;
    GameObject* m_pParent = nullptr;
    std::vector<GameObject*> m_listChildren;
    std::vector<std::unique_ptr<Component>> m_listComponents;
};

}  // namespace coral
