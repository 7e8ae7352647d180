#pragma once
// The engine's asset cache: sprite images, animator controllers and sound clips by resource
// path, loaded from the read-only asset folder once and shared. A resource path has no
// extension: "demo/whale" is the image demo/whale.svg and the controller demo/whale.json.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Animation.h"
#include "platform/Audio.h"
#include "platform/Files.h"
#include "platform/Sprite.h"

namespace coral {

class Resources {
public:
    explicit Resources(AssetFolder& assets) : m_pAssets(&assets) {}

    AssetFolder& Assets() const { return *m_pAssets; }

    // nullptr when the file is missing or is no SVG with a size; the reason is printed once.
    std::shared_ptr<Sprite> LoadSprite(std::string_view path);
    std::shared_ptr<const AnimatorController> LoadController(std::string_view path);
    std::shared_ptr<const AudioClip> LoadClip(std::string_view path);  // path.wav
    // Sounds made by code are registered under a name and found like loaded ones.
    void AddClip(const std::string& name, std::shared_ptr<const AudioClip> clip);

    // Forgets every image and controller nothing else holds any more (their textures go
    // with them); the count released.
    std::size_t UnloadUnused();
    std::size_t SpriteCount() const { return m_mapSprites.size(); }
    // For an image or animation file ("Prev/turtle.json") that did not load: the file at fault
    // (its own, or an image the animation shows); "" for one that loaded or was never asked for.
    std::string FileAtFault(std::string_view file) const;
    // Every image loaded so far, in path order.
    std::vector<std::shared_ptr<Sprite>> LoadedSprites() const;

private:
    void Complain(const std::string& key, const std::string& why);

    AssetFolder* m_pAssets;
    std::map<std::string, std::shared_ptr<Sprite>, std::less<>> m_mapSprites;
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> m_mapControllers;
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> m_mapClips;
    std::set<std::string, std::less<>> m_setComplained;
    std::map<std::string, std::string, std::less<>> m_mapFault;  // file asked for -> file at fault
};

}  // namespace coral
