/*
 * Maps sorting layer names to indices and back through one fixed list, whose order is the drawing
 * order. "Default" must stay first, as both lookups fall back to index 0, and "UI" last, as
 * UiIndex takes the final entry.
 */
#include "platform/Renderer.h"

#include <cstdio>
#include <set>

namespace coral {

namespace {
const std::vector<std::string>& Layers() {
    static const std::vector<std::string> layers{"Default", "Reward", "Prev", "Front", "UI"};
    return layers;
}
}  // namespace

const std::vector<std::string>& SortingLayers::All() { return Layers(); }

int SortingLayers::IndexOf(std::string_view name) {
    const auto& layers = Layers();
    for (std::size_t i = 0; i < layers.size(); ++i)
        if (layers[i] == name) return static_cast<int>(i);
    static std::set<std::string, std::less<>> warned;
    // insert reports true only for a new name, so a misspelt layer is printed once, however often
    // it is looked up.
    if (warned.insert(std::string(name)).second)
        std::fprintf(stderr, "unknown sorting layer '%.*s', drawing it in Default\n", static_cast<int>(name.size()),
                     name.data());
    return 0;
}

const std::string& SortingLayers::NameOf(int index) {
    const auto& layers = Layers();
    if (index < 0 || static_cast<std::size_t>(index) >= layers.size()) return layers[0];
    return layers[static_cast<std::size_t>(index)];
}

int SortingLayers::UiIndex() { return static_cast<int>(Layers().size()) - 1; }

}  // namespace coral
