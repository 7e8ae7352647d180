#pragma once
// Animation data: a clip is a set of keyframed tracks on an object or one of its children
// (position, scale, z rotation, alpha, sprite frame), played once or looping; a controller
// is a set of named states, each playing one clip. Clips are written as JSON beside the art.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Sprite.h"

namespace coral {

enum class AnimProperty { PosX, PosY, ScaleX, ScaleY, Rotation, Alpha, SpriteFrame };

struct AnimKey {
    float fTime = 0.0F;
    float fValue = 0.0F;  // for sprite frames, an index into the track's sprites
};

struct AnimTrack {
    std::string strPath;  // child path from the animated object ("" = the object itself)
    AnimProperty eProperty = AnimProperty::PosX;
    std::vector<AnimKey> listKeys;  // in time order
    std::vector<std::shared_ptr<Sprite>> listSprites;

    // Linear between keys, held before the first and after the last; sprite frames step.
    float Sample(float t) const;
};

class AnimationClip {
public:
    AnimationClip(std::string name, float length, bool loop) : m_strName(std::move(name)), m_fLength(length), m_bLoop(loop) {}

    const std::string& Name() const { return m_strName; }
    float Length() const { return m_fLength; }
    bool Loop() const { return m_bLoop; }
    const std::vector<AnimTrack>& Tracks() const { return m_listTracks; }
    void AddTrack(AnimTrack track);

    // The time inside the clip at which `elapsed` seconds of play are sampled.
    float LocalTime(float elapsed) const;

private:
    std::string m_strName;
    float m_fLength;
    bool m_bLoop;
    std::vector<AnimTrack> m_listTracks;
};

class AnimatorController {
public:
    using SpriteLoader = std::function<std::shared_ptr<Sprite>(std::string_view path)>;

    void AddState(std::string name, std::shared_ptr<const AnimationClip> clip);
    void SetDefaultState(std::string_view name);
    int DefaultState() const { return m_nDefault; }
    int FindState(std::string_view name) const;  // -1 when missing
    const AnimationClip* Clip(int state) const;
    const std::string& StateName(int state) const;
    std::size_t StateCount() const { return m_listStates.size(); }

    // From our JSON clip format:
    //   {"default": "swim", "states": {"swim": {"length": 2, "loop": true, "tracks": [
    //       {"path": "body", "property": "x", "keys": [[0, -400], [2, 400]]},
    //       {"property": "sprite", "keys": [[0, "demo/fish_a"], [0.25, "demo/fish_b"]]}]}}}
    // Properties: x, y, scale_x, scale_y, scale (both), rotation, alpha, sprite. A clip's
    // length defaults to its last key. On bad data: nullptr, and *error says what and where.
    static std::shared_ptr<AnimatorController> FromJson(std::string_view json, const SpriteLoader& sprites,
                                                        std::string* error);

private:
    struct State {
        std::string strName;
        std::shared_ptr<const AnimationClip> spClip;
    };
    std::vector<State> m_listStates;
    int m_nDefault = 0;
};

}  // namespace coral
