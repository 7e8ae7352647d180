/*
 * Builds a run of scene objects from a table of rows and files each under its full table name.
 * Later rows, and later calls given the same parts, find their parents through that name map, so
 * the order of rows matters. The map holds plain pointers and deletes nothing. A missing or
 * repeated name throws and ends the build at that row.
 */
#include "platform/SceneTable.h"

#include <stdexcept>

#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SpriteRenderer.h"

namespace coral {

GameObject& SceneParts::Get(std::string_view name) const {
    if (GameObject* obj = Find(name)) return *obj;
    throw std::out_of_range("scene table: no object named '" + std::string(name) + "'");
}

GameObject* SceneParts::Find(std::string_view name) const {
    auto it = m_mapObjects.find(name);
    return it == m_mapObjects.end() ? nullptr : it->second;
}

void SceneParts::Add(std::string name, GameObject& object) {
    // When the name is taken, emplace leaves the first object in place. The name is copied in, not
    // moved, because the message still needs it.
    if (!m_mapObjects.emplace(name, &object).second)
        throw std::invalid_argument("scene table: the name '" + name + "' is made twice");
}

void BuildObjects(Scene& scene, SceneParts& parts, std::span<const ObjectRow> rows) {
    Resources& res = scene.GetEngine().GetResources();
    for (const ObjectRow& row : rows) {
        GameObject* parent = row.parent.empty() ? nullptr : &parts.Get(row.parent);
        // The object's own name is the last piece of its table name, as an editor shows it.
        const auto slash = row.name.rfind('/');
        // "Reel2/Sym3" becomes "Sym3"; a name without a slash is used whole.
        const std::string_view leaf = slash == std::string_view::npos ? row.name : row.name.substr(slash + 1);
        GameObject& obj = scene.CreateObject(std::string(leaf), parent);
        obj.SetLocalPosition(row.pos);
        obj.SetLocalScale(row.scale);
        if (!row.art.empty()) {
            auto& spr = obj.AddComponent<SpriteRenderer>(res.LoadSprite(row.art));
            spr.SetSortingLayer(row.layer);
            spr.SetSortingOrder(row.order);
        }
        if (!row.anim.empty()) obj.AddComponent<Animator>(res.LoadController(row.anim));
        obj.SetActive(row.active);
        // Filed under the full name, since leaves such as "Sym3" may repeat under different
        // parents.
        parts.Add(std::string(row.name), obj);
    }
}

}  // namespace coral
