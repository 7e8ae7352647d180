#pragma once
// Short forms for the shell's scene tables: a plain node, and UI art with its draw order.
#include <string_view>

#include "platform/SceneTable.h"

namespace coral::shell_rows {

constexpr ObjectRow Node(std::string_view name, std::string_view parent, Vec2 pos = {}) {
    ObjectRow row{};
    row.name = name;
    row.parent = parent;
    row.pos = pos;
    return row;
}

constexpr ObjectRow Ui(std::string_view name, std::string_view parent, Vec2 pos, std::string_view art, int order) {
    ObjectRow row = Node(name, parent, pos);
    row.art = art;
    row.layer = "UI";
    row.order = order;
    return row;
}

constexpr ObjectRow Hidden(ObjectRow row) {
    row.active = false;
    return row;
}

constexpr ObjectRow Scaled(ObjectRow row, Vec2 scale) {
    row.scale = scale;
    return row;
}

}  // namespace coral::shell_rows
