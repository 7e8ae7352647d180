#pragma once
// Scenes are built by code the way an editor would lay them out: each subsystem lists the
// objects of its part of a scene in one table (name, parent, position, art, layer, order),
// so the place where an object is made and where it stands is one line anyone can find.
// The objects are kept by name in a SceneParts, where the subsystems wire their components.
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "platform/Math.h"

namespace coral {

class GameObject;
class Scene;

struct ObjectRow {
    std::string_view name{};        // unique in the whole scene: "Reel2/Sym3"
    std::string_view parent{};      // a name made earlier, "" for the top level
    Vec2 pos{};                     // local position
    std::string_view art{};         // sprite resource path, "" for no sprite
    std::string_view layer = "Default";
    int order = 0;
    bool active = true;
    std::string_view anim{};        // animator controller resource path, "" for none
    Vec2 scale{1.0F, 1.0F};
};

class SceneParts {
public:
    // The object made under that name; throws std::out_of_range naming it when there is none,
    // which is a fault in a scene table, found by the first test that builds the scene.
    GameObject& Get(std::string_view name) const;
    GameObject* Find(std::string_view name) const;
    void Add(std::string name, GameObject& object);
    std::size_t Count() const { return m_mapObjects.size(); }

private:
    std::map<std::string, GameObject*, std::less<>> m_mapObjects;
};

// Makes every row's object in order, with its sprite renderer (and animator) when the row
// names art (or a controller). Missing art is reported once by the resource cache and the
// object is made without it, so a scene always builds whole.
void BuildObjects(Scene& scene, SceneParts& parts, std::span<const ObjectRow> rows);

}  // namespace coral
