/*
 * Loads sprites, animation controllers and sounds by path and keeps each success in a map, so
 * later requests share one object. A failure returns null and is not cached: the next request
 * reads the file again, but Complain prints its message only once. Sprite and controller failures
 * also go into m_mapFault, which lets a broken animation be traced to the image behind it.
 */
#include "platform/Resources.h"

#include <cstdio>

namespace coral {

namespace {
std::string WithExtension(std::string_view path, std::string_view ext) {
    std::string file(path);
    // The length test comes first, since the subtraction would wrap around for a path shorter than
    // the extension. "fish" becomes "fish.svg", and "fish.svg" stays as it is.
    if (file.size() < ext.size() || file.compare(file.size() - ext.size(), ext.size(), ext) != 0) file += ext;
    return file;
}
}  // namespace

void Resources::Complain(const std::string& key, const std::string& why) {
    if (m_setComplained.insert(key).second) std::fprintf(stderr, "%s\n", why.c_str());
}

// Takes the name with its extension, the form the loaders record, and gives an empty string when
// no failure is known. For a controller the answer may be an image's file.
std::string Resources::FileAtFault(std::string_view file) const {
    const auto it = m_mapFault.find(file);
    return it == m_mapFault.end() ? std::string() : it->second;
}

std::shared_ptr<Sprite> Resources::LoadSprite(std::string_view path) {
    // "fish.svg" and "fish" must share one cache entry, so the extension is dropped before the
    // lookup.
    if (path.size() > 4 && path.substr(path.size() - 4) == ".svg") path.remove_suffix(4);
    if (auto it = m_mapSprites.find(path); it != m_mapSprites.end()) return it->second;
    const std::string file = WithExtension(path, ".svg");
    std::string error;
    auto bytes = m_pAssets->ReadAll(file, &error);
    if (!bytes) {
        Complain(file, "missing image " + std::string(path) + ": " + error);
        m_mapFault.emplace(file, file);
        return nullptr;
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    // Reads the size through a view into the bytes, so it has to happen before they are moved into
    // the sprite.
    auto size = Sprite::SvgSize(text);
    if (!size) {
        Complain(file, "broken image " + (m_pAssets->Root() / file).string() + ": no <svg> with a width and height");
        m_mapFault.emplace(file, file);
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>(std::string(path), std::move(*bytes), *size);
    m_mapSprites.emplace(std::string(path), sprite);
    return sprite;
}

std::shared_ptr<const AnimatorController> Resources::LoadController(std::string_view path) {
    if (path.size() > 5 && path.substr(path.size() - 5) == ".json") path.remove_suffix(5);
    if (auto it = m_mapControllers.find(path); it != m_mapControllers.end()) return it->second;
    const std::string file = WithExtension(path, ".json");
    std::string error;
    auto bytes = m_pAssets->ReadAll(file, &error);
    if (!bytes) {
        Complain(file, "missing animation " + std::string(path) + ": " + error);
        m_mapFault.emplace(file, file);
        return nullptr;
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    std::string imageMissing;
    auto controller = AnimatorController::FromJson(
        text,
        [&](std::string_view p) {
            auto sprite = LoadSprite(p);
            // Keeps the first image that failed; later ones do not replace it. LoadSprite has just
            // recorded the fault that is looked up here.
            if (!sprite && imageMissing.empty()) imageMissing = FileAtFault(WithExtension(p, ".svg"));
            return sprite;
        },
        &error);
    if (!controller) {
        // An image many animations share has said once that it is missing: its animations
        // do not each say it again.
        if (imageMissing.empty()) Complain(file, "broken animation " + (m_pAssets->Root() / file).string() + ": " + error);
        // If "fish.json" fails because "fin.svg" is missing, FileAtFault("fish.json") answers
        // "fin.svg"; with no image at fault it answers "fish.json" itself.
        m_mapFault.emplace(file, imageMissing.empty() ? file : imageMissing);
        return nullptr;
    }
    m_mapControllers.emplace(std::string(path), controller);
    return controller;
}

std::shared_ptr<const AudioClip> Resources::LoadClip(std::string_view path) {
    // The key is the path exactly as given, with no extension removed. A clip registered through
    // AddClip under that name is found here, before any file is read.
    if (auto it = m_mapClips.find(path); it != m_mapClips.end()) return it->second;
    const std::string file = WithExtension(path, ".wav");
    std::string error;
    auto bytes = m_pAssets->ReadAll(file, &error);
    if (!bytes) {
        Complain(file, "missing sound " + std::string(path) + ": " + error);
        return nullptr;
    }
    auto clip = AudioClip::FromWav(std::string(path), *bytes, &error);
    if (!clip) {
        Complain(file, "broken sound " + error);
        return nullptr;
    }
    m_mapClips.emplace(std::string(path), clip);
    return clip;
}

void Resources::AddClip(const std::string& name, std::shared_ptr<const AudioClip> clip) {
    // Replaces a clip of the same name; whoever already holds the old one keeps it alive.
    m_mapClips[name] = std::move(clip);
}

std::vector<std::shared_ptr<Sprite>> Resources::LoadedSprites() const {
    std::vector<std::shared_ptr<Sprite>> out;
    out.reserve(m_mapSprites.size());
    // Each copied pointer raises the use count, so UnloadUnused releases none of these sprites
    // while the returned list exists.
    for (const auto& [path, sprite] : m_mapSprites) out.push_back(sprite);
    return out;
}

std::size_t Resources::UnloadUnused() {
    std::size_t released = 0;
    // Controllers first: they hold sprites of their own.
    released += std::erase_if(m_mapControllers, [](const auto& kv) { return kv.second.use_count() == 1; });
    released += std::erase_if(m_mapSprites, [](const auto& kv) { return kv.second.use_count() == 1; });
    return released;
}

}  // namespace coral
