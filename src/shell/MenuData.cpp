// menu.json: the operator's settings and accounting, one compact JSON object in a fixed order.
#include <limits>
#include <nlohmann/json.hpp>

#include "shell/Menu.h"

namespace coral {

namespace {

struct Member {
    const char* name;
    std::int32_t Menu::MenuData::*field;
};

constexpr Member MEMBERS[] = {
    {"m_nVolume", &Menu::MenuData::m_nVolume}, {"m_nRotate", &Menu::MenuData::m_nRotate},
    {"m_nInfo1", &Menu::MenuData::m_nInfo1},   {"m_nInfo2", &Menu::MenuData::m_nInfo2},
    {"m_nInfo3", &Menu::MenuData::m_nInfo3},   {"m_nInfo4", &Menu::MenuData::m_nInfo4},
};

}  // namespace

std::string Menu::MenuData::ToJson() const {
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    for (const Member& m : MEMBERS) doc[m.name] = this->*m.field;
    return doc.dump();
}

Menu::MenuData Menu::MenuData::Parse(std::string_view text) {
    // The file is read as ASCII: a byte past 127 stands for no character we know, as '?'.
    std::string ascii(text);
    for (char& c : ascii)
        if (static_cast<unsigned char>(c) > 0x7FU) c = '?';
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(ascii);
    } catch (const nlohmann::json::exception& e) {
        // Not only syntax: a number too large for any type is refused as out of range.
        throw MenuDataError(std::string("not valid JSON: ") + e.what());
    }
    if (!doc.is_object()) throw MenuDataError("not a JSON object");
    MenuData data;
    for (const Member& m : MEMBERS) {
        auto it = doc.find(m.name);
        if (it == doc.end()) {
            data.*m.field = 0;
            continue;
        }
        bool fits = false;
        std::int64_t value = 0;
        if (it->is_number_integer() && !it->is_number_unsigned()) {
            value = it->get<std::int64_t>();
            fits = value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
        } else if (it->is_number_unsigned()) {
            const auto u = it->get<std::uint64_t>();
            fits = u <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
            value = static_cast<std::int64_t>(fits ? u : 0);
        }
        if (!fits) throw MenuDataError(std::string(m.name) + " is not a 32-bit integer");
        data.*m.field = static_cast<std::int32_t>(value);
    }
    return data;
}

}  // namespace coral
