/*
 * Holds the bytes of an SVG and works out its natural size from the opening svg tag by plain text
 * search, without an XML parser. SvgSize cuts out that tag, asks Attribute for the quoted values
 * and Number to read them. It tries width and height first, then the viewBox, and returns nothing
 * when neither gives a positive size.
 */
#include "platform/Sprite.h"

#include <cstdlib>

namespace coral {

Sprite::Sprite(std::string path, std::vector<std::uint8_t> svg, Vec2 size)
    : m_strPath(std::move(path)), m_vecData(std::move(svg)), m_vecSize(size) {}

namespace {
// The value of attribute `name` inside the tag text, or nothing.
std::optional<std::string_view> Attribute(std::string_view tag, std::string_view name) {
    std::size_t at = 0;
    while ((at = tag.find(name, at)) != std::string_view::npos) {
        // The name must start a word, or "width" would be found inside "stroke-width".
        const bool startsWord = at == 0 || tag[at - 1] == ' ' || tag[at - 1] == '\n' || tag[at - 1] == '\t' ||
                                tag[at - 1] == '\r';
        std::size_t p = at + name.size();
        while (p < tag.size() && tag[p] == ' ') ++p;
        if (startsWord && p < tag.size() && tag[p] == '=') {
            ++p;
            while (p < tag.size() && tag[p] == ' ') ++p;
            if (p < tag.size() && (tag[p] == '"' || tag[p] == '\'')) {
                const char quote = tag[p];
                const std::size_t end = tag.find(quote, p + 1);
                if (end == std::string_view::npos) return std::nullopt;
                return tag.substr(p + 1, end - p - 1);
            }
        }
        // The name was part of another word or had no quoted value, so the search goes on behind
        // it.
        at += name.size();
    }
    return std::nullopt;
}

std::optional<float> Number(std::string_view text) {
    std::string s(text);
    char* end = nullptr;
    const float v = std::strtof(s.c_str(), &end);
    // strtof moved nowhere, so the text does not begin with a number.
    if (end == s.c_str()) return std::nullopt;
    std::string_view unit(end);
    if (!unit.empty() && unit != "px") return std::nullopt;  // %, em: no size of its own
    return v;
}
}  // namespace

std::optional<Vec2> Sprite::SvgSize(std::string_view svg) {
    const std::size_t open = svg.find("<svg");
    if (open == std::string_view::npos) return std::nullopt;
    const std::size_t close = svg.find('>', open);
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view tag = svg.substr(open + 4, close - open - 4);
    auto w = Attribute(tag, "width");
    auto h = Attribute(tag, "height");
    if (w && h) {
        auto fw = Number(*w);
        auto fh = Number(*h);
        // Both must be usable, else the viewBox decides: width="100%" with viewBox="0 0 200 100"
        // gives 200 x 100.
        if (fw && fh && *fw > 0.0F && *fh > 0.0F) return Vec2{*fw, *fh};
    }
    if (auto box = Attribute(tag, "viewBox")) {
        std::string s(*box);
        // strtof skips leading spaces but stops at a comma, and a viewBox may use either.
        for (char& ch : s)
            if (ch == ',') ch = ' ';
        const char* p = s.c_str();
        float v[4];
        for (float& f : v) {
            char* end = nullptr;
            f = std::strtof(p, &end);
            // Fewer than four numbers make the viewBox unusable.
            if (end == p) return std::nullopt;
            p = end;
        }
        // The first two numbers are the box's origin and do not affect the size.
        if (v[2] > 0.0F && v[3] > 0.0F) return Vec2{v[2], v[3]};
    }
    return std::nullopt;
}

}  // namespace coral
